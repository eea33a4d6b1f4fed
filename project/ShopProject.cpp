/*
 * Builds and takes apart the catalogue tree, converts the logo font between points and pixels, and
 * tracks unsaved changes. Each node is owned by its parent's child list, while Parent and the
 * catalogue's selection are plain pointers that the code must keep in step with that ownership.
 * Clear, Remove and destruction all end in ReleaseSubtree.
 */
#include "project/ShopProject.h"

#include <algorithm>
#include <cmath>

namespace marlevo {

CatalogNode* CatalogNode::AddChild(std::string text, uint8_t kind) {
  auto node = std::make_unique<CatalogNode>();
  node->Text = std::move(text);
  node->Kind = kind;
  node->Parent = this;
  Children.push_back(std::move(node));
  return Children.back().get();
}

size_t CatalogNode::Index() const {
  if (!Parent) return 0;
  const auto& siblings = Parent->Children;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  // Reached only if the parent's list doesn't hold this node.
  return 0;
}

CatalogNode* CatalogNode::NextSibling() const {
  if (!Parent) return nullptr;
  const size_t i = Index();
  return i + 1 < Parent->Children.size() ? Parent->Children[i + 1].get() : nullptr;
}

CatalogNode* CatalogNode::PrevSibling() const {
  if (!Parent) return nullptr;
  const size_t i = Index();
  return i > 0 ? Parent->Children[i - 1].get() : nullptr;
}

void ReleaseSubtree(std::unique_ptr<CatalogNode> top) {
  // Iteratively, so that a deep tree cannot exhaust the stack.
  std::vector<std::unique_ptr<CatalogNode>> pending;
  if (top) pending.push_back(std::move(top));
  while (!pending.empty()) {
    std::unique_ptr<CatalogNode> node = std::move(pending.back());
    pending.pop_back();
    // Moving the children out first leaves the node with only null entries, so its destructor at
    // the end of this pass cannot recurse.
    for (auto& child : node->Children) pending.push_back(std::move(child));
  }
}

void Catalog::Release() {
  selected_ = nullptr;
  ReleaseSubtree(std::move(root_));
}

void Catalog::Clear(std::string rootName) {
  Release();
  root_ = std::make_unique<CatalogNode>();
  root_->Text = std::move(rootName);
  selected_ = root_.get();
}

void Catalog::Remove(CatalogNode* node) { ReleaseSubtree(Detach(node)); }

std::unique_ptr<CatalogNode> Catalog::Detach(CatalogNode* node) {
  if (!node || node->IsRoot()) return nullptr;
  // Walks up from the selection; meeting the node means the selection is the node itself or lies
  // below it.
  for (CatalogNode* n = selected_; n; n = n->Parent)
    if (n == node) {
      selected_ = node->Parent;
      break;
    }
  auto& siblings = node->Parent->Children;
  // Index() compares stored pointers, so the position must be found before the move empties the
  // entry.
  const auto at = siblings.begin() + static_cast<std::ptrdiff_t>(node->Index());
  std::unique_ptr<CatalogNode> detached = std::move(*at);
  siblings.erase(at);
  return detached;
}

size_t Catalog::CountNodes() const {
  size_t n = 0;
  ForEachPreOrder(root_.get(), [&](CatalogNode*) { ++n; });
  return n;
}

// Size 20 at 96 pixels per inch gives 26.67, hence -27.
int32_t LogoFont::Height() const {
  // As MulDiv(Size, PixelsPerInch, 72), rounded half away from zero.
  return -static_cast<int32_t>(std::lround(static_cast<double>(Size) * PixelsPerInch / 72.0));
}

void LogoFont::SetHeight(int32_t height) {
  const int32_t ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
  // Rounding to whole points loses precision: -27 at 96 gives 20.25, hence 20.
  Size = static_cast<int32_t>(std::lround(static_cast<double>(-height) * 72.0 / ppi));
}

ShopProject::ShopProject()
    : WindowColor(ColourSetting::FromValue(15658734)),
      MenuColor(ColourSetting::FromValue(52479)),
      LeftFrameColor(ColourSetting::FromValue(16754350)),
      BorderColor(ColourSetting::FromValue(0)),
      ContentColor(ColourSetting::FromValue(16777215)),
      LogoBorderColor(ColourSetting::FromValue(0)),
      LogoShadowColor(ColourSetting::FromValue(8421504)),
      LogoBackColor(ColourSetting::FromValue(16754350)) {}

void ShopProject::SetModified(bool modified) {
  if (modified_ == modified) return;
  // Set before the callback, so a listener calling Modified() sees the new state.
  modified_ = modified;
  if (ModifiedChanged) ModifiedChanged();
}

}  // namespace marlevo
