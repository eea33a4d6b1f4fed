// The commands of the Products page: new product, new category, delete,
// edit, rename, move among siblings, activate and deactivate, and which
// buttons they leave enabled, and moving a node into another category. They
// work on the tree's selected node; the window only shows the tree and the
// dialogs. Every command that changes the catalogue marks the project
// modified; one that finds nothing to change leaves the mark alone.
#pragma once

#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "project/ShopProject.h"

namespace marlevo {

// What the product dialog edits: the node's name and the record's fields.
struct ProductForm {
  std::string Name;
  std::string ArticleNumber;
  std::string ShortDescription;
  std::string Description;
  std::string PreviewPicture;
  std::string DetailPicture;
  double Price = 0;
  double Vat = 0;
  std::vector<ProductProperty> Properties;  // the rows of the properties list
  bool operator==(const ProductForm&) const = default;
};

// The dialog's OK is enabled exactly when the name is not empty (spaces count).
inline bool ProductOkEnabled(const std::string& name) { return !name.empty(); }

// Where a new node goes: the selected category or root, else the selected
// product's parent; null with no selection.
CatalogNode* NewNodeTarget(const Catalog& tree);

// A new active product from the dialog, as the last child of the target; it becomes selected.
CatalogNode* AddProduct(ShopProject& project, const ProductForm& form);

// A new category "New category" as the last child of the target; it becomes
// selected (the window opens its label for editing).
CatalogNode* AddCategory(ShopProject& project);

// Asks before deleting the selected node (not the root) and, on OK, removes it
// with everything below it. True when something was deleted.
bool DeleteSelected(ShopProject& project, Prompter& prompter);

// The question before deleting `node`: OK to go on.
bool ConfirmDelete(const CatalogNode& node, Prompter& prompter);

// A branch taken out of the tree and kept, as an undoable deletion keeps it
// until it is put back or forgotten; released without recursion.
class DetachedBranch {
 public:
  DetachedBranch() = default;
  explicit DetachedBranch(std::unique_ptr<CatalogNode> node) : node_(std::move(node)) {}
  DetachedBranch(DetachedBranch&&) = default;
  DetachedBranch& operator=(DetachedBranch&& other) {
    ReleaseSubtree(std::move(node_));
    node_ = std::move(other.node_);
    return *this;
  }
  ~DetachedBranch() { ReleaseSubtree(std::move(node_)); }
  CatalogNode* get() const { return node_.get(); }
  std::unique_ptr<CatalogNode> release() { return std::move(node_); }

 private:
  std::unique_ptr<CatalogNode> node_;
};

// Takes `node` (not the root) with its branch out of the tree, without a
// question; working slots that point into it are cleared. Empty for the root.
DetachedBranch DetachNode(ShopProject& project, CatalogNode* node);
// Puts a branch back as child `index` of `parent` (the end when beyond it)
// and selects it. Returns the branch's node, null when nothing was given.
CatalogNode* InsertNode(ShopProject& project, CatalogNode* parent, size_t index, DetachedBranch branch);
// Moves `node` to child `index` of `parent` (the end when beyond it),
// among its siblings too, and selects it. False when `parent` is no
// category, lies in `node`'s branch, or nothing would change.
bool MoveNodeTo(ShopProject& project, CatalogNode* node, CatalogNode* parent, size_t index);
// A copy of `node`'s branch, names, kinds, records and properties, not in any tree.
DetachedBranch CopyBranch(ShopProject& project, const CatalogNode& node);
// Sets a product's kind (active or inactive). False when it is no product or already was.
bool SetProductKind(ShopProject& project, CatalogNode& node, uint8_t kind);

// The dialog's contents for a product node.
ProductForm FormFromProduct(const CatalogNode& node);

// Takes the dialog over into the product after OK: name, texts, price, VAT,
// and the properties list in row order. An OK that changed nothing marks nothing.
void ApplyFormToProduct(ShopProject& project, CatalogNode& node, const ProductForm& form);

// The selected product's properties as rows, for the properties list.
std::vector<ProductProperty> PropertyRows(const ProductRecord& record);

// A label edited in place becomes the node's name (the root's too). True when it changed.
bool RenameNode(ShopProject& project, CatalogNode& node, const std::string& text);

// Moves the selected node before its previous sibling / its next sibling
// before it. False when there is nothing to move.
bool MoveSelectedUp(ShopProject& project);
bool MoveSelectedDown(ShopProject& project);

// Whether `node` may move into `target` as its last child: `node` is not the
// root, `target` is a category or the root, lies outside `node`'s own branch
// and is not already its parent.
bool CanMoveNodeInto(const CatalogNode* node, const CatalogNode* target);
// Moves `node` with everything below it, records included, to the end of
// `target`'s children and selects it. False (nothing changes) when it may not.
bool MoveNodeInto(ShopProject& project, CatalogNode* node, CatalogNode* target);

// Makes the selected product active / inactive. False when no product is
// selected; true for a product that already was so (nothing is marked then).
bool ActivateSelected(ShopProject& project);
bool DeactivateSelected(ShopProject& project);

// The enabled states of the Products page's buttons for the selection.
struct CatalogButtons {
  bool EditBtn = false;
  bool AktivateBtn = false;
  bool DeAktivateBtn = false;
  bool DelBtn = false;
  bool MoveUp = false;
  bool MoveDown = false;
  bool NewBtn = true;
  bool NewFolderBtn = true;
};
CatalogButtons TreeView1Change(const Catalog& tree);

}  // namespace marlevo
