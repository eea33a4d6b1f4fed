#include "generator/ProductKeys.h"

#include <cstdio>
#include <map>
#include <vector>

#include <openssl/evp.h>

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

// A key path longer than this is carried on as its hash, so that a deeply
// nested catalogue's keys grow with the number of products, not with the
// square of the depth. Paths of real catalogues are far shorter and keep
// their readable form.
constexpr size_t kLongestKeyPath = 240;

// The path of a node below one whose path is `above` ("" below the root):
// the names from the root's child down, joined by "/". A longer one becomes
// "%H" and its SHA-256 in hex, which no name gives ('%' in a name is "%25").
std::string KeyPathBelow(const std::string& above, const CatalogNode& node) {
  std::string path = above.empty() ? PathSegment(node.Text) : above + "/" + PathSegment(node.Text);
  if (path.size() <= kLongestKeyPath) return path;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(path.data(), path.size(), digest, &len, EVP_sha256(), nullptr);
  std::string hashed = "%H";
  for (unsigned i = 0; i < len; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    hashed += hex;
  }
  return hashed;
}

// Every node below `root` in tree order with its key path, without
// recursion; a path is kept only while its node's subtree is walked.
template <typename Visit>
void WalkWithPaths(const CatalogNode& root, Visit visit) {
  struct Entry {
    const CatalogNode* node;
    size_t above;  // index in `paths` of the parent's path
  };
  std::vector<std::string> paths{""};
  std::vector<Entry> stack;
  for (auto it = root.Children.rbegin(); it != root.Children.rend(); ++it) stack.push_back({it->get(), 0});
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    // The paths of finished subtrees are dropped: the parent's stays last.
    paths.resize(e.above + 1);
    paths.push_back(KeyPathBelow(paths[e.above], *e.node));
    visit(*e.node, paths.back());
    const size_t mine = paths.size() - 1;
    for (auto it = e.node->Children.rbegin(); it != e.node->Children.rend(); ++it) stack.push_back({it->get(), mine});
  }
}

// The names from the root's child down to `node`, as a message shows them.
std::string ShownPath(const CatalogNode& node) {
  std::vector<const CatalogNode*> up;
  for (const CatalogNode* n = &node; n && n->Parent; n = n->Parent) up.push_back(n);
  std::string out;
  for (auto it = up.rbegin(); it != up.rend(); ++it) out += (out.empty() ? "" : " / ") + (*it)->Text;
  return Cp1252ToUtf8(out);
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
  WalkWithPaths(root, [&](const CatalogNode& n, const std::string& path) {
    if (n.Kind != kActiveProduct) return;
    // Below a switched-off product nothing is listed; products have no children.
    const std::string* art = n.Product && !Blank(n.Product->ArticleNumber) ? &n.Product->ArticleNumber : nullptr;
    std::string key = art && numbers[*art] == 1 ? "art:" + *art : "cat:" + path;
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
