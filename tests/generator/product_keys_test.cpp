#include "generator/ProductKeys.h"

#include <gtest/gtest.h>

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
