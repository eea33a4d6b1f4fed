#include "app/ui/ProductsPage.h"

#include <QCoreApplication>

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QToolTip>
#include <QUndoStack>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <memory>
#include <vector>

#include "exchange/CatalogCsv.h"
#include "imagelib/ImageRecord.h"
#include "project/CatalogCommands.h"
#include "project/ProjectCommands.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
// The kind the item's icon shows.
constexpr int kKindRole = Qt::UserRole + 2;
// A dragged node: its address as a number, taken only when it names a node
// the page shows.
constexpr const char* kNodeMime = "application/x-marlevo-catalog-node";

// The tree view, telling whether a label is being edited: the editor's
// unused keys (Ctrl+Up, say) travel on to the tree and must not move nodes.
// A dragged node is moved by the page (Drop), never by the view itself.
class CatalogTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  bool Editing() const { return state() == EditingState; }
  // A name the view cuts short is shown whole as the item's tool tip.
  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect shown = visualRect(index);
    if (index.isValid() && sizeHintForIndex(index).width() > shown.width())
      QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), shown);
    else
      QToolTip::hideText();
    return true;
  }
  // Whether the dragged node may go onto `target` and, when `drop` is set, moves it there.
  std::function<bool(const QMimeData*, QTreeWidgetItem* target, bool drop)> Drop;

 protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(kNodeMime)}; }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    if (items.size() != 1) return nullptr;
    auto* data = new QMimeData;
    data->setData(kNodeMime, QByteArray::number(items[0]->data(0, kNodeRole).value<quintptr>()));
    return data;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  void startDrag(Qt::DropActions) override {
    // The view's own drag would remove the moved item from the model afterwards.
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->parent()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData({item}));
    drag->setPixmap(item->icon(0).pixmap(iconSize()));
    drag->exec(Qt::MoveAction);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kNodeMime))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (Drop && Drop(event->mimeData(), itemAt(event->position().toPoint()), false))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    if (Drop && Drop(event->mimeData(), itemAt(event->position().toPoint()), true)) {
      event->setDropAction(Qt::MoveAction);
      event->accept();
    } else {
      event->ignore();
    }
  }
};

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The tree's six pictures: a closed book (0), a page (1), an open book (2),
// a page (3), a page crossed out in red (4, 5). The main window's art is
// used when the program carries it; otherwise they are drawn here.
QPixmap DrawTreePicture(int index) {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor ink(0x30, 0x30, 0x30);
  if (index == 0) {  // closed book
    p.setPen(ink);
    p.setBrush(QColor(0x2F, 0x5F, 0xB0));
    p.drawRect(3, 1, 10, 13);
    p.setBrush(QColor(0xF4, 0xF0, 0xE0));
    p.drawRect(3, 12, 10, 2);
    p.setPen(QColor(0xA0, 0xC0, 0xF0));
    p.drawLine(5, 2, 5, 11);
  } else if (index == 2) {  // open book
    p.setPen(ink);
    p.setBrush(QColor(0xFF, 0xFF, 0xF6));
    QPolygon left({QPoint(1, 3), QPoint(7, 4), QPoint(7, 14), QPoint(1, 13)});
    QPolygon right({QPoint(8, 4), QPoint(14, 3), QPoint(14, 13), QPoint(8, 14)});
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QColor(0x2F, 0x5F, 0xB0));
    for (int y = 6; y <= 11; y += 2) {
      p.drawLine(3, y, 6, y);
      p.drawLine(9, y, 12, y);
    }
  } else {  // a page, crossed out for an inactive product
    p.setPen(ink);
    p.setBrush(Qt::white);
    QPolygon page({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)});
    p.drawPolygon(page);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, 11, y);
    if (index == 3) {  // the page of the selected product, marked
      p.setPen(QColor(0x20, 0x80, 0x20));
      p.drawLine(5, 6, 11, 6);
    }
    if (index >= 4) {
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(0xD0, 0, 0), 2));
      p.drawLine(2, 2, 14, 14);
      p.drawLine(14, 2, 2, 14);
    }
  }
  return pix;
}

QPixmap TreePicture(int index) {
  const QString art = QStringLiteral(":/marlevo/tree%1.png").arg(index);
  if (QFile::exists(art)) return QPixmap(art);
  return DrawTreePicture(index);
}

// A node's icon: its picture, and the selected picture in the Selected mode
// the view uses for the selected item.
const QIcon& NodeIcon(int image, int selected) {
  static QHash<int, QIcon> cache;
  const int key = image * 8 + selected;
  auto it = cache.find(key);
  if (it == cache.end()) {
    QIcon icon;
    icon.addPixmap(TreePicture(image), QIcon::Normal);
    icon.addPixmap(TreePicture(selected), QIcon::Selected);
    it = cache.insert(key, icon);
  }
  return *it;
}

QIcon Glyph(QWidget* w, const char* art, QStyle::StandardPixmap fallback) {
  const QString path = QStringLiteral(":/marlevo/%1.png").arg(QLatin1String(art));
  return QFile::exists(path) ? QIcon(path) : w->style()->standardIcon(fallback);
}

QString RunFileDialog(QWidget* parent, const FileRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setObjectName(request.objectName);
  if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
  dialog.setNameFilters(request.nameFilters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

FileRequest CsvRequest(bool save, const std::string& folder) {
  FileRequest r;
  r.folder = QString::fromStdString(folder);
  r.objectName = save ? "ExportDialog" : "ImportDialog";
  r.title = save ? QCoreApplication::translate("TProductsPage", "Export")
               : QCoreApplication::translate("TProductsPage", "Import");
  r.defaultSuffix = "csv";
  r.nameFilters = {QCoreApplication::translate("TProductsPage", "CSV (separated) (*.csv *.CSV)"),
                   QCoreApplication::translate("TProductsPage", "All files (*)")};
  r.save = save;
  return r;
}

}  // namespace

TProductsPage::TProductsPage(ShopProject& project, Prompter& prompter, TNewServerForm& productForm, QWidget* parent)
    : QWidget(parent), project_(project), prompter_(prompter), productForm_(productForm) {
  setObjectName("ProductsPage");
  ChooseFile = [this](const FileRequest& r) { return RunFileDialog(window(), r); };

  TreeView1 = Named(new CatalogTree(this), "TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  TreeView1->setIndentation(19);
  TreeView1->setIconSize(QSize(16, 16));
  TreeView1->setUniformRowHeights(true);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // F2 or a click on the selected label renames; a double click edits the product.
  TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  TreeView1->setExpandsOnDoubleClick(true);
  // The selection stays visible while the tree has no focus.
  QPalette pal = TreeView1->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  TreeView1->setPalette(pal);
  TreeView1->installEventFilter(this);
  // Products and categories are dragged onto the category they go into.
  TreeView1->setDragEnabled(true);
  TreeView1->setAcceptDrops(true);
  TreeView1->setDropIndicatorShown(true);
  TreeView1->setDragDropMode(QAbstractItemView::DragDrop);
  static_cast<CatalogTree*>(TreeView1)->Drop = [this](const QMimeData* data, QTreeWidgetItem* onto, bool drop) {
    CatalogNode* node = DraggedNode(data);
    CatalogNode* target = DropTarget(onto);
    if (!drop) return CanMoveNodeInto(node, target);
    return MoveInto(node, target);
  };

  undo_ = new QUndoStack(this);
  UndoAct = undo_->createUndoAction(this);
  UndoAct->setObjectName("UndoAct");
  UndoAct->setShortcut(QKeySequence::Undo);
  RedoAct = undo_->createRedoAction(this);
  RedoAct->setObjectName("RedoAct");
  // Ctrl+Shift+Z everywhere, and the desktop's own redo key where it has another.
  QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
  for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
    if (!redoKeys.contains(k)) redoKeys << k;
  RedoAct->setShortcuts(redoKeys);
  struct Act {
    QAction*& action;
    const char* name;
    const char* text;
    QKeySequence::StandardKey key;
    void (TProductsPage::*handler)();
  } acts[] = {
      {CutAct, "CutAct", QT_TR_NOOP("Cu&t"), QKeySequence::Cut, &TProductsPage::CutClick},
      {CopyAct, "CopyAct", QT_TR_NOOP("&Copy"), QKeySequence::Copy, &TProductsPage::CopyClick},
      {PasteAct, "PasteAct", QT_TR_NOOP("&Paste"), QKeySequence::Paste, &TProductsPage::PasteClick},
      {DeleteAct, "DeleteAct", QT_TR_NOOP("&Delete"), QKeySequence::Delete, &TProductsPage::DelBtnClick},
  };
  for (Act& a : acts) {
    a.action = new QAction(tr(a.text), this);
    a.action->setObjectName(a.name);
    a.action->setShortcut(a.key);
    connect(a.action, &QAction::triggered, this, a.handler);
  }
  for (QAction* a : EditActions()) {
    // The keys belong to the page: in a label being edited they edit the label.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TreeView1, &QWidget::customContextMenuRequested, this, &TProductsPage::ShowContextMenu);

  struct Button {
    QPushButton*& button;
    const char* name;
    const char* caption;
    const char* hint;
    const char* art;
    QStyle::StandardPixmap fallback;
    void (TProductsPage::*handler)();
  } buttons[] = {
      {NewBtn, "NewBtn", QT_TR_NOOP("&New product"), QT_TR_NOOP("Create new entry for a server"), "btn_add", QStyle::SP_FileIcon,
       &TProductsPage::NewBtnClick},
      {NewFolderBtn, "NewFolderBtn", QT_TR_NOOP("New &category"), QT_TR_NOOP("Create new folder"), "", QStyle::SP_DirIcon,
       &TProductsPage::NewFolderBtnClick},
      {DelBtn, "DelBtn", QT_TR_NOOP("Delete"), QT_TR_NOOP("Remove selected entry"), "btn_delete", QStyle::SP_TrashIcon,
       &TProductsPage::DelBtnClick},
      {EditBtn, "EditBtn", QT_TR_NOOP("&Properties"), QT_TR_NOOP("Chages properties of selected server"), "btn_edit",
       QStyle::SP_FileDialogDetailedView, &TProductsPage::EditBtnClick},
      {MoveUp, "MoveUp", QT_TR_NOOP("Move up"), "", "", QStyle::SP_ArrowUp, &TProductsPage::MoveUpClick},
      {MoveDown, "MoveDown", QT_TR_NOOP("Move down"), "", "", QStyle::SP_ArrowDown, &TProductsPage::MoveDownClick},
      {AktivateBtn, "AktivateBtn", QT_TR_NOOP("Activate product"), QT_TR_NOOP("Shows the product in the shop"), "",
       QStyle::SP_DialogApplyButton, &TProductsPage::AktivateBtnClick},
      {DeAktivateBtn, "DeAktivateBtn", QT_TR_NOOP("Deactivate product"), QT_TR_NOOP("Hides the product if it is temporary not available"),
       "", QStyle::SP_DialogCancelButton, &TProductsPage::DeAktivateBtnClick},
      {ImportTBtn, "ImportTBtn", QT_TR_NOOP("&Import..."), "", "", QStyle::SP_DialogOpenButton, &TProductsPage::ImportTBtnClick},
      {ExportTBtn, "ExportTBtn", QT_TR_NOOP("&Export..."), "", "", QStyle::SP_DialogSaveButton, &TProductsPage::ExportTBtnClick},
  };
  for (Button& b : buttons) {
    b.button = Named(new QPushButton(tr(b.caption), this), b.name);
    b.button->setIcon(*b.art ? Glyph(this, b.art, b.fallback) : style()->standardIcon(b.fallback));
    if (*b.hint) b.button->setToolTip(tr(b.hint));
    b.button->setMinimumHeight(25);
    connect(b.button, &QPushButton::clicked, this, b.handler);
  }

  // The tree with the CSV buttons under it; the button column on the right,
  // the buttons grouped as add/delete/edit, move, activate.
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  left->addWidget(TreeView1, 1);
  auto* csv = new QHBoxLayout;
  csv->addWidget(ImportTBtn);
  csv->addWidget(ExportTBtn);
  csv->addStretch(1);
  left->addLayout(csv);

  auto* column = Named(new QWidget(this), "ProductButtons");
  column->setMinimumWidth(144);
  column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(8, 8, 7, 0);
  v->setSpacing(0);
  const int gapAfter[] = {7, 7, 7, 15, 0, 7, 0, 0};
  QPushButton* order[] = {NewBtn, NewFolderBtn, DelBtn, EditBtn, MoveUp, MoveDown, AktivateBtn, DeAktivateBtn};
  for (int i = 0; i < 8; ++i) {
    order[i]->setMinimumWidth(129);
    v->addWidget(order[i]);
    if (gapAfter[i]) v->addSpacing(gapAfter[i]);
  }
  v->addStretch(1);

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addLayout(left, 1);
  h->addWidget(column);

  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { CurrentItemChanged(current); });
  connect(TreeView1, &QTreeWidget::itemChanged, this, &TProductsPage::ItemChanged);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
  Reload();
}

QList<QAction*> TProductsPage::EditActions() const {
  return {UndoAct, RedoAct, CutAct, CopyAct, PasteAct, DeleteAct};
}

CatalogNode* TProductsPage::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return reinterpret_cast<CatalogNode*>(item->data(0, kNodeRole).value<quintptr>());
}

QTreeWidgetItem* TProductsPage::NewItem(const CatalogNode* node) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQ(node->Text));
  item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  // Everything but the root can be dragged; what a drop may do is the page's to say.
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
  if (!node->IsRoot()) flags |= Qt::ItemIsDragEnabled;
  item->setFlags(flags);
  SetIcon(item, node);
  items_.insert(node, item);
  return item;
}

void TProductsPage::SetIcon(QTreeWidgetItem* item, const CatalogNode* node) {
  item->setIcon(0, NodeIcon(node->ImageIndex(), node->SelectedIndex()));
  item->setData(0, kKindRole, int(node->Kind));
}

void TProductsPage::Reload() {
  clip_ = nullptr;
  // The history names nodes of the catalogue that is going.
  undo_->clear();
  syncing_ = true;
  TreeView1->setUpdatesEnabled(false);
  TreeView1->clear();
  items_.clear();
  const Catalog& catalog = project_.TreeView1;
  QTreeWidgetItem* root = NewItem(catalog.Root());
  // Children are built first and handed to their parent in one call.
  std::vector<std::pair<const CatalogNode*, QTreeWidgetItem*>> stack{{catalog.Root(), root}};
  while (!stack.empty()) {
    auto [node, item] = stack.back();
    stack.pop_back();
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(node->Children.size()));
    for (const auto& child : node->Children) {
      QTreeWidgetItem* ci = NewItem(child.get());
      children.append(ci);
      if (!child->Children.empty()) stack.emplace_back(child.get(), ci);
    }
    item->addChildren(children);
  }
  TreeView1->addTopLevelItem(root);
  TreeView1->expandAll();
  TreeView1->setUpdatesEnabled(true);
  syncing_ = false;
  ShowSelection();
  TreeView1Change();
}

void TProductsPage::Sync() {
  syncing_ = true;
  QSet<const CatalogNode*> open;
  for (auto it = items_.cbegin(); it != items_.cend(); ++it)
    if (it.value()->isExpanded()) open.insert(it.key());
  CatalogNode* root = project_.TreeView1.Root();
  std::vector<CatalogNode*> live{root};
  ForEachPreOrder(root, [&](CatalogNode* n) { live.push_back(n); });
  const QSet<const CatalogNode*> liveSet(live.begin(), live.end());
  // Items of nodes that left the tree (deleted, or undone) are forgotten
  // now and deleted once no live item hangs below them.
  QSet<QTreeWidgetItem*> dead;
  for (auto it = items_.begin(); it != items_.end();) {
    if (liveSet.contains(it.key())) {
      ++it;
    } else {
      dead.insert(it.value());
      it = items_.erase(it);
    }
  }
  // Parents before children, siblings in order: placing child i leaves
  // children 0 to i-1 where they belong.
  std::vector<QTreeWidgetItem*> fresh;
  for (CatalogNode* node : live) {
    QTreeWidgetItem* item = ItemOf(node);
    if (!item) {
      item = NewItem(node);
      fresh.push_back(item);
    }
    if (item->text(0) != ToQ(node->Text)) item->setText(0, ToQ(node->Text));
    if (item->data(0, kKindRole).toInt() != node->Kind) SetIcon(item, node);
    if (node->IsRoot()) continue;
    QTreeWidgetItem* parent = ItemOf(node->Parent);
    const int index = static_cast<int>(node->Index());
    if (item->parent() == parent && parent->child(index) == item) continue;
    if (QTreeWidgetItem* from = item->parent()) from->removeChild(item);
    parent->insertChild(index, item);
  }
  // Only the top of a dead branch is deleted; its items go with it.
  std::vector<QTreeWidgetItem*> tops;
  for (QTreeWidgetItem* item : dead)
    if (!dead.contains(item->parent())) tops.push_back(item);
  for (QTreeWidgetItem* item : tops) {
    if (QTreeWidgetItem* from = item->parent()) from->removeChild(item);
    delete item;
  }
  // Taking an item out forgets which items below it were open.
  for (QTreeWidgetItem* item : fresh) item->setExpanded(true);
  for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
    const bool want = open.contains(it.key()) || it.value()->isExpanded();
    if (it.value()->isExpanded() != want) it.value()->setExpanded(want);
  }
  if (clip_ && !liveSet.contains(clip_)) SetClip(nullptr, false);
  syncing_ = false;
}

void TProductsPage::Changed() {
  Sync();
  ShowSelection();
  TreeView1Change();
}

namespace {

// One undoable change of the catalogue. It is already done when it is put on
// the history, so the first redo (QUndoStack::push calls it) does nothing.
class CatalogChange : public QUndoCommand {
 public:
  CatalogChange(const QString& text, std::function<void()> undo, std::function<void()> redo,
                std::function<void()> shown)
      : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo)), shown_(std::move(shown)) {}
  void undo() override {
    undo_();
    shown_();
  }
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    redo_();
    shown_();
  }

 private:
  std::function<void()> undo_, redo_, shown_;
  bool first_ = true;
};

}  // namespace

void TProductsPage::Record(const QString& text, std::function<void()> undo, std::function<void()> redo) {
  undo_->push(new CatalogChange(text, std::move(undo), std::move(redo), [this] { Changed(); }));
}

void TProductsPage::ShowSelection() {
  QTreeWidgetItem* item = ItemOf(project_.TreeView1.Selected());
  if (!item) return;
  syncing_ = true;
  TreeView1->setCurrentItem(item);
  syncing_ = false;
  TreeView1->scrollToItem(item);
}

void TProductsPage::CurrentItemChanged(QTreeWidgetItem* current) {
  if (syncing_) return;
  project_.TreeView1.Select(NodeOf(current));
  TreeView1Change();
}

void TProductsPage::ItemChanged(QTreeWidgetItem* item, int column) {
  if (syncing_ || column != 0) return;
  // A label edited in place becomes the node's name, the root's too.
  CatalogNode* node = NodeOf(item);
  if (!node) return;
  const std::string before = node->Text, after = FromQ(item->text(0));
  if (!RenameNode(project_, *node, after)) return;
  auto rename = [this, node](const std::string& text) {
    RenameNode(project_, *node, text);
    project_.TreeView1.Select(node);
  };
  Record(tr("Rename"), [=] { rename(before); }, [=] { rename(after); });
}

void TProductsPage::TreeView1Change() {
  const CatalogButtons b = marlevo::TreeView1Change(project_.TreeView1);
  EditBtn->setEnabled(b.EditBtn);
  AktivateBtn->setEnabled(b.AktivateBtn);
  DeAktivateBtn->setEnabled(b.DeAktivateBtn);
  DelBtn->setEnabled(b.DelBtn);
  MoveUp->setEnabled(b.MoveUp);
  MoveDown->setEnabled(b.MoveDown);
  NewBtn->setEnabled(b.NewBtn);
  NewFolderBtn->setEnabled(b.NewFolderBtn);
  DeleteAct->setEnabled(b.DelBtn);
  CutAct->setEnabled(b.DelBtn);
  CopyAct->setEnabled(b.DelBtn);
  PasteAct->setEnabled(clip_ != nullptr);
}

bool TProductsPage::RunProductForm() {
  productForm_.SetPreviewFilter(GetDIBOpenFilter());
  productForm_.SetPictureFolder(ProjectFolderOf(project_));
  return productForm_.Run();
}

namespace {

// Undo and redo of a node that came into the tree (new, pasted as a copy):
// undo takes its branch out and keeps it, redo puts it back where it was.
std::pair<std::function<void()>, std::function<void()>> Arrival(ShopProject& project, CatalogNode* node) {
  auto kept = std::make_shared<DetachedBranch>();
  CatalogNode* parent = node->Parent;
  const size_t index = node->Index();
  return {[&project, kept, node] { *kept = DetachNode(project, node); },
          [&project, kept, parent, index] { InsertNode(project, parent, index, std::move(*kept)); }};
}

}  // namespace

void TProductsPage::NewBtnClick() {
  CatalogNode* target = NewNodeTarget(project_.TreeView1);
  if (!target) return;
  productForm_.SetForm(ProductForm{});
  if (!RunProductForm()) return;
  CatalogNode* node = AddProduct(project_, productForm_.Form());
  if (!node) return;
  auto [undo, redo] = Arrival(project_, node);
  Record(tr("New product"), undo, redo);
  Changed();
  ItemOf(target)->setExpanded(true);
}

void TProductsPage::NewFolderBtnClick() {
  CatalogNode* target = NewNodeTarget(project_.TreeView1);
  if (!target) return;
  CatalogNode* node = AddCategory(project_);
  if (!node) return;
  auto [undo, redo] = Arrival(project_, node);
  Record(tr("New category"), undo, redo);
  Changed();
  ItemOf(target)->setExpanded(true);
  TreeView1->setFocus(Qt::OtherFocusReason);
  TreeView1->editItem(ItemOf(node), 0);
}

void TProductsPage::DelBtnClick() {
  CatalogNode* node = project_.TreeView1.Selected();
  if (!node || node->IsRoot()) return;
  if (!ConfirmDelete(*node, prompter_)) return;
  CatalogNode* parent = node->Parent;
  const size_t index = node->Index();
  // The branch is kept while the deletion can be undone.
  auto kept = std::make_shared<DetachedBranch>(DetachNode(project_, node));
  Record(
      tr("Delete"), [this, kept, parent, index] { InsertNode(project_, parent, index, std::move(*kept)); },
      [this, kept, node] { *kept = DetachNode(project_, node); });
  Changed();
}

void TProductsPage::EditBtnClick() {
  CatalogNode* node = project_.TreeView1.Selected();
  if (!node || !node->IsProduct()) return;
  const ProductForm before = FormFromProduct(*node);
  productForm_.SetForm(before);
  if (!RunProductForm()) return;
  ApplyFormToProduct(project_, *node, productForm_.Form());
  const ProductForm after = FormFromProduct(*node);
  if (!(after == before))
    Record(
        tr("Edit product"), [this, node, before] { ApplyFormToProduct(project_, *node, before); },
        [this, node, after] { ApplyFormToProduct(project_, *node, after); });
  Changed();
}

bool TProductsPage::MoveInto(CatalogNode* node, CatalogNode* target) {
  if (!CanMoveNodeInto(node, target)) return false;
  CatalogNode* from = node->Parent;
  const size_t index = node->Index();
  if (!MoveNodeInto(project_, node, target)) return false;
  Record(
      tr("Move"), [this, node, from, index] { MoveNodeTo(project_, node, from, index); },
      [this, node, target] { MoveNodeTo(project_, node, target, SIZE_MAX); });
  if (node == clip_) SetClip(nullptr, false);
  Changed();
  ItemOf(target)->setExpanded(true);
  return true;
}

CatalogNode* TProductsPage::DraggedNode(const QMimeData* data) const {
  if (!data || !data->hasFormat(kNodeMime)) return nullptr;
  bool ok = false;
  const quintptr address = data->data(kNodeMime).toULongLong(&ok);
  if (!ok) return nullptr;
  // Only an address the page shows is a node; any other is never followed.
  const auto* node = reinterpret_cast<const CatalogNode*>(address);
  return items_.contains(node) ? const_cast<CatalogNode*>(node) : nullptr;
}

CatalogNode* TProductsPage::DropTarget(const QTreeWidgetItem* onto) const {
  CatalogNode* node = NodeOf(onto);
  // Dropped onto a product, a node goes beside it, as a new node would.
  return node && node->IsProduct() ? node->Parent : node;
}

void TProductsPage::SetClip(CatalogNode* node, bool cut) {
  // The node waiting to be moved is shown greyed, as file managers show a cut file.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  if (QTreeWidgetItem* old = clip_ ? ItemOf(clip_) : nullptr) old->setData(0, Qt::ForegroundRole, QVariant());
  clip_ = node;
  clipCut_ = node && cut;
  if (QTreeWidgetItem* item = clipCut_ ? ItemOf(clip_) : nullptr)
    item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
  syncing_ = wasSyncing;
  PasteAct->setEnabled(clip_ != nullptr);
}

void TProductsPage::CutClick() {
  CatalogNode* node = project_.TreeView1.Selected();
  SetClip(node && !node->IsRoot() ? node : nullptr, true);
}

void TProductsPage::CopyClick() {
  CatalogNode* node = project_.TreeView1.Selected();
  SetClip(node && !node->IsRoot() ? node : nullptr, false);
}

void TProductsPage::PasteClick() {
  if (!clip_) return;
  CatalogNode* target = NewNodeTarget(project_.TreeView1);
  if (!target) return;
  if (!clipCut_) {
    // A copy is taken whole before it goes in, so it may go anywhere, into its own branch too.
    CatalogNode* copy = InsertNode(project_, target, SIZE_MAX, CopyBranch(project_, *clip_));
    auto [undo, redo] = Arrival(project_, copy);
    Record(tr("Paste"), undo, redo);
    Changed();
    ItemOf(target)->setExpanded(true);
    return;
  }
  if (MoveInto(clip_, target)) return;
  for (const CatalogNode* n = target; n; n = n->Parent)
    if (n == clip_) {
      prompter_.Show(kMoveIntoOwnBranch, kMoveCaption, MessageIcon::Information);
      return;
    }
}

void TProductsPage::ShowContextMenu(const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName("TreeMenu");
  menu.addActions({UndoAct, RedoAct});
  menu.addSeparator();
  menu.addActions({CutAct, CopyAct, PasteAct});
  menu.addSeparator();
  menu.addAction(DeleteAct);
  menu.exec(TreeView1->viewport()->mapToGlobal(at));
}

void TProductsPage::MoveUpClick() { MoveAmongSiblings(true); }
void TProductsPage::MoveDownClick() { MoveAmongSiblings(false); }

void TProductsPage::MoveAmongSiblings(bool up) {
  CatalogNode* node = project_.TreeView1.Selected();
  const size_t from = node ? node->Index() : 0;
  if (up ? MoveSelectedUp(project_) : MoveSelectedDown(project_)) {
    CatalogNode* parent = node->Parent;
    const size_t to = node->Index();
    Record(
        tr("Move"), [this, node, parent, from] { MoveNodeTo(project_, node, parent, from); },
        [this, node, parent, to] { MoveNodeTo(project_, node, parent, to); });
    Changed();
  }
  TreeView1Change();
}

void TProductsPage::SetKind(uint8_t kind) {
  CatalogNode* node = project_.TreeView1.Selected();
  if (node && !node->IsRoot() && SetProductKind(project_, *node, kind)) {
    const uint8_t before = kind == kActiveProduct ? kInactiveProduct : kActiveProduct;
    auto set = [this, node](uint8_t k) {
      SetProductKind(project_, *node, k);
      project_.TreeView1.Select(node);
    };
    Record(kind == kActiveProduct ? tr("Activate product") : tr("Deactivate product"), [=] { set(before); },
           [=] { set(kind); });
    Changed();
  }
  TreeView1Change();
}

void TProductsPage::AktivateBtnClick() { SetKind(kActiveProduct); }
void TProductsPage::DeAktivateBtnClick() { SetKind(kInactiveProduct); }

void TProductsPage::TreeView1DblClick() {
  // Only a product opens the dialog; a category just folds as trees do.
  const CatalogNode* node = project_.TreeView1.Selected();
  if (node && node->IsProduct()) EditBtnClick();
}

void TProductsPage::ImportTBtnClick() {
  if (!ConfirmCatalogImport(prompter_)) return;
  const QString path = ChooseFile(CsvRequest(false, ProjectFolderOf(project_)));
  if (path.isEmpty()) return;
  // Shown anew whatever the outcome: once the file is open the old tree is gone.
  ImportCatalogCsv(project_, path.toStdString(), DecimalSeparator(), prompter_);
  // Even a failed import may have replaced the catalogue once the file was open.
  project_.MarkModified();
  Reload();
}

void TProductsPage::ExportTBtnClick() {
  const QString path = ChooseFile(CsvRequest(true, ProjectFolderOf(project_)));
  if (path.isEmpty()) return;
  ExportCatalogCsv(project_, path.toStdString(), DecimalSeparator(), prompter_);
}

bool TProductsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != TreeView1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  if (static_cast<CatalogTree*>(TreeView1)->Editing()) return false;
  switch (key->key()) {
    case Qt::Key_F2:
      if (QTreeWidgetItem* item = TreeView1->currentItem()) TreeView1->editItem(item, 0);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EditBtnClick();
      return true;
    case Qt::Key_Up:
      if (!ctrl) break;
      MoveUpClick();
      return true;
    case Qt::Key_Down:
      if (!ctrl) break;
      MoveDownClick();
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace marlevo::ui
