#include "generator/ProductKeys.h"

#include <cstdio>
#include <map>

#include "platform/Cp1252.h"
#include "project/ShopProject.h"

namespace marlevo {
namespace {

std::string PathSegment(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '/' || c == '%' || c < 0x20 || c == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Every node below `root` in tree order, without recursion.
template <typename Visit>
void Walk(const CatalogNode& root, Visit visit) {
  std::vector<const CatalogNode*> stack;
  for (auto it = root.Children.rbegin(); it != root.Children.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const CatalogNode* n = stack.back();
    stack.pop_back();
    visit(*n);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
  }
}

// The names from the root's child down to `node`, each made by `segment`.
std::string CategoryPath(const CatalogNode& node, const char* separator, std::string (*segment)(const std::string&)) {
  std::vector<const CatalogNode*> up;
  for (const CatalogNode* n = &node; n && n->Parent; n = n->Parent) up.push_back(n);
  std::string out;
  for (auto it = up.rbegin(); it != up.rend(); ++it) out += (out.empty() ? "" : separator) + segment((*it)->Text);
  return out;
}

std::string KeyPath(const CatalogNode& node) { return CategoryPath(node, "/", PathSegment); }
std::string ShownPath(const CatalogNode& node) {
  return Cp1252ToUtf8(CategoryPath(node, " / ", [](const std::string& s) { return s; }));
}

}  // namespace

const std::string& ProductKeys::Of(const CatalogNode* node) const {
  static const std::string none;
  const auto it = keys.find(node);
  return it == keys.end() ? none : it->second;
}

ProductKeys ProductKeysOf(const CatalogNode& root) {
  // Article numbers count over the whole catalogue, switched-off products
  // too, so switching one on does not change another product's key.
  std::map<std::string, int> numbers;
  Walk(root, [&](const CatalogNode& n) {
    if (n.IsProduct() && n.Product && !Blank(n.Product->ArticleNumber)) ++numbers[n.Product->ArticleNumber];
  });
  ProductKeys result;
  std::map<std::string, const CatalogNode*> taken;
  Walk(root, [&](const CatalogNode& n) {
    if (n.Kind != kActiveProduct) return;
    // Below a switched-off product nothing is listed; products have no children.
    const std::string* art = n.Product && !Blank(n.Product->ArticleNumber) ? &n.Product->ArticleNumber : nullptr;
    std::string key = art && numbers[*art] == 1 ? "art:" + *art : "cat:" + KeyPath(n);
    auto [at, fresh] = taken.emplace(key, &n);
    if (!fresh) {
      result.clashes.push_back("The products \"" + ShownPath(*at->second) + "\" and \"" + ShownPath(n) +
                               "\" have the same name in the same category and no article number of their own: "
                               "a basket cannot tell them apart once the catalogue changes. Give them different "
                               "names or article numbers.");
      for (int i = 2;; ++i) {
        const std::string numbered = key + "#" + std::to_string(i);
        if (taken.emplace(numbered, &n).second) {
          key = numbered;
          break;
        }
      }
    }
    result.keys[&n] = key;
  });
  return result;
}

}  // namespace marlevo
