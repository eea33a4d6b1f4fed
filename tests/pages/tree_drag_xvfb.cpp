// Dragging in the catalogue tree with the real mouse. Run under Xvfb on the
// X server's platform: xdotool presses the button on a product, moves the
// pointer beyond the drag distance and onto another category and releases
// it, as a hand would; the program sees only the X server's events, so the
// drag has to start from the mouse, through the view's own drag handling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "pictures/ui/ViewPicForm.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"

namespace marlevo::ui {
namespace {

using testing::RecordingPrompter;
using testing::ThreeLevels;

// Counts the drag events a widget receives.
class DragEvents : public QObject {
 public:
  int entered = 0, dropped = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DragEnter) ++entered;
    if (e->type() == QEvent::Drop) ++dropped;
    return false;
  }
};

// Runs xdotool with `args` and lets the program handle events until it ends.
void Xdotool(const QStringList& args) {
  QProcess xdo;
  xdo.start("xdotool", args);
  ASSERT_TRUE(xdo.waitForStarted()) << "xdotool is not installed";
  while (xdo.state() != QProcess::NotRunning) QTest::qWait(20);
  EXPECT_EQ(xdo.exitCode(), 0) << xdo.readAllStandardError().toStdString();
  QTest::qWait(100);
}

QStringList MoveTo(const QPoint& p) { return {"mousemove", QString::number(p.x()), QString::number(p.y())}; }

TEST(TreeMouseDrag, AProductDraggedOntoAnotherCategoryMovesAndUndoTakesItBack) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under Xvfb";
  ShopProject project;
  ThreeLevels shop(project);
  RecordingPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties{&propEd, prompter};
  TNewServerForm form{properties, viewer, prompter};
  TProductsPage page{project, prompter, form};
  page.setGeometry(40, 40, 500, 400);
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  QTreeWidget* tree = page.TreeView1;
  DragEvents events;
  tree->viewport()->installEventFilter(&events);
  auto at = [&](CatalogNode* n) {
    return tree->viewport()->mapToGlobal(tree->visualItemRect(page.ItemOf(n)).center());
  };
  const QPoint from = at(shop.green), onto = at(shop.coffee);
  const int beyond = QApplication::startDragDistance() + 6;

  QStringList press = MoveTo(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
  // Away from the press in small steps, as a hand moves, then onto Coffee.
  QStringList steps;
  for (int d = 2; d <= beyond; d += 2) steps += MoveTo(from + QPoint(d, d / 2)) + QStringList{"sleep", "0.05"};
  steps += MoveTo((from + onto) / 2) + QStringList{"sleep", "0.2"};
  steps += MoveTo(onto + QPoint(0, -1)) + QStringList{"sleep", "0.2"};
  steps += MoveTo(onto) + QStringList{"sleep", "0.3", "mouseup", "1"};
  Xdotool(press + steps);

  EXPECT_GT(events.entered, 0) << "no drag started";
  EXPECT_EQ(events.dropped, 1);
  ASSERT_EQ(shop.green->Parent, shop.coffee);
  EXPECT_EQ(page.ItemOf(shop.green)->parent(), page.ItemOf(shop.coffee));
  EXPECT_EQ(tree->currentItem(), page.ItemOf(shop.green));
  EXPECT_TRUE(project.Modified());

  // Ctrl+Z from the keyboard puts it back in its place.
  Xdotool({"key", "--clearmodifiers", "ctrl+z"});
  EXPECT_EQ(shop.green->Parent, shop.tea);
  EXPECT_EQ(shop.tea->Children.front().get(), shop.green);
  EXPECT_EQ(page.ItemOf(shop.tea)->child(0), page.ItemOf(shop.green));
  EXPECT_EQ(page.ItemOf(shop.coffee)->childCount(), 0);

  // A category dragged into its own branch is refused: nothing moves.
  events.dropped = 0;
  const QPoint tea = at(shop.tea), mint = at(shop.mint);
  steps = MoveTo(tea) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
  for (int d = 2; d <= beyond; d += 2) steps += MoveTo(tea + QPoint(d, d)) + QStringList{"sleep", "0.05"};
  steps += MoveTo(mint) + QStringList{"sleep", "0.3", "mouseup", "1"};
  Xdotool(steps);
  EXPECT_EQ(shop.tea->Parent, project.TreeView1.Root());
  EXPECT_EQ(shop.herbal->Parent, shop.tea);
}

}  // namespace
}  // namespace marlevo::ui
