#include "project/ExtensionSettings.h"

#include <gtest/gtest.h>

#include <regex>

namespace marlevo {
namespace {

// Keys are lower case with dots, as the project file stores them.
TEST(ExtensionSettings, EveryKeyOfTheTableIsLowerCaseWithDots) {
  const std::regex form("[a-z]+(\\.[a-z]+)+");
  for (const ExtensionKey& k : ExtensionKeys()) {
    EXPECT_TRUE(std::regex_match(k.key, form)) << k.key;
    EXPECT_EQ(FindExtensionKey(k.key), &k) << k.key;
  }
  EXPECT_EQ(FindExtensionKey("publish"), nullptr);
  EXPECT_EQ(FindExtensionKey("publish.url.x"), nullptr);
}

// A typed key and the same key named at run time read and write one pair;
// a key named at run time that is not known reads "" until it is stored.
TEST(ExtensionSettings, TypedAndNamedAccessShareThePairs) {
  ExtensionSettings s;
  EXPECT_EQ(s.Get(extkey::ShopLanguage), "en");
  EXPECT_EQ(s.GetByName("shop.language"), "en");
  EXPECT_FALSE(s.Has(extkey::ShopLanguage));
  s.SetByName("shop.language", "de");
  EXPECT_EQ(s.Get(extkey::ShopLanguage), "de");
  s.SetBool(extkey::PicturesWeb, true);
  EXPECT_EQ(s.GetByName("pictures.web"), "1");
  EXPECT_EQ(s.GetByName("zz.unknown"), "");
  s.SetByName("zz.unknown", "kept");
  EXPECT_TRUE(s.HasByName("zz.unknown"));
  const std::vector<ExtensionSettings::Pair> expected = {
      {"shop.language", "de"}, {"pictures.web", "1"}, {"zz.unknown", "kept"}};
  EXPECT_EQ(s.Pairs(), expected);
}

}  // namespace
}  // namespace marlevo
