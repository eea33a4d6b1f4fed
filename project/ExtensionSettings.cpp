/*
 * Looks up settings by a linear search through the stored pairs and falls back to the table of
 * known keys when a pair is absent. SetByName is the single place that adds pairs, and it replaces
 * a held key, so no key is stored twice.
 */
#include "project/ExtensionSettings.h"

#include <algorithm>

namespace marlevo {

std::span<const ExtensionKey> ExtensionKeys() { return kExtensionKeys; }

const ExtensionKey* FindExtensionKey(std::string_view key) {
  for (const ExtensionKey& k : kExtensionKeys)
    if (key == k.key) return &k;
  return nullptr;
}

std::string ExtensionSettings::Get(ExtKey key) const {
  for (const Pair& p : pairs_)
    if (p.first == key.name()) return p.second;
  return key.row().loadedDefault;
}

std::string ExtensionSettings::GetByName(std::string_view key) const {
  for (const Pair& p : pairs_)
    if (p.first == key) return p.second;
  // Only known keys have a default; Has tells a stored value from one.
  const ExtensionKey* known = FindExtensionKey(key);
  return known ? known->loadedDefault : "";
}

bool ExtensionSettings::HasByName(std::string_view key) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.first == key; });
}

void ExtensionSettings::SetByName(std::string_view key, std::string value) {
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
  // Equal defaults need no pair, as Get returns the same text without it. In the present table
  // only pictures.web differs ("0" loaded, "1" new).
  for (const ExtensionKey& k : kExtensionKeys)
    if (std::string_view(k.newDefault) != k.loadedDefault) Set(k, k.newDefault);
}

}  // namespace marlevo
