#include "generator/ProductKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "generator/OptionCosts.h"
#include "generator_support.h"
#include "project/ShopProject.h"

namespace marlevo {
namespace {

using testing::RecordingPrompter;

CatalogNode* Product(ShopProject& p, CatalogNode* parent, const char* name, const char* art,
                     uint8_t kind = kActiveProduct) {
  CatalogNode* n = parent->AddChild(name, kind);
  n->Product = p.NewProductRecord();
  n->Product->ArticleNumber = art;
  return n;
}

// The key follows the product, not its place: an article number that is
// the catalogue's only one names it; otherwise the category path and name.
TEST(ProductKeys, ArticleNumberWhenUniqueElseCategoryPathAndName) {
  ShopProject p;
  CatalogNode* root = p.TreeView1.Root();
  CatalogNode* tea = root->AddChild("Tea", kCategory);
  CatalogNode* green = tea->AddChild("Green/Black 100%", kCategory);
  CatalogNode* unique = Product(p, tea, "Sencha", "T-1");
  CatalogNode* shared1 = Product(p, tea, "Assam", "T-2");
  CatalogNode* shared2 = Product(p, green, "Assam", "T-2");
  CatalogNode* blank = Product(p, green, "Mint", "  ");
  // A switched-off product shares T-3, so the active one is named by its place.
  CatalogNode* offShared = Product(p, root, "Rooibos", "T-3");
  Product(p, tea, "Old Rooibos", "T-3", kInactiveProduct);
  const ProductKeys k = ProductKeysOf(*root);
  EXPECT_TRUE(k.clashes.empty());
  EXPECT_EQ(k.Of(unique), "art:T-1");
  EXPECT_EQ(k.Of(shared1), "cat:Tea/Assam");
  EXPECT_EQ(k.Of(shared2), "cat:Tea/Green%2FBlack 100%25/Assam");
  EXPECT_EQ(k.Of(blank), "cat:Tea/Green%2FBlack 100%25/Mint");
  EXPECT_EQ(k.Of(offShared), "cat:Rooibos");
  EXPECT_EQ(k.Of(tea), "");
  EXPECT_EQ(k.keys.size(), 5u);

  // Inserting a product before them changes no key.
  tea->Children.insert(tea->Children.begin(), std::make_unique<CatalogNode>());
  tea->Children.front()->Text = "New";
  tea->Children.front()->Kind = kActiveProduct;
  tea->Children.front()->Parent = tea;
  tea->Children.front()->Product = p.NewProductRecord();
  const ProductKeys after = ProductKeysOf(*root);
  EXPECT_EQ(after.Of(unique), "art:T-1");
  EXPECT_EQ(after.Of(shared2), "cat:Tea/Green%2FBlack 100%25/Assam");
  EXPECT_EQ(after.Of(tea->Children.front().get()), "cat:Tea/New");
}

// Two products the catalogue cannot tell apart are named in a message and
// still get keys of their own.
TEST(ProductKeys, TwinsAreReportedAndKeptApart) {
  ShopProject p;
  CatalogNode* cups = p.TreeView1.Root()->AddChild("Cups", kCategory);
  CatalogNode* a = Product(p, cups, "Mug", "");
  CatalogNode* b = Product(p, cups, "Mug", "");
  CatalogNode* c = Product(p, cups, "Mug", "M-9");  // its own number: no twin
  const ProductKeys k = ProductKeysOf(*p.TreeView1.Root());
  ASSERT_EQ(k.clashes.size(), 1u);
  EXPECT_NE(k.clashes[0].find("\"Cups / Mug\" and \"Cups / Mug\""), std::string::npos) << k.clashes[0];
  EXPECT_EQ(k.Of(a), "cat:Cups/Mug");
  EXPECT_EQ(k.Of(b), "cat:Cups/Mug#2");
  EXPECT_EQ(k.Of(c), "art:M-9");
}

// A deeply nested catalogue: keys stay short (a long path is carried on as
// its hash), stay apart, and stay the same on a rebuild; two chains that
// differ only in one deep name give different keys.
TEST(ProductKeys, DeepPathsGiveShortDistinctStableKeys) {
  auto chain = [](ShopProject& p, const char* deepName) {
    std::vector<CatalogNode*> products;
    CatalogNode* at = p.TreeView1.Root();
    for (int level = 0; level < 3000; ++level) {
      at = at->AddChild(level == 2000 ? deepName : ("Level " + std::to_string(level)).c_str(), kCategory);
      products.push_back(Product(p, at, "Item", ""));
    }
    return products;
  };
  ShopProject p, q;
  const std::vector<CatalogNode*> mine = chain(p, "Level 2000"), other = chain(q, "Other 2000");
  const ProductKeys k = ProductKeysOf(*p.TreeView1.Root()), again = ProductKeysOf(*p.TreeView1.Root()),
                    theirs = ProductKeysOf(*q.TreeView1.Root());
  EXPECT_TRUE(k.clashes.empty());
  std::set<std::string> seen;
  for (size_t i = 0; i < mine.size(); ++i) {
    const std::string& key = k.Of(mine[i]);
    EXPECT_LE(key.size(), 300u) << i;
    EXPECT_TRUE(seen.insert(key).second) << i << " " << key;
    EXPECT_EQ(again.Of(mine[i]), key) << i;
    // The same up to the renamed level, different from it on.
    EXPECT_EQ(theirs.Of(other[i]) == key, i < 2000) << i;
  }
  EXPECT_EQ(k.Of(mine[1]), "cat:Level 0/Level 1/Item");
}

// Costs reach the pages as numbers, read by one rule whatever notation the
// trader typed; what cannot be read is named and counts as nothing.
TEST(OptionCosts, EitherNotationGivesTheSameCentsAndUnreadableCostsAreNamed) {
  RecordingPrompter prompter;
  OutputContext out(prompter);
  const std::vector<OptionEntry> options = {{"Post", "4,90"}, {"Mail", "4.90"},   {"Pickup", "0"},
                                            {"Big", "1.234,50"}, {"Odd", "1,234"}, {"Bad", "abc"}};
  const std::vector<long long> cents = OptionCents(options, "shipping kind", out);
  EXPECT_EQ(cents, (std::vector<long long>{490, 490, 0, 123450, 0, 0}));
  EXPECT_EQ(CostsJson(cents), "[4.90,4.90,0.00,1234.50,0.00,0.00]");
  EXPECT_EQ(CostsJson({}), "[]");
  EXPECT_EQ(CentsText(-5, ','), "-0,05");
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_NE(prompter.messages[0].text.find("\"1,234\" of the shipping kind \"Odd\""), std::string::npos);
  EXPECT_NE(prompter.messages[1].text.find("\"abc\" of the shipping kind \"Bad\""), std::string::npos);
  EXPECT_EQ(out.counts.failures, 2);
}

}  // namespace
}  // namespace marlevo
