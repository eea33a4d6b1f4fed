// Settings that Marlevo adds beyond the items of the project file. They are
// kept as (key, value) texts in the file's extension group, in the order
// they were read or first set; keys Marlevo does not know are kept and
// written back unchanged. A key that a project does not hold reads as its
// default for loaded files, so an old project builds the shop it always
// built; File/New stores the defaults of a new shop. Values are
// Windows-1252 text like every project text; switches are "1" or "0".
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlevo {

// One known setting: its key, its value for a project that does not hold
// it, its value for a new shop, and what it means.
struct ExtensionKey {
  const char* key;
  const char* loadedDefault;
  const char* newDefault;
  const char* meaning;
};

// Every known key. A key is added here, with its constant in `extkey` below,
// and nowhere else.
inline constexpr ExtensionKey kExtensionKeys[] = {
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

// No key appears twice, or the second row could never be read.
consteval bool ExtensionKeysDistinct() {
  for (size_t i = 0; i < std::size(kExtensionKeys); ++i)
    for (size_t j = i + 1; j < std::size(kExtensionKeys); ++j)
      if (std::string_view(kExtensionKeys[i].key) == kExtensionKeys[j].key) return false;
  return true;
}
static_assert(ExtensionKeysDistinct(), "a key appears twice in kExtensionKeys");

// A known key, as the code names it. Made from a literal only while
// compiling, and only from one that is a key of kExtensionKeys: a misspelt
// key does not compile. Code names keys by the constants in `extkey`.
class ExtKey {
 public:
  consteval ExtKey(const char* name) : row_(Find(name)) {}
  constexpr ExtKey(const ExtensionKey& row) : row_(&row) {}

  constexpr const char* name() const { return row_->key; }
  constexpr const ExtensionKey& row() const { return *row_; }

 private:
  static consteval const ExtensionKey* Find(std::string_view name) {
    for (const ExtensionKey& k : kExtensionKeys)
      if (name == k.key) return &k;
    throw "not a key of kExtensionKeys";  // ends the compilation
  }
  const ExtensionKey* row_;
};

namespace extkey {
inline constexpr ExtKey OrdersReceiver = "orders.receiver";
inline constexpr ExtKey OrdersCopy = "orders.copy";
inline constexpr ExtKey OrdersSubject = "orders.subject";
inline constexpr ExtKey PaymentLink = "payment.link";
inline constexpr ExtKey PaymentLinkOption = "payment.link.option";
inline constexpr ExtKey PublishUrl = "publish.url";
inline constexpr ExtKey PicturesWeb = "pictures.web";
inline constexpr ExtKey ShopLanguage = "shop.language";
inline constexpr ExtKey FeedMerchant = "feed.merchant";
inline constexpr ExtKey OrdersBook = "orders.book";
inline constexpr ExtKey OrdersKey = "orders.key";
inline constexpr ExtKey InvoiceNoVat = "invoice.novat";
inline constexpr ExtKey LogoKeepSize = "logo.keepsize";
}  // namespace extkey

// Every known key (kExtensionKeys).
std::span<const ExtensionKey> ExtensionKeys();

// The known key named `key`, or null.
const ExtensionKey* FindExtensionKey(std::string_view key);

class ExtensionSettings {
 public:
  using Pair = std::pair<std::string, std::string>;

  // The stored value, or the key's default for loaded files.
  std::string Get(ExtKey key) const;
  // Get(key) == "1".
  bool GetBool(ExtKey key) const { return Get(key) == "1"; }
  // Stores `value` under `key`, in place when the key is held already.
  void Set(ExtKey key, std::string value) { SetByName(key.name(), std::move(value)); }
  void SetBool(ExtKey key, bool on) { Set(key, on ? "1" : "0"); }
  // Whether the project holds the key itself.
  bool Has(ExtKey key) const { return HasByName(key.name()); }

  // The same for a key named at run time (read from a file or typed by a
  // user), which may be unknown: an unknown key that is not stored reads "".
  std::string GetByName(std::string_view key) const;
  void SetByName(std::string_view key, std::string value);
  bool HasByName(std::string_view key) const;

  // Forgets every pair: each key reads as its default for loaded files.
  void Clear() { pairs_.clear(); }
  // Stores each known key's new-shop default where it differs from the
  // loaded default; pairs of unknown keys are dropped.
  void ApplyNewShopDefaults();

  // The pairs in file order, as the project file writes them.
  const std::vector<Pair>& Pairs() const { return pairs_; }

 private:
  std::vector<Pair> pairs_;
};

}  // namespace marlevo
