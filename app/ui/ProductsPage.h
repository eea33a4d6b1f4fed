// TProductsPage: the work area of the "Products" page. The catalogue tree
// TreeView1 shows the project's catalogue; the core tree stays the truth and
// every command changes it first (project/CatalogCommands.h), then brings
// the view's items in step. Beside the tree stand the editing buttons, under
// it the CSV import and export. Every change of the catalogue made here can
// be undone (Ctrl+Z) and redone (Ctrl+Shift+Z) until the catalogue is shown
// anew; cut, copy and paste are in the tree's context menu and EditActions.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "project/ShopProject.h"

class QAction;
class QMimeData;
class QPushButton;
class QUndoStack;
class QTreeWidget;
class QTreeWidgetItem;

namespace marlevo::ui {

class TNewServerForm;

// What a file dialog of the page asks for.
struct FileRequest {
  QString objectName;  // "ImportDialog", "ExportDialog"
  QString title;
  QString defaultSuffix;
  QStringList nameFilters;
  QString folder;     // where the dialog opens: the project's folder
  bool save = false;  // a save dialog, which asks before overwriting
};

// The message when a paste would put a category into its own branch.
inline constexpr const char* kMoveIntoOwnBranch =
    "A category cannot be moved into itself or into a category below it.";
inline constexpr const char* kMoveCaption = "Move";

class TProductsPage : public QWidget {
  Q_OBJECT
 public:
  TProductsPage(ShopProject& project, Prompter& prompter, TNewServerForm& productForm, QWidget* parent = nullptr);

  // Shows the project's catalogue anew (after New, Open or an import):
  // every node, the tree expanded, the model's selected node current.
  void Reload();

  // Button handlers.
  void NewBtnClick();
  void NewFolderBtnClick();
  void DelBtnClick();
  void EditBtnClick();
  void MoveUpClick();
  void MoveDownClick();
  void AktivateBtnClick();
  void DeAktivateBtnClick();
  void ImportTBtnClick();
  void ExportTBtnClick();
  // Ctrl+X and Ctrl+C remember the selected node; Ctrl+V moves it (after
  // Ctrl+X) or a copy of its branch (after Ctrl+C) into the selected category
  // or beside the selected product, as a drop there would.
  void CutClick();
  void CopyClick();
  void PasteClick();
  const CatalogNode* CutNode() const { return clipCut_ ? clip_ : nullptr; }
  const CatalogNode* CopiedNode() const { return clipCut_ ? nullptr : clip_; }
  // Moves `node` into `target` and shows it there, its branch as open as
  // before; false when the move is not allowed. Drops and pastes end here.
  bool MoveInto(CatalogNode* node, CatalogNode* target);
  // Tree events.
  void TreeView1Change();
  void TreeView1DblClick();

  // The item that shows a node, and the node an item shows.
  QTreeWidgetItem* ItemOf(const CatalogNode* node) const { return items_.value(node, nullptr); }
  CatalogNode* NodeOf(const QTreeWidgetItem* item) const;

  // Runs a file dialog and returns the chosen path ("" when cancelled). The
  // default shows a QFileDialog; tests put their own in its place.
  std::function<QString(const FileRequest&)> ChooseFile;

  // The undo history of the catalogue, and the page's edit commands (undo,
  // redo, cut, copy, paste, delete) for the tree's context menu and the
  // window's Edit menu. Their keys work while the focus is on the page.
  QUndoStack* UndoStack() const { return undo_; }
  QList<QAction*> EditActions() const;

  QTreeWidget* TreeView1;
  QPushButton* NewBtn;
  QPushButton* NewFolderBtn;
  QPushButton* DelBtn;
  QPushButton* EditBtn;
  QPushButton* MoveUp;
  QPushButton* MoveDown;
  QPushButton* AktivateBtn;
  QPushButton* DeAktivateBtn;
  QPushButton* ImportTBtn;
  QPushButton* ExportTBtn;
  QAction* UndoAct;
  QAction* RedoAct;
  QAction* CutAct;
  QAction* CopyAct;
  QAction* PasteAct;
  QAction* DeleteAct;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* NewItem(const CatalogNode* node);
  void SetIcon(QTreeWidgetItem* item, const CatalogNode* node);
  // Makes the model's selected node the current item, scrolled into view.
  void ShowSelection();
  // Brings the view's items in step with the model after any change: an
  // item per node, in the model's order, with its name and icon; items of
  // nodes that left the tree go. Open branches stay open, new ones open.
  void Sync();
  // After a change of the catalogue that the page made: puts an undo step
  // named `text` on the history (the change is already done) and shows the
  // result. `undo` and `redo` change the model only.
  void Record(const QString& text, std::function<void()> undo, std::function<void()> redo);
  // Shows the model after a change: items, selection, button states.
  void Changed();
  // The node a drag carries (null unless it is one of this tree's nodes),
  // and the category a drop onto `onto` puts it into.
  CatalogNode* DraggedNode(const QMimeData* data) const;
  CatalogNode* DropTarget(const QTreeWidgetItem* onto) const;
  void SetClip(CatalogNode* node, bool cut);
  void MoveAmongSiblings(bool up);
  void SetKind(uint8_t kind);
  void ShowContextMenu(const QPoint& at);
  void ItemChanged(QTreeWidgetItem* item, int column);
  void CurrentItemChanged(QTreeWidgetItem* current);
  // Shows the product dialog; true on OK.
  bool RunProductForm();

  ShopProject& project_;
  Prompter& prompter_;
  TNewServerForm& productForm_;
  QHash<const CatalogNode*, QTreeWidgetItem*> items_;
  bool syncing_ = false;  // the page itself is changing items
  CatalogNode* clip_ = nullptr;  // waiting for Ctrl+V
  bool clipCut_ = false;         // moved by the paste, not copied
  QUndoStack* undo_;
};

}  // namespace marlevo::ui
