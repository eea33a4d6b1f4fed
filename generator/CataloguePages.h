// The catalogue as pages: one page per category and one detail page per
// active product, each named after its position in the tree ("home",
// "home_2_3"), each written after the pages of its whole subtree, so that
// "home.htm" is the last. Inactive products are neither listed nor counted.
#pragma once

#include <string>

#include "generator/BuildState.h"
#include "platform/Status.h"

namespace marlevo {

struct CatalogNode;

// The page name of a node: "home" for the root, else the parent's page name,
// "_" and the node's position among the listed children. "" for an inactive
// product and anything below one.
std::string PageName(const CatalogNode& node);

// Writes the pages of the subtree of `root` (normally the catalogue's root,
// named "home") and then its own page. Fails only when a snippet template
// cannot be read or info.csv cannot be written; the build must then end.
Status WriteCatalogPage(BuildState& build, const CatalogNode& root, const std::string& rootName = "home");

}  // namespace marlevo
