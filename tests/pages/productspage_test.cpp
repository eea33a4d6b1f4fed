/*
 * Drives the catalogue page as a user would, with buttons, keys, drags, the context menu and its
 * dialogs, and checks that the view and the project's tree say the same afterwards. A Page fixture
 * builds the project, a small three-level catalogue and the shown window; the tests pick nodes
 * through it and compare the items' names with the nodes' names. Modal windows are handled by
 * callbacks set up before the call that opens them, because that call returns only once the window
 * has closed. Questions and messages go to a recording prompter, which a test can give answers
 * beforehand. Undo and redo are checked by writing the model and the view out as text and
 * comparing the texts.
 */
#include "app/ui/ProductsPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "exchange/CatalogCsv.h"
#include "pictures/ui/ViewPicForm.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {
namespace {

using testing::RecordingPrompter;
using testing::TempFolder;
using testing::ThreeLevels;
using testing::WhenModal;

// The order of the fields is the order of construction and must stay: properties needs propEd and
// prompter, form needs properties and viewer, and page needs project, prompter and form.
// Destruction runs the other way, so the page goes before the objects it was given.
struct Page {
  ShopProject project;
  ThreeLevels shop{project};
  RecordingPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties{&propEd, prompter};
  TNewServerForm form{properties, viewer, prompter};
  TProductsPage page{project, prompter, form};

  Page() {
    // A fixed size gives the drags and the tool tip test real item rectangles to aim at, and makes
    // sure that a very long name does not fit.
    page.resize(500, 400);
    page.show();
    // The page's keys (Ctrl+X, Ctrl+Z...) work in the active window only.
    page.activateWindow();
    // Waits for the window system to activate the page. On a timeout the test is marked as failed
    // but goes on, so later failures of key presses in the same test may come from here.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
  }
  // Goes through the view, not the model, so the page's own reaction to a new current item runs:
  // it updates the project's selected node and the state of the buttons.
  void Select(CatalogNode* node) { page.TreeView1->setCurrentItem(page.ItemOf(node)); }
  QTreeWidgetItem* Item(CatalogNode* node) { return page.ItemOf(node); }
  // The names of a node's child items, as the view shows them.
  std::vector<std::string> ShownChildren(CatalogNode* node) {
    std::vector<std::string> names;
    // The node must have an item in the view; there is no check for null before its children are
    // read.
    QTreeWidgetItem* item = Item(node);
    for (int i = 0; i < item->childCount(); ++i) names.push_back(FromQ(item->child(i)->text(0)));
    return names;
  }
  std::vector<std::string> ModelChildren(CatalogNode* node) {
    std::vector<std::string> names;
    for (const auto& c : node->Children) names.push_back(c->Text);
    return names;
  }
};

// Both sides of a comparison are drawn at the same 16 by 16 size, so comparing the images compares
// the pictures themselves and not the QIcon objects.
QImage IconImage(QTreeWidgetItem* item, QIcon::Mode mode) { return item->icon(0).pixmap(16, 16, mode).toImage(); }

// Whether a modal window appears while `call` runs; it is closed at once.
bool OpensModal(const std::function<void()>& call) {
  bool opened = false;
  // If `call` opens a modal window, it blocks in that window's event loop and the timer fires
  // there, closes the window and lets `call` return. If it opens none, the timer fires in the wait
  // further down and finds no modal window.
  QTimer::singleShot(150, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  call();
  // Must last longer than the timer's 150 ms: the timer's lambda holds a reference to the local
  // `opened`, so it has to run before this function returns.
  QTest::qWait(250);
  return opened;
}

TEST(ProductsPage, ShowsTheCatalogueExpandedWithTheRootCurrent) {
  Page t;
  QTreeWidget* tree = t.page.TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Products");
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  // The model gives the expected names here, while the next two checks spell them out, so a fault
  // that hits model and view alike would still show.
  EXPECT_EQ(t.ShownChildren(t.project.TreeView1.Root()), t.ModelChildren(t.project.TreeView1.Root()));
  EXPECT_EQ(t.ShownChildren(t.shop.tea), (std::vector<std::string>{"Green", "Black", "Herbal"}));
  EXPECT_EQ(t.ShownChildren(t.shop.herbal), (std::vector<std::string>{"Mint"}));
  EXPECT_TRUE(t.Item(t.shop.herbal)->isExpanded());
  EXPECT_EQ(t.page.NodeOf(t.Item(t.shop.mint)), t.shop.mint);

  // Six pictures: category, active and inactive product differ, and each
  // node but the root has another picture while selected.
  const QImage category = IconImage(t.Item(t.shop.tea), QIcon::Normal);
  const QImage active = IconImage(t.Item(t.shop.green), QIcon::Normal);
  const QImage inactive = IconImage(t.Item(t.shop.black), QIcon::Normal);
  EXPECT_NE(category, active);
  EXPECT_NE(active, inactive);
  EXPECT_NE(category, IconImage(t.Item(t.shop.tea), QIcon::Selected));
  EXPECT_NE(active, IconImage(t.Item(t.shop.green), QIcon::Selected));
  // The root is the exception: it looks the same selected or not, and its picture is that of a
  // category.
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(IconImage(root, QIcon::Normal), IconImage(root, QIcon::Selected));
  EXPECT_EQ(IconImage(root, QIcon::Normal), category);
}

TEST(ProductsPage, ButtonsFollowTheSelectionAndActivation) {
  Page t;
  // One row for each position that matters: the root, which can be neither edited, deleted nor
  // moved, a first child, a middle one, a last one and an only child. Green comes first under Tea,
  // so up is false and down is true; Mint is alone under Herbal, so both are false; Loose leaf
  // ends the root's children, so only up is true.
  struct Case {
    CatalogNode* node;
    bool edit, activate, deactivate, del, up, down;
  } cases[] = {
      {t.project.TreeView1.Root(), false, false, false, false, false, false},
      {t.shop.tea, false, false, false, true, false, true},
      {t.shop.green, true, false, true, true, false, true},
      {t.shop.black, true, true, false, true, true, true},
      {t.shop.mint, true, false, true, true, false, false},
      {t.shop.loose, true, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    // Adds the node's name to a failure message, since the same checks run for all rows.
    SCOPED_TRACE(c.node->Text);
    t.Select(c.node);
    EXPECT_EQ(t.project.TreeView1.Selected(), c.node);
    EXPECT_EQ(t.page.EditBtn->isEnabled(), c.edit);
    EXPECT_EQ(t.page.AktivateBtn->isEnabled(), c.activate);
    EXPECT_EQ(t.page.DeAktivateBtn->isEnabled(), c.deactivate);
    EXPECT_EQ(t.page.DelBtn->isEnabled(), c.del);
    EXPECT_EQ(t.page.MoveUp->isEnabled(), c.up);
    EXPECT_EQ(t.page.MoveDown->isEnabled(), c.down);
    EXPECT_TRUE(t.page.NewBtn->isEnabled());
    EXPECT_TRUE(t.page.NewFolderBtn->isEnabled());
  }

  // Deactivating shows the crossed-out page and swaps the two buttons.
  t.Select(t.shop.green);
  t.page.DeAktivateBtn->click();
  EXPECT_EQ(t.shop.green->Kind, kInactiveProduct);
  // The expected picture is taken from Black, which is inactive from the start, so the test needs
  // no image file. Further down Mint serves the same way for the active picture.
  EXPECT_EQ(IconImage(t.Item(t.shop.green), QIcon::Normal), IconImage(t.Item(t.shop.black), QIcon::Normal));
  EXPECT_TRUE(t.page.AktivateBtn->isEnabled());
  EXPECT_FALSE(t.page.DeAktivateBtn->isEnabled());
  t.page.AktivateBtn->click();
  EXPECT_EQ(t.shop.green->Kind, kActiveProduct);
  EXPECT_EQ(IconImage(t.Item(t.shop.green), QIcon::Normal), IconImage(t.Item(t.shop.mint), QIcon::Normal));
}

TEST(ProductsPage, CaptionsAndHintsOfTheButtons) {
  Page t;
  // text() returns a caption with its '&', the mark for the Alt shortcut, so the table has to
  // carry it too.
  const std::pair<QPushButton*, std::pair<const char*, const char*>> buttons[] = {
      {t.page.NewBtn, {"&New product", "Create new entry for a server"}},
      {t.page.NewFolderBtn, {"New &category", "Create new folder"}},
      {t.page.DelBtn, {"Delete", "Remove selected entry"}},
      {t.page.EditBtn, {"&Properties", "Chages properties of selected server"}},
      {t.page.MoveUp, {"Move up", ""}},
      {t.page.MoveDown, {"Move down", ""}},
      {t.page.AktivateBtn, {"Activate product", "Shows the product in the shop"}},
      {t.page.DeAktivateBtn, {"Deactivate product", "Hides the product if it is temporary not available"}},
      {t.page.ImportTBtn, {"&Import...", ""}},
      {t.page.ExportTBtn, {"&Export...", ""}},
  };
  for (const auto& [button, texts] : buttons) {
    EXPECT_EQ(button->text(), texts.first);
    EXPECT_EQ(button->toolTip(), texts.second) << texts.first;
  }
}

TEST(ProductsPage, NewProductAndNewCategoryGoToTheTarget) {
  Page t;
  t.Select(t.shop.green);
  // The dialog starts empty, whatever the selection, with OK disabled.
  bool checked = false;
  // Set up before NewBtnClick, which does not return until the dialog is closed.
  WhenModal([&](QWidget* modal) {
    auto* f = qobject_cast<TNewServerForm*>(modal);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Edit1->text().isEmpty());
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(f->PriceED->value(), 0);
    EXPECT_EQ(f->VATED->value(), 0);
    // The properties form is shared by new and edited products, so it has to be emptied for a new
    // one or it would offer the properties of the product edited before.
    EXPECT_TRUE(t.properties.Properties().empty());
    EXPECT_FALSE(f->OkBtn->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->Edit1);
    // A failed ASSERT leaves only this lambda, not the test. The flag is set after the ASSERT, so
    // the check below also catches a handler that never ran or met another window.
    checked = true;
    f->Edit1->setText("Oolong");
    f->OkBtn->click();
  });
  t.page.NewBtnClick();
  EXPECT_TRUE(checked);
  // Green, a product, was selected, so the new product goes into Green's category, Tea, as its
  // last child and not below Green.
  CatalogNode* oolong = t.shop.tea->Children.back().get();
  EXPECT_EQ(oolong->Text, "Oolong");
  EXPECT_EQ(oolong->Kind, kActiveProduct);
  EXPECT_EQ(t.ShownChildren(t.shop.tea), t.ModelChildren(t.shop.tea));
  EXPECT_EQ(t.page.TreeView1->currentItem(), t.Item(oolong));
  EXPECT_TRUE(t.page.DeAktivateBtn->isEnabled());

  // Cancel adds nothing.
  WhenModal([](QWidget* modal) {
    auto* f = qobject_cast<TNewServerForm*>(modal);
    f->Edit1->setText("Never");
    f->CancelBtn->click();
  });
  t.page.NewBtnClick();
  // Green, Black, Herbal and the Oolong added above; a fifth child would mean that Cancel had
  // added "Never".
  EXPECT_EQ(t.shop.tea->Children.size(), 4u);

  // A new category under the root, with its label open for editing.
  t.Select(t.project.TreeView1.Root());
  t.page.NewFolderBtnClick();
  CatalogNode* added = t.project.TreeView1.Root()->Children.back().get();
  EXPECT_EQ(added->Text, "New category");
  EXPECT_EQ(t.page.TreeView1->currentItem(), t.Item(added));
  // The view creates the line edit for a label as its own child while the label is being edited,
  // so finding one shows that editing has started.
  auto* editor = t.page.TreeView1->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "New category");
  editor->selectAll();
  // Puts the text in directly, so the umlaut does not depend on a key press for it.
  editor->insert(QString::fromUtf8("Gr\u00fcn"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor's text is committed from the event loop
  // The node holds the name in Windows-1252, where the umlaut is the single byte FC. The hex
  // escape ends before the 'n' because 'n' is no hex digit.
  EXPECT_EQ(added->Text, "Gr\xFCn");
}

TEST(ProductsPage, EditTakesTheDialogOverOnlyOnOk) {
  Page t;
  t.Select(t.shop.green);
  // The properties dialog closed with OK after an edit, then the product
  // dialog cancelled: the product keeps its name and properties.
  WhenModal([&](QWidget* modal) {
    auto* f = qobject_cast<TNewServerForm*>(modal);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Edit1->text(), "Green");
    EXPECT_EQ(f->PriceED->value(), 4.5);
    // Set up from inside the first handler because the properties dialog opens on top of the
    // product dialog: the click on PropertiesBtn blocks until this inner handler has closed it.
    WhenModal([&](QWidget* props) {
      ASSERT_EQ(props, &t.properties);
      ASSERT_EQ(t.properties.Properties().size(), 1u);
      t.properties.SetProperties({{"Colour", "red,blue"}});
      t.properties.OkBtn->click();
    });
    f->PropertiesBtn->click();
    f->Edit1->setText("Changed");
    f->CancelBtn->click();
  });
  t.page.EditBtnClick();
  EXPECT_EQ(t.shop.green->Text, "Green");
  EXPECT_EQ(t.Item(t.shop.green)->text(0), "Green");
  // OK in the inner dialog changes only what the form holds. The product's record takes it over
  // with the outer OK, so after Cancel it still has its one property, Size.
  ASSERT_EQ(t.shop.green->Product->Properties.Count(), 1u);
  EXPECT_EQ(t.shop.green->Product->Properties[0].Name, "Size");

  // Enter opens the dialog again, with the old properties; OK takes it all.
  WhenModal([&](QWidget* modal) {
    auto* f = qobject_cast<TNewServerForm*>(modal);
    ASSERT_NE(f, nullptr);
    // The form still held Colour from the cancelled round. Seeing Size again shows that opening
    // the dialog loads the properties from the product each time.
    ASSERT_EQ(t.properties.Properties().size(), 1u);
    EXPECT_EQ(t.properties.Properties()[0].Name, "Size");
    t.properties.SetProperties({{"Colour", "red,blue"}, {"Size", "S"}});
    f->Edit1->setText(QString::fromUtf8("Sencha \u00e9"));
    f->Memo1->setPlainText("<p>Fresh</p>\nleaves");
    f->VATED->setValue(7);
    f->OkBtn->click();
  });
  QTest::keyClick(t.page.TreeView1, Qt::Key_Return);
  EXPECT_EQ(t.shop.green->Text, "Sencha \xE9");
  EXPECT_EQ(t.Item(t.shop.green)->text(0), QString::fromUtf8("Sencha \u00e9"));
  // The memo separates lines with a single \n, while the record keeps \r\n.
  EXPECT_EQ(t.shop.green->Product->Description, "<p>Fresh</p>\r\nleaves");
  EXPECT_EQ(t.shop.green->Product->Vat, 7);
  ASSERT_EQ(t.shop.green->Product->Properties.Count(), 2u);
  EXPECT_EQ(t.shop.green->Product->Properties[0].Name, "Colour");
  EXPECT_EQ(t.page.TreeView1->currentItem(), t.Item(t.shop.green));
}

TEST(ProductsPage, DoubleClickEditsProductsOnly) {
  Page t;
  t.Select(t.shop.tea);
  EXPECT_FALSE(OpensModal([&] { t.page.TreeView1DblClick(); }));
  t.Select(t.project.TreeView1.Root());
  // Enter takes the key's route to the edit command, so the root is refused there as well, and not
  // just by a disabled button.
  EXPECT_FALSE(OpensModal([&] { QTest::keyClick(t.page.TreeView1, Qt::Key_Return); }));
  t.Select(t.shop.mint);
  EXPECT_TRUE(OpensModal([&] { t.page.TreeView1DblClick(); }));
}

TEST(ProductsPage, DeleteAsksOnceAndRemovesTheBranch) {
  Page t;
  t.Select(t.project.TreeView1.Root());
  QTest::keyClick(t.page.TreeView1, Qt::Key_Delete);
  EXPECT_TRUE(t.prompter.asked.empty());

  t.Select(t.shop.tea);
  // One answer for the first question. The second question, further down, finds no answer of its
  // own here and goes through as OK.
  t.prompter.answers = {MessageAnswer::Cancel};
  t.page.DelBtn->click();
  ASSERT_EQ(t.prompter.asked.size(), 1u);
  EXPECT_EQ(t.prompter.asked[0].caption, "Delete folder");
  EXPECT_NE(t.Item(t.shop.mint), nullptr);

  // Tea is still selected, because Cancel changed nothing, so this asks about the same branch
  // again.
  QTest::keyClick(t.page.TreeView1, Qt::Key_Delete);  // answered OK
  EXPECT_EQ(t.prompter.asked.size(), 2u);
  EXPECT_EQ(t.ModelChildren(t.project.TreeView1.Root()), (std::vector<std::string>{"Coffee", "Loose leaf"}));
  EXPECT_EQ(t.ShownChildren(t.project.TreeView1.Root()), t.ModelChildren(t.project.TreeView1.Root()));
  // The deleted node was the current one; the selection falls back to the root, which cannot be
  // deleted, so the Delete button goes off.
  EXPECT_EQ(t.page.TreeView1->currentItem(), t.page.TreeView1->topLevelItem(0));
  EXPECT_FALSE(t.page.DelBtn->isEnabled());
}

TEST(ProductsPage, CtrlUpAndDownMoveAmongSiblingsKeepingTheBranchOpen) {
  Page t;
  QTreeWidget* tree = t.page.TreeView1;
  t.Select(t.shop.herbal);
  QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(t.ModelChildren(t.shop.tea), (std::vector<std::string>{"Green", "Herbal", "Black"}));
  EXPECT_EQ(t.ShownChildren(t.shop.tea), t.ModelChildren(t.shop.tea));
  // An item taken out of a QTreeWidget loses its open state, so a move that takes it out and puts
  // it back has to restore that. The item is looked up again through the node and not kept from
  // before the move.
  EXPECT_TRUE(t.Item(t.shop.herbal)->isExpanded());
  EXPECT_EQ(tree->currentItem(), t.Item(t.shop.herbal));
  EXPECT_EQ(t.project.TreeView1.Selected(), t.shop.herbal);
  EXPECT_TRUE(t.page.MoveDown->isEnabled());

  t.page.MoveDown->click();
  // The first click has put Herbal back in last place and switched the button off, and click() on
  // a disabled button does nothing.
  t.page.MoveDown->click();  // already last: nothing
  EXPECT_EQ(t.ModelChildren(t.shop.tea), (std::vector<std::string>{"Green", "Black", "Herbal"}));
  EXPECT_EQ(t.ShownChildren(t.shop.tea), t.ModelChildren(t.shop.tea));
  EXPECT_FALSE(t.page.MoveDown->isEnabled());

  t.Select(t.shop.tea);  // first child of the root: up does nothing, nothing leaves its parent
  // Sent as a key because the Move up button is disabled for a first child: the key's route has to
  // refuse the move on its own.
  QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(t.ModelChildren(t.project.TreeView1.Root()), (std::vector<std::string>{"Tea", "Coffee", "Loose leaf"}));
  EXPECT_EQ(tree->currentItem(), t.Item(t.shop.tea));
}

// Drags the item of `node` onto the item of `onto` as the view receives a
// drag: enter, move, drop. True when the view took the drop.
bool DragOnto(Page& t, const QMimeData* data, CatalogNode* onto) {
  QTreeWidget* tree = t.page.TreeView1;
  // The rectangle is in viewport coordinates, which is also where the events are sent. The target
  // item must be visible, since an item under a collapsed parent has no rectangle. The centre
  // means a drop on the item and not between two items.
  const QPoint at = tree->visualItemRect(t.Item(onto)).center();
  QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &drop);
  // Checked for each drag, accepted or refused: the last move event sets the cursor the user sees,
  // so it has to agree with what the drop does.
  EXPECT_EQ(move.isAccepted(), drop.isAccepted()) << "the cursor promised what the drop did not do";
  return drop.isAccepted();
}

bool DragOnto(Page& t, CatalogNode* node, CatalogNode* onto) {
  QTreeWidget* tree = t.page.TreeView1;
  // Asks the model for the data, as the view does when a real drag starts, so the test does not
  // have to know the format. The caller owns the result, and it must outlive the three events that
  // point to it.
  std::unique_ptr<QMimeData> data(tree->model()->mimeData({tree->indexFromItem(t.Item(node))}));
  return DragOnto(t, data.get(), onto);
}

TEST(ProductsPage, DraggingMovesIntoACategoryButNeverIntoItsOwnBranch) {
  Page t;
  // Kept to show that the move carries the same record along and does not make a copy.
  ProductRecord* green = t.shop.green->Product.get();
  // A product onto another category: it moves with its record and is selected.
  EXPECT_TRUE(DragOnto(t, t.shop.green, t.shop.coffee));
  EXPECT_EQ(t.ModelChildren(t.shop.coffee), std::vector<std::string>{"Green"});
  EXPECT_EQ(t.ShownChildren(t.shop.coffee), t.ModelChildren(t.shop.coffee));
  EXPECT_EQ(t.ShownChildren(t.shop.tea), (std::vector<std::string>{"Black", "Herbal"}));
  EXPECT_EQ(t.shop.green->Product.get(), green);
  EXPECT_EQ(t.page.TreeView1->currentItem(), t.Item(t.shop.green));
  EXPECT_TRUE(t.project.Modified());

  // A category into itself or below itself: refused, nothing changes.
  t.project.SetModified(false);
  // The modified flag was cleared just before, so finding it still clear after the three refused
  // drops shows that they did not touch the project.
  EXPECT_FALSE(DragOnto(t, t.shop.tea, t.shop.tea));
  EXPECT_FALSE(DragOnto(t, t.shop.tea, t.shop.herbal));
  EXPECT_FALSE(DragOnto(t, t.shop.tea, t.shop.mint));  // beside Mint is inside Herbal
  EXPECT_EQ(t.shop.tea->Parent, t.project.TreeView1.Root());
  EXPECT_EQ(t.ShownChildren(t.shop.tea), (std::vector<std::string>{"Black", "Herbal"}));
  EXPECT_FALSE(t.project.Modified());

  // An open category onto the root keeps its branch open; a drop onto a
  // product puts the node beside it.
  t.page.TreeView1->collapseItem(t.Item(t.shop.tea));
  // Herbal is out of sight under the collapsed Tea but still counts as open; without that the
  // check after the drop would prove nothing. DragOnto needs only the target on the screen, so a
  // hidden item can be dragged.
  ASSERT_TRUE(t.Item(t.shop.herbal)->isExpanded());
  EXPECT_TRUE(DragOnto(t, t.shop.herbal, t.project.TreeView1.Root()));
  EXPECT_TRUE(t.Item(t.shop.herbal)->isExpanded());
  EXPECT_EQ(t.ShownChildren(t.shop.herbal), std::vector<std::string>{"Mint"});
  // Green went to Coffee earlier in this test, so beside Green means inside Coffee: Black leaves
  // Tea and comes after Green.
  EXPECT_TRUE(DragOnto(t, t.shop.black, t.shop.green));
  EXPECT_EQ(t.ShownChildren(t.shop.coffee), (std::vector<std::string>{"Green", "Black"}));
  EXPECT_EQ(t.ShownChildren(t.project.TreeView1.Root()), t.ModelChildren(t.project.TreeView1.Root()));

  // A drag that names no node of this tree is refused without being followed.
  QMimeData forged;
  forged.setData("application/x-marlevo-catalog-node", QByteArray::number(quintptr(0x1234)));
  EXPECT_FALSE(DragOnto(t, &forged, t.shop.coffee));
  // Plain text that happens to equal a node's name must not be taken for that node.
  QMimeData foreign;
  foreign.setText("Tea");
  EXPECT_FALSE(DragOnto(t, &foreign, t.shop.coffee));
}

TEST(ProductsPage, CutAndPasteMoveAsADropWould) {
  Page t;
  QTreeWidget* tree = t.page.TreeView1;
  t.Select(t.shop.black);
  QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
  // Cutting only marks the node. The paste does the move and clears the mark, so one cut serves
  // one paste.
  EXPECT_EQ(t.page.CutNode(), t.shop.black);
  EXPECT_EQ(t.ModelChildren(t.shop.tea).size(), 3u);  // nothing moves before the paste
  t.Select(t.shop.coffee);
  QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(t.ShownChildren(t.shop.coffee), std::vector<std::string>{"Black"});
  EXPECT_EQ(t.shop.black->Parent, t.shop.coffee);
  EXPECT_EQ(t.page.CutNode(), nullptr);
  EXPECT_EQ(tree->currentItem(), t.Item(t.shop.black));

  // A category pasted into its own branch: a message, and nothing moves.
  t.Select(t.shop.tea);
  QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
  t.Select(t.shop.mint);
  QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
  // Exactly one message so far, so the successful paste into Coffee above asked and reported
  // nothing.
  ASSERT_EQ(t.prompter.asked.size(), 1u);
  EXPECT_EQ(t.prompter.asked[0].text, kMoveIntoOwnBranch);
  EXPECT_EQ(t.shop.tea->Parent, t.project.TreeView1.Root());

  // A cut node that is deleted is forgotten: the paste does nothing.
  t.Select(t.shop.coffee);
  // Replaces Tea, which the refused paste may have left as the cut node, by Coffee.
  QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
  t.prompter.answers = {MessageAnswer::Ok};
  t.page.DelBtnClick();
  EXPECT_EQ(t.page.CutNode(), nullptr);
  t.Select(t.shop.tea);
  QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
  // Black is missing because it was pasted into Coffee above and deleted together with it.
  EXPECT_EQ(t.ModelChildren(t.shop.tea), (std::vector<std::string>{"Green", "Herbal"}));
}

// The catalogue as text, one line per node: depth, name, kind, price and
// the record's address (an undone deletion puts the same record back).
std::string ModelTree(const ShopProject& p) {
  std::string out;
  // Walks the tree with a stack of its own instead of recursion. The stack only borrows the nodes;
  // the catalogue goes on owning them.
  std::vector<std::pair<const CatalogNode*, int>> stack{{p.TreeView1.Root(), 0}};
  while (!stack.empty()) {
    // Takes a copy, since pop_back destroys the entry right after.
    auto [n, depth] = stack.back();
    stack.pop_back();
    out += std::string(2 * depth, ' ') + n->Text + " " + std::to_string(n->Kind);
    if (n->Product) out += " " + std::to_string(n->Product->Price);
    out += "\n";
    // Children are pushed last to first so that the first one is popped next. For the root that
    // means Loose leaf, Coffee, Tea go on and Tea comes off first, followed by its whole branch
    // before Coffee.
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.emplace_back(it->get(), depth + 1);
  }
  return out;
}

// The view as the same text, names and kinds from the items and their icons.
std::string ShownTree(Page& t) {
  std::string out;
  std::vector<std::pair<QTreeWidgetItem*, int>> stack{{t.page.TreeView1->topLevelItem(0), 0}};
  while (!stack.empty()) {
    auto [item, depth] = stack.back();
    stack.pop_back();
    // The name and the nesting come from the view, while the kind and price come from the node the
    // item leads to. Equal texts therefore need an item for every node, in the same order and
    // under the same parent.
    const CatalogNode* n = t.page.NodeOf(item);
    // The way from item to node and the way back have to agree, or a command on an item would
    // reach the wrong node.
    EXPECT_EQ(t.page.ItemOf(n), item);
    out += std::string(2 * depth, ' ') + FromQ(item->text(0)) + " " + std::to_string(n->Kind);
    if (n->Product) out += " " + std::to_string(n->Product->Price);
    out += "\n";
    EXPECT_EQ(IconImage(item, QIcon::Normal), IconImage(t.page.ItemOf(n), QIcon::Normal));
    for (int i = item->childCount() - 1; i >= 0; --i) stack.emplace_back(item->child(i), depth + 1);
  }
  return out;
}

TEST(ProductsPage, EveryChangeOfTheCatalogueIsUndoneAndRedoneWithItsKeys) {
  using Change = std::function<void(Page&)>;
  // Each change has to count as a single undo step, since one Ctrl+Z must bring back the text from
  // before. It also has to alter what ModelTree writes: name, kind, price or place. A cut alone
  // would not do, so it is paired with its paste.
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"move up", [](Page& t) { t.Select(t.shop.herbal); t.page.MoveUp->click(); }},
      {"move down", [](Page& t) { t.Select(t.shop.green); QTest::keyClick(t.page.TreeView1, Qt::Key_Down, Qt::ControlModifier); }},
      {"drop into a category", [](Page& t) { EXPECT_TRUE(DragOnto(t, t.shop.herbal, t.shop.coffee)); }},
      {"cut and paste", [](Page& t) {
         t.Select(t.shop.loose);
         QTest::keyClick(t.page.TreeView1, Qt::Key_X, Qt::ControlModifier);
         t.Select(t.shop.herbal);
         QTest::keyClick(t.page.TreeView1, Qt::Key_V, Qt::ControlModifier);
       }},
      {"copy and paste", [](Page& t) {
         t.Select(t.shop.tea);
         QTest::keyClick(t.page.TreeView1, Qt::Key_C, Qt::ControlModifier);
         t.Select(t.shop.herbal);  // a copy may go into its own branch
         QTest::keyClick(t.page.TreeView1, Qt::Key_V, Qt::ControlModifier);
         // The copy keeps the name Tea and is added after Mint; the original stays where it was.
         EXPECT_EQ(t.ModelChildren(t.shop.herbal), (std::vector<std::string>{"Mint", "Tea"}));
       }},
      {"rename in place", [](Page& t) { t.Item(t.shop.coffee)->setText(0, "Beans"); }},
      {"delete a branch", [](Page& t) {
         // Deleting asks first; no answer is queued, so the question goes through as OK.
         t.Select(t.shop.tea);
         QTest::keyClick(t.page.TreeView1, Qt::Key_Delete);
       }},
      {"edit a product", [](Page& t) {
         // Registered before the product is opened, because EditBtnClick blocks until the dialog
         // closes.
         WhenModal([](QWidget* modal) {
           auto* f = qobject_cast<TNewServerForm*>(modal);
           f->Edit1->setText("Sencha");
           f->PriceED->setValue(7.25);
           f->OkBtn->click();
         });
         t.Select(t.shop.green);
         t.page.EditBtnClick();
       }},
      {"deactivate", [](Page& t) { t.Select(t.shop.mint); t.page.DeAktivateBtn->click(); }},
      {"new product", [](Page& t) {
         WhenModal([](QWidget* modal) {
           auto* f = qobject_cast<TNewServerForm*>(modal);
           f->Edit1->setText("Oolong");
           f->OkBtn->click();
         });
         t.Select(t.shop.coffee);
         t.page.NewBtnClick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh page for each row, so the undo history holds this one change and nothing from the
    // row before.
    Page t;
    const std::string before = ModelTree(t.project);
    ProductRecord* green = t.shop.green->Product.get();
    c.change(t);
    t.page.activateWindow();  // back from the product dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.page));
    const std::string after = ModelTree(t.project);
    // Without a real difference the undo checks below would pass even if undo did nothing, so the
    // row stops here.
    ASSERT_NE(after, before);
    EXPECT_EQ(ShownTree(t), after);
    QTest::keyClick(t.page.TreeView1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ModelTree(t.project), before);
    EXPECT_EQ(ShownTree(t), before);
    // Reads through the node pointer from before the change, so undoing the deletion of Tea must
    // bring back the very same node as well as its record.
    EXPECT_EQ(t.shop.green->Product.get(), green);  // the same records, not copies
    // The model's selected node and the view's current item have to match after an undo, or the
    // next command would work on another node than the one highlighted.
    EXPECT_EQ(t.page.ItemOf(t.project.TreeView1.Selected()), t.page.TreeView1->currentItem());
    QTest::keyClick(t.page.TreeView1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ModelTree(t.project), after);
    EXPECT_EQ(ShownTree(t), after);
    EXPECT_TRUE(t.project.Modified());
  }
}

TEST(ProductsPage, UndoneStepsKeepBranchesOpenAndEndWithANewCatalogue) {
  Page t;
  // One branch is closed on purpose: an undo that simply expanded the whole tree would fail the
  // check on Coffee below.
  t.page.TreeView1->collapseItem(t.Item(t.shop.coffee));
  t.Select(t.shop.tea);
  t.prompter.answers = {MessageAnswer::Ok};
  t.page.DelBtnClick();
  t.page.UndoAct->trigger();
  // The branch is back open as it was, its items new but in step.
  EXPECT_TRUE(t.Item(t.shop.tea)->isExpanded());
  EXPECT_TRUE(t.Item(t.shop.herbal)->isExpanded());
  EXPECT_FALSE(t.Item(t.shop.coffee)->isExpanded());
  EXPECT_EQ(t.ShownChildren(t.shop.herbal), std::vector<std::string>{"Mint"});
  // The deletion was the only step, so after undoing it there is nothing left to undo.
  EXPECT_EQ(t.page.UndoAct->isEnabled(), false);
  EXPECT_TRUE(t.page.RedoAct->isEnabled());
  EXPECT_EQ(t.page.RedoAct->text(), "Redo Delete");
  // A new catalogue (File/New, Open, an import) has no history.
  t.Select(t.shop.coffee);
  t.page.MoveUp->click();
  // Makes sure there is a step to lose; otherwise the checks after Reload would hold anyway.
  ASSERT_TRUE(t.page.UndoAct->isEnabled());
  t.project.TreeView1.Clear("Products");
  t.page.Reload();
  EXPECT_FALSE(t.page.UndoAct->isEnabled());
  EXPECT_FALSE(t.page.RedoAct->isEnabled());
}

TEST(ProductsPage, TheTreesContextMenuOffersCutCopyPaste) {
  Page t;
  t.Select(t.shop.green);
  QStringList offered;
  // The menu keeps control in its own event loop until it closes, so the timer is started first
  // and does its work while the menu is open.
  QTimer::singleShot(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Label, order and state go into one list: a disabled action gets " (off)" after its text. The
    // states are read before Cut is chosen, which is why Paste is still off in the list but
    // enabled at the end.
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) offered << a->text() + (a->isEnabled() ? "" : " (off)");
    // Cut, chosen in the menu.
    for (QAction* a : menu->actions())
      if (a->objectName() == "CutAct") menu->setActiveAction(a);
    // Return triggers the action made active just above and closes the menu, which lets the emit
    // below return.
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at = t.page.TreeView1->visualItemRect(t.Item(t.shop.green)).center();
  emit t.page.TreeView1->customContextMenuRequested(at);
  EXPECT_EQ(offered, (QStringList{"Undo (off)", "Redo (off)", "Cu&t", "&Copy", "&Paste (off)", "&Delete"}));
  EXPECT_EQ(t.page.CutNode(), t.shop.green);
  EXPECT_TRUE(t.page.PasteAct->isEnabled());
}

TEST(ProductsPage, ANameTheTreeCutsShowsWholeAsItsToolTip) {
  Page t;
  // Far wider than the page's 500 pixels, so the tree has to cut the name.
  const std::string longName(215, 'x');
  t.shop.coffee->Text = "Coffee " + longName;
  t.page.Reload();
  QWidget* viewport = t.page.TreeView1->viewport();
  auto tipAt = [&](CatalogNode* node) {
    const QPoint at = t.page.TreeView1->visualItemRect(t.Item(node)).center();
    // Sends the event Qt sends when the mouse rests on a spot, so no real pointer has to move.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    // The tip may fade in.
    for (int i = 0; i < 20 && !QToolTip::isVisible(); ++i) QTest::qWait(25);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // Tea has to come first: a tip still showing for Coffee would be read as Tea's.
  EXPECT_EQ(tipAt(t.shop.tea), QString());  // a name shown whole has no tool tip
  EXPECT_EQ(tipAt(t.shop.coffee), QString::fromStdString(t.shop.coffee->Text));
}

TEST(ProductsPage, NamesOutsideWindows1252ShowAsTheirCharacters) {
  Page t;
  // Characters that Windows-1252 lacks are kept in names as decimal references. 937 is hex 3A9,
  // the capital omega, and 26085 and 26412 are hex 65E5 and 672C.
  t.shop.coffee->Text = "Tee &#937; &#26085;&#26412;";
  t.page.Reload();
  EXPECT_EQ(t.Item(t.shop.coffee)->text(0), QString::fromUtf8("Tee \u03A9 \u65E5\u672C"));
  // Renamed in place, the characters go back into references.
  t.Item(t.shop.tea)->setText(0, QString::fromUtf8("Gr\u00FCner \u03A9"));
  // Only what does not fit is turned into a reference: the umlaut exists in Windows-1252 and stays
  // the one byte FC, while the omega becomes &#937;.
  EXPECT_EQ(t.shop.tea->Text, "Gr\xFCner &#937;");
  EXPECT_TRUE(t.project.Modified());
}

TEST(ProductsPage, F2RenamesInPlaceTheRootToo) {
  Page t;
  t.Select(t.project.TreeView1.Root());
  QTest::keyClick(t.page.TreeView1, Qt::Key_F2);
  auto* editor = t.page.TreeView1->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Our range ");
  editor->insert(QString::fromUtf8("\u20ac"));
  // Keys the editor leaves alone must not move or delete nodes meanwhile.
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor's text is committed from the event loop
  // The euro sign is byte 80 in Windows-1252, so it is stored as one character and not as a
  // reference.
  EXPECT_EQ(t.project.TreeView1.Root()->Text, "Our range \x80");
  EXPECT_EQ(t.ModelChildren(t.project.TreeView1.Root()), (std::vector<std::string>{"Tea", "Coffee", "Loose leaf"}));
}

TEST(ProductsPage, ExportWritesTheCatalogueToTheChosenFile) {
  Page t;
  TempFolder dir;
  std::vector<FileRequest> requests;
  QString answer;
  // Stands in for the file dialog. `answer` is captured by reference, so assigning to it between
  // two calls changes what the next call returns.
  t.page.ChooseFile = [&](const FileRequest& r) {
    requests.push_back(r);
    return answer;
  };
  t.page.ExportTBtnClick();  // cancelled
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Export");
  EXPECT_EQ(requests[0].objectName, "ExportDialog");
  EXPECT_EQ(requests[0].defaultSuffix, "csv");
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].nameFilters.size(), 2);
  EXPECT_TRUE(requests[0].nameFilters[0].contains("*.csv"));
  EXPECT_EQ(requests[0].nameFilters[1], "All files (*)");

  answer = QString::fromStdString(dir.File("shop.csv"));
  t.page.ExportTBtn->click();
  // Binary mode keeps the line ends as they are in the file, so the comparison covers them too.
  std::ifstream in(dir.File("shop.csv"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Uses the same decimal separator function for the expected text, so the result does not depend
  // on the machine's regional settings.
  EXPECT_EQ(bytes.str(), CatalogToCsv(t.project.TreeView1, DecimalSeparator()));
  // A spot check on fixed text, since the comparison above would also hold if both sides were
  // empty.
  EXPECT_NE(bytes.str().find("\"Group\";\"Herbal\""), std::string::npos);
  EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(ProductsPage, ImportWarnsThenReplacesTheTreeAndShowsItOpen) {
  Page t;
  TempFolder dir;
  int asked = 0;
  QString answer = QString::fromStdString(dir.File("missing.csv"));
  t.page.ChooseFile = [&](const FileRequest& r) {
    ++asked;
    EXPECT_EQ(r.title, "Import");
    EXPECT_FALSE(r.save);
    return answer;
  };
  // Cancelling the warning ends the command before the dialog.
  t.prompter.answers = {MessageAnswer::Cancel};
  t.page.ImportTBtnClick();
  // The chooser was not called at all, so the warning comes before the choice of a file.
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(t.prompter.asked.size(), 1u);
  EXPECT_EQ(t.prompter.asked[0].text, kCsvImportWarning);
  EXPECT_EQ(t.prompter.asked[0].caption, kCsvImportCaption);
  EXPECT_EQ(t.prompter.asked[0].icon, MessageIcon::Information);
  EXPECT_EQ(t.prompter.asked[0].buttons, MessageButtons::OkCancel);

  // A file that cannot be opened leaves the catalogue and its view.
  t.page.ImportTBtnClick();
  // This time the warning went through as OK, and the chooser returned the name of a file that
  // does not exist.
  EXPECT_EQ(asked, 1);
  // The last message is looked at because the import warning is recorded ahead of it.
  EXPECT_EQ(t.prompter.asked.back().text, kCsvOpenError);
  EXPECT_EQ(t.ShownChildren(t.shop.tea), (std::vector<std::string>{"Green", "Black", "Herbal"}));

  {
    // The inner block closes the stream at its end, so the whole file is on disk before the import
    // reads it.
    std::ofstream out(dir.File("in.csv"), std::ios::binary);
    // Group goes one level down and GroupUP one level up. Shirts holds Polos, which holds Blue
    // polo; the two GroupUP lines lead back to the root, so Cap becomes the root's second child.
    out << "\"Group\";\"Shirts\"\r\n\"Group\";\"Polos\"\r\n\"Product\";\"Blue polo\"\r\n\"GroupUP\"\r\n"
           "\"GroupUP\"\r\n\"Product\";\"Cap\"\r\n";
  }
  answer = QString::fromStdString(dir.File("in.csv"));
  t.page.ImportTBtnClick();
  QTreeWidget* tree = t.page.TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Products");
  EXPECT_EQ(tree->currentItem(), root);
  // Shirts and Cap only: the three old entries are gone, so the import replaces and does not add.
  // From here on the test goes through the new root and no longer uses the nodes of `shop`.
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "Shirts");
  EXPECT_EQ(root->child(1)->text(0), "Cap");
  ASSERT_EQ(root->child(0)->childCount(), 1);
  EXPECT_TRUE(root->child(0)->child(0)->isExpanded());
  EXPECT_EQ(root->child(0)->child(0)->child(0)->text(0), "Blue polo");
  // The view's items lead to the new nodes.
  EXPECT_EQ(t.page.NodeOf(root->child(1)), t.project.TreeView1.Root()->Children[1].get());
}

}  // namespace
}  // namespace marlevo::ui
