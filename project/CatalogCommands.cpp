/*
 * Edits a project's catalogue tree and its product records in place. Commands that change the tree
 * check their arguments first and mark the project modified when something changed. A node is
 * owned by its parent's Children, so a move hands over the owning pointer while the node keeps its
 * address. Product data passes between dialog, record and copy as a ProductForm, which
 * FormFromProduct reads out and FillRecord writes in. DetachNode and InsertNode carry a whole
 * branch out of the tree and back as a DetachedBranch.
 */
#include "project/CatalogCommands.h"

#include <algorithm>
#include <utility>

#include "platform/Cp1252.h"

namespace marlevo {
namespace {

// Form.Name is not taken over here, because the name lives in the node's Text. A new field has to
// be added both here and in FormFromProduct, or CopyBranch and the dialog lose it.
void FillRecord(ShopProject& project, ProductRecord& record, const ProductForm& form) {
  record.ShortDescription = form.ShortDescription;
  record.ArticleNumber = form.ArticleNumber;
  record.Description = form.Description;
  record.DetailPicture = form.DetailPicture;
  record.PreviewPicture = form.PreviewPicture;
  record.Price = form.Price;
  record.Vat = form.Vat;
  // The rows are rebuilt from nothing in form order, so pointers to the old rows end here;
  // CurrentProperty is left on the last row added.
  record.Properties.Clear();
  for (const ProductProperty& row : form.Properties) {
    project.CurrentProperty = record.Properties.Add();
    *project.CurrentProperty = row;
  }
}

// Needs a node with a parent and a next sibling; the callers check both. Only the owning pointers
// change places, so a selected node stays selected.
void SwapWithNext(CatalogNode* node) {
  auto& siblings = node->Parent->Children;
  const size_t i = node->Index();
  std::swap(siblings[i], siblings[i + 1]);
}

}  // namespace

CatalogNode* NewNodeTarget(const Catalog& tree) {
  CatalogNode* selected = tree.Selected();
  if (!selected) return nullptr;
  return selected->IsProduct() ? selected->Parent : selected;
}

CatalogNode* AddProduct(ShopProject& project, const ProductForm& form) {
  CatalogNode* target = NewNodeTarget(project.TreeView1);
  if (!target) return nullptr;
  CatalogNode* node = target->AddChild(form.Name, kActiveProduct);
  node->Product = project.NewProductRecord();
  project.CurrentProduct = node->Product.get();
  FillRecord(project, *node->Product, form);
  project.TreeView1.Select(node);
  project.MarkModified();
  return node;
}

CatalogNode* AddCategory(ShopProject& project) {
  CatalogNode* target = NewNodeTarget(project.TreeView1);
  if (!target) return nullptr;
  CatalogNode* node = target->AddChild("New category", kCategory);
  project.TreeView1.Select(node);
  project.MarkModified();
  return node;
}

bool ConfirmDelete(const CatalogNode& node, Prompter& prompter) {
  const bool product = node.IsProduct();
  // Prompter texts are UTF-8, node names Windows-1252.
  const std::string name = Cp1252ToDisplayUtf8(node.Text);
  const std::string text = product ? "You delete the entry \"" + name + "\"!"
                                   : "You are going to delete the folder \"" + name +
                                         "\" with all subfolders and entries!";
  return prompter.Ask(text, product ? "Delete entry" : "Delete folder", MessageIcon::Information,
                      MessageButtons::OkCancel) == MessageAnswer::Ok;
}

// The root and a refused question both end here with the tree untouched.
bool DeleteSelected(ShopProject& project, Prompter& prompter) {
  CatalogNode* node = project.TreeView1.Selected();
  if (!node || node->IsRoot()) return false;
  if (!ConfirmDelete(*node, prompter)) return false;
  // The returned branch is not kept, so its destructor frees the nodes at once.
  DetachNode(project, node);
  return true;
}

DetachedBranch DetachNode(ShopProject& project, CatalogNode* node) {
  if (!node || node->IsRoot()) return {};
  // Any working slot that points into what goes is cleared with it.
  bool inside = node->Product.get() == project.CurrentProduct;
  // Looks through the whole branch, since the current product may lie deep inside a deleted
  // category. A category without a record matches an empty CurrentProduct, which merely stores
  // null again.
  ForEachPreOrder(node, [&](CatalogNode* n) { inside |= n->Product.get() == project.CurrentProduct; });
  if (inside) project.CurrentProduct = nullptr;
  // Cleared in every case, even when the current product lies elsewhere and stays.
  project.CurrentProperty = nullptr;
  DetachedBranch branch(project.TreeView1.Detach(node));
  branch.get()->Parent = nullptr;
  project.MarkModified();
  return branch;
}

// Consumes the branch in every case: with a null parent it is destroyed, not handed back.
CatalogNode* InsertNode(ShopProject& project, CatalogNode* parent, size_t index, DetachedBranch branch) {
  std::unique_ptr<CatalogNode> node = branch.release();
  if (!node || !parent) return nullptr;
  CatalogNode* shown = node.get();
  node->Parent = parent;
  // With 3 children an index of 9 becomes 3, which appends.
  index = std::min(index, parent->Children.size());
  parent->Children.insert(parent->Children.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
  project.TreeView1.Select(shown);
  project.MarkModified();
  return shown;
}

bool MoveNodeTo(ShopProject& project, CatalogNode* node, CatalogNode* parent, size_t index) {
  if (!node || !parent || node->IsRoot() || parent->IsProduct()) return false;
  // Walks from the new parent up to the root; meeting the node means it would end up inside
  // itself. This also catches parent and node being the same.
  for (const CatalogNode* n = parent; n; n = n->Parent)
    if (n == node) return false;
  auto& from = node->Parent->Children;
  const size_t at = node->Index();
  // The index counts positions after the node has been taken out, so within one parent the last
  // place is one lower. Moving B in A, B, C, D to index 9 gives last = 3 and the result A, C, D,
  // B; index 2 gives A, C, B, D.
  const size_t last = parent == node->Parent ? from.size() - 1 : parent->Children.size();
  index = std::min(index, last);
  // Compared after the limit is applied, so moving the last child beyond the end counts as no
  // change.
  if (parent == node->Parent && index == at) return false;
  std::unique_ptr<CatalogNode> moving = std::move(from[at]);
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
  moving->Parent = parent;
  parent->Children.insert(parent->Children.begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
  project.TreeView1.Select(node);
  project.MarkModified();
  return true;
}

// Does not mark the project, since the tree is unchanged until the copy is inserted. FillRecord
// still sets CurrentProperty, so after copying a product with properties it points into the copy.
DetachedBranch CopyBranch(ShopProject& project, const CatalogNode& node) {
  auto copyOne = [&project](const CatalogNode& from) {
    auto to = std::make_unique<CatalogNode>();
    to->Text = from.Text;
    to->Kind = from.Kind;
    if (from.Product) {
      to->Product = project.NewProductRecord();
      FillRecord(project, *to->Product, FormFromProduct(from));
    }
    return to;
  };
  DetachedBranch top(copyOne(node));
  // Iteratively, so that a deep branch cannot exhaust the stack.
  std::vector<std::pair<const CatalogNode*, CatalogNode*>> pending{{&node, top.get()}};
  // Branches are taken from the back of the list, but each node's children are appended in one
  // pass, so siblings keep their order.
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (const auto& child : from->Children) {
      std::unique_ptr<CatalogNode> copy = copyOne(*child);
      copy->Parent = to;
      to->Children.push_back(std::move(copy));
      // The node's address stays valid when Children grows later, because the vector holds
      // pointers and not the nodes themselves.
      pending.emplace_back(child.get(), to->Children.back().get());
    }
  }
  return top;
}

bool SetProductKind(ShopProject& project, CatalogNode& node, uint8_t kind) {
  if (!node.IsProduct() || node.Kind == kind) return false;
  node.Kind = kind;
  project.MarkModified();
  return true;
}

std::vector<ProductProperty> PropertyRows(const ProductRecord& record) {
  return std::vector<ProductProperty>(record.Properties.begin(), record.Properties.end());
}

ProductForm FormFromProduct(const CatalogNode& node) {
  ProductForm form;
  form.Name = node.Text;
  // A node without a record yields its name alone, with empty texts and zero amounts.
  if (!node.Product) return form;
  const ProductRecord& r = *node.Product;
  form.ArticleNumber = r.ArticleNumber;
  form.ShortDescription = r.ShortDescription;
  form.Description = r.Description;
  form.PreviewPicture = r.PreviewPicture;
  form.DetailPicture = r.DetailPicture;
  form.Price = r.Price;
  form.Vat = r.Vat;
  form.Properties = PropertyRows(r);
  return form;
}

void ApplyFormToProduct(ShopProject& project, CatalogNode& node, const ProductForm& form) {
  if (!node.Product) return;
  // Has to come before the writes below, after which node and form would agree. The selection and
  // CurrentProduct are set even when nothing differs.
  if (!(FormFromProduct(node) == form)) project.MarkModified();
  node.Text = form.Name;
  project.CurrentProduct = node.Product.get();
  FillRecord(project, *node.Product, form);
  project.TreeView1.Select(&node);
}

bool RenameNode(ShopProject& project, CatalogNode& node, const std::string& text) {
  if (node.Text == text) return false;
  node.Text = text;
  project.MarkModified();
  return true;
}

bool MoveSelectedUp(ShopProject& project) {
  CatalogNode* node = project.TreeView1.Selected();
  if (!node || node->IsRoot() || !node->PrevSibling()) return false;
  // Moving up is the previous sibling moving down: for C in A, B, C the call gets B at index 1 and
  // swaps 1 with 2, giving A, C, B.
  SwapWithNext(node->PrevSibling());
  project.MarkModified();
  return true;
}

bool MoveSelectedDown(ShopProject& project) {
  CatalogNode* node = project.TreeView1.Selected();
  if (!node || node->IsRoot() || !node->NextSibling()) return false;
  SwapWithNext(node);
  project.MarkModified();
  return true;
}

bool CanMoveNodeInto(const CatalogNode* node, const CatalogNode* target) {
  if (!node || !target || node->IsRoot() || target->IsProduct() || node->Parent == target) return false;
  // The target may not lie in the branch that moves.
  for (const CatalogNode* n = target; n; n = n->Parent)
    if (n == node) return false;
  return true;
}

// Always appends, and refuses the present parent; MoveNodeTo is the one that reorders among
// siblings.
bool MoveNodeInto(ShopProject& project, CatalogNode* node, CatalogNode* target) {
  if (!CanMoveNodeInto(node, target)) return false;
  auto& siblings = node->Parent->Children;
  auto it = siblings.begin() + static_cast<std::ptrdiff_t>(node->Index());
  std::unique_ptr<CatalogNode> moving = std::move(*it);
  siblings.erase(it);
  moving->Parent = target;
  target->Children.push_back(std::move(moving));
  project.TreeView1.Select(node);
  project.MarkModified();
  return true;
}

namespace {

// True means the product now has this kind, even if it had it before, whereas SetProductKind
// returns false then.
bool SetSelectedKind(ShopProject& project, uint8_t kind) {
  CatalogNode* node = project.TreeView1.Selected();
  if (!node || !node->IsProduct()) return false;
  if (node->Kind != kind) {
    node->Kind = kind;
    project.MarkModified();
  }
  return true;
}

}  // namespace

bool ActivateSelected(ShopProject& project) { return SetSelectedKind(project, kActiveProduct); }
bool DeactivateSelected(ShopProject& project) { return SetSelectedKind(project, kInactiveProduct); }

// Without a selection the defaults of CatalogButtons stand. NewBtn and NewFolderBtn are not
// touched here and stay enabled; an only child gets neither MoveUp nor MoveDown.
CatalogButtons TreeView1Change(const Catalog& tree) {
  CatalogButtons b;
  const CatalogNode* node = tree.Selected();
  if (!node) return b;
  b.EditBtn = node->IsProduct();
  b.AktivateBtn = node->Kind == kInactiveProduct && !node->IsRoot();
  b.DeAktivateBtn = node->Kind == kActiveProduct && !node->IsRoot();
  b.DelBtn = !node->IsRoot();
  b.MoveUp = !node->IsRoot() && node->PrevSibling();
  b.MoveDown = !node->IsRoot() && node->NextSibling();
  return b;
}

}  // namespace marlevo
