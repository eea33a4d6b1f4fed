// Settings that Marlevo adds beyond the items of the project file. They are
// kept as (key, value) texts in the file's extension group, in the order
// they were read or first set; keys Marlevo does not know are kept and
// written back unchanged. A key that a project does not hold reads as its
// default for loaded files, so an old project builds the shop it always
// built; File/New stores the defaults of a new shop. Values are
// Windows-1252 text like every project text; switches are "1" or "0".
#pragma once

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

// Every known key; a key is added here and nowhere else.
std::span<const ExtensionKey> ExtensionKeys();

// The known key named `key`, or null.
const ExtensionKey* FindExtensionKey(std::string_view key);

class ExtensionSettings {
 public:
  using Pair = std::pair<std::string, std::string>;

  // The stored value, or the key's default for loaded files ("" for a key
  // that is neither stored nor known).
  std::string Get(std::string_view key) const;
  // Get(key) == "1".
  bool GetBool(std::string_view key) const;
  // Stores `value` under `key`, in place when the key is held already.
  void Set(std::string_view key, std::string value);
  void SetBool(std::string_view key, bool on) { Set(key, on ? "1" : "0"); }
  // Whether the project holds the key itself.
  bool Has(std::string_view key) const;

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
