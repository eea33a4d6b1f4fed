// The identity of a product across rebuilds. A page name only says where a
// product stands in the tree, and changes when a product is added above it;
// the basket, the price list (prices.js) and order.php name a product by its
// key instead: its article number when no other product of the catalogue
// has that number, else its category path and name. A basket line is this
// key plus the chosen property values.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace marlevo {

struct CatalogNode;

struct ProductKeys {
  // Every listed (active) product's key, Windows-1252 text.
  std::unordered_map<const CatalogNode*, std::string> keys;
  // One message (UTF-8) per pair of listed products that the catalogue does not
  // tell apart (the same name in the same category, and no article number
  // of their own); the later one gets a numbered key so both can be ordered.
  std::vector<std::string> clashes;

  // The key of `node`, or "" for a node that is no listed product.
  const std::string& Of(const CatalogNode* node) const;
};

// The keys of every listed product below `root`: "art:" and the article
// number, or "cat:" and the names of its categories below the root and its
// own name, joined by "/" (a "/", "%" or control character in a name
// written as %XX, so no two paths give one key).
ProductKeys ProductKeysOf(const CatalogNode& root);

}  // namespace marlevo
