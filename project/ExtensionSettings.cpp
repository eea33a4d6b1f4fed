#include "project/ExtensionSettings.h"

#include <algorithm>

namespace marlevo {

namespace {

// key, default for loaded files, default for File/New, meaning.
constexpr ExtensionKey kKeys[] = {
    {"orders.receiver", "0", "0", "the order page posts orders to order.php on the web space"},
    {"orders.copy", "1", "1", "order.php sends the shopper a copy of the order when asked (0: never)"},
    {"orders.subject", "", "", "subject of the order mail; empty: \"Order from \" and the shop's title"},
    {"payment.link", "", "", "payment address with {amount}, {currency} and {order}"},
    {"payment.link.option", "", "", "the payment option the payment link belongs to"},
    {"publish.url", "", "", "where Publish uploads the shop: sftp://, ftps:// or ftp:// address"},
    {"pictures.web", "0", "1", "pictures are scaled for the page and stripped of metadata"},
    {"shop.language", "en", "en", "language of the shop's pages: en or de (File/New follows the user's locale)"},
    {"feed.merchant", "0", "0", "the build writes feed.xml for shopping portals"},
    {"orders.book", "0", "0", "order.php also keeps each order sealed to the order key, for fetching into the order book"},
    {"orders.key", "", "", "the order book's public key (base64); its secret key stays in the user's data folder"},
    {"invoice.novat", "0", "0", "the trader charges no VAT (small business): invoices show no VAT and say why"},
    {"logo.keepsize", "0", "0", "\"Don't change size\" is the logo picture's fitting (the stored items hold only size2)"},
};

}  // namespace

std::span<const ExtensionKey> ExtensionKeys() { return kKeys; }

const ExtensionKey* FindExtensionKey(std::string_view key) {
  for (const ExtensionKey& k : kKeys)
    if (key == k.key) return &k;
  return nullptr;
}

std::string ExtensionSettings::Get(std::string_view key) const {
  for (const Pair& p : pairs_)
    if (p.first == key) return p.second;
  const ExtensionKey* known = FindExtensionKey(key);
  return known ? known->loadedDefault : "";
}

bool ExtensionSettings::GetBool(std::string_view key) const { return Get(key) == "1"; }

bool ExtensionSettings::Has(std::string_view key) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.first == key; });
}

void ExtensionSettings::Set(std::string_view key, std::string value) {
  for (Pair& p : pairs_) {
    if (p.first == key) {
      p.second = std::move(value);
      return;
    }
  }
  pairs_.emplace_back(std::string(key), std::move(value));
}

void ExtensionSettings::ApplyNewShopDefaults() {
  pairs_.clear();
  for (const ExtensionKey& k : kKeys)
    if (std::string_view(k.newDefault) != k.loadedDefault) Set(k.key, k.newDefault);
}

}  // namespace marlevo
