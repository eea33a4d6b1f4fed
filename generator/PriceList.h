// The prices the shop publishes, written beside the pages as a small script
// ("prices.js"). The basket and the order page check every line against it,
// so a basket filled before a rebuild shows and orders today's price, and a
// product that is gone or was renamed is not ordered under its old page.
#pragma once

#include <string>
#include <vector>

#include "generator/OutputContext.h"

namespace marlevo {

struct CatalogNode;
struct ReplacementList;

// One listed product: its key (ProductKeys.h), its page file, and name, article number, price and VAT
// as its item pairs give them to the pages (HTML text, Windows-1252).
struct PriceListEntry {
  std::string key;
  std::string page;
  std::string name;
  std::string articleNumber;
  std::string price;
  std::string vat;
  const CatalogNode* node = nullptr;  // the product itself, for its properties
};

// The entry of the product `node`, known by `key`, whose item pairs `items` holds.
PriceListEntry PriceListEntryOf(const std::string& key, const std::string& page, const ReplacementList& items,
                                const CatalogNode* node = nullptr);

// The script text: `window.mvPrices = {KEY: {page, name, art, price, vat}, ...};`
// in ASCII alone (other characters as \u escapes), so it reads the same
// whatever character set a web server announces for it.
std::string PriceListScript(const std::vector<PriceListEntry>& entries);

}  // namespace marlevo
