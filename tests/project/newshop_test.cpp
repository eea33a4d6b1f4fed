/*
 * Checks how a project is filled at program start and by File/New. Both read sample texts and a
 * logo from a template folder, take the output folders and the shop language from the given paths
 * and call back once to render the logo. Start-up leaves the order lists empty, while File/New
 * fills them and resets nearly everything a user may have changed. The fixture builds a small
 * template folder without a logo, and the last tests cover the catalogue tree on its own.
 */
#include "project/NewShop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace marlevo {
namespace {

class NewShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-newshop-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    paths_.programFolder = root_ + "/";
    // The template folder ends in a slash because file names are appended directly. The output
    // folders have none and are not created here; the tests look only at their text.
    paths_.templateFolder = root_ + "/template/";
    paths_.shopFolder = root_ + "/output/shop1";
    paths_.newFilesFolder = root_ + "/output/newfiles1";
    fs::create_directories(paths_.templateFolder);
    Write("willkommen.htm", "<h1>Welcome</h1>\r\nline two\r\n");
    // Mixes an LF and a bare CR on purpose, to show that both are converted.
    Write("kontakt.htm", "Mail: %%EMAIL%%\nUnix line\rMac line");
    Write("agbs.htm", "Conditions");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode writes the line ends exactly as given, which the conversion checks depend on.
    std::ofstream(paths_.templateFolder + name, std::ios::binary) << text;
  }

  std::string root_;
  ProgramPaths paths_;
};

TEST_F(NewShopTest, StartupStateLoadsTextsAndPictureAndLeavesTheRestAsLaidOut) {
  ShopProject p;
  int renders = 0;
  // The callback counts its calls and looks at Loading at that moment: rendering has to come after
  // loading has been switched off.
  ApplyStartupState(p, paths_, [&](ShopProject& q) {
    ++renders;
    EXPECT_FALSE(q.Loading);
  });
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(p.DirectoryEdit1, paths_.shopFolder);
  EXPECT_EQ(p.DirectoryEdit2, paths_.newFilesFolder);
  EXPECT_EQ(p.Memo1, "<h1>Welcome</h1>\r\nline two");
  // Line ends of each style become CR LF. A line break at the very end is dropped, as Memo1 shows:
  // its file ended in one.
  EXPECT_EQ(p.Memo2, "Mail: %%EMAIL%%\r\nUnix line\r\nMac line");
  EXPECT_EQ(p.Memo3, "Conditions");
  // No logo.jpg in this template folder: the empty 80 x 33 true-colour picture.
  ASSERT_TRUE(p.LogoPicture.Valid());
  EXPECT_EQ(p.LogoPicture.Width(), 80);
  EXPECT_EQ(p.LogoPicture.Height(), 33);
  EXPECT_EQ(p.LogoPicture.BitsPerPixel(), 24);
  // What only File/New fills is empty at start.
  EXPECT_TRUE(p.ordership.empty());
  EXPECT_TRUE(p.orderpay.empty());
  EXPECT_TRUE(p.cards.empty());
  EXPECT_TRUE(p.orderhint.empty());
  EXPECT_TRUE(p.VatId.empty());
  EXPECT_FALSE(p.UseAGBSCheck);
  EXPECT_TRUE(p.PathEd.empty());
  // The fixture sets no language, and start-up then names the root "Produkte", whereas File/New
  // below names it "Products".
  EXPECT_EQ(p.TreeView1.Root()->Text, "Produkte");
  EXPECT_EQ(p.TreeView1.Selected(), p.TreeView1.Root());
  EXPECT_TRUE(p.SavedFileName.empty());
  // Layout values that equal the defaults.
  EXPECT_EQ(p.CaptionEd, "Online-Shop");
  EXPECT_EQ(p.MenuColor.html, "#FFCC00");
  // 8421504 is hexadecimal 808080, a middle grey, so the byte order makes no difference here.
  EXPECT_EQ(p.LogoShadowColor.value, 8421504u);
  EXPECT_EQ(p.Font.Name, "Arial Black");
  EXPECT_EQ(p.Font.Height(), -27);
  EXPECT_TRUE(p.size3);
}

TEST_F(NewShopTest, FileNewSetsEveryDefaultAndKeepsAddressAndConditionsChoice) {
  ShopProject p;
  // The render callback may be empty; nothing is called then.
  ApplyStartupState(p, paths_, nullptr);
  // A project the user has worked on.
  p.PathEd = "https://shop.example.com/";
  // This choice and the address above must survive File/New. The values changed below must not.
  p.UseAGBSCheck = true;
  p.CaptionEd = "Changed";
  p.WindowColor.SetValue(0x123456);
  p.RandEd = 33;
  p.size1 = true;
  p.size3 = false;
  p.GraphicSizeChoice = setnotCheck;
  p.Font.Name = "Serif";
  p.Font.Style = LogoFont::kBold;
  p.SavedFileName = "/home/u/old.shp";
  p.Extensions.SetByName("zz.from.elsewhere", "x");
  // Its new-shop default is true, so only a real reset can turn it back on.
  p.Extensions.SetBool("pictures.web", false);
  CatalogNode* cat = p.TreeView1.Root()->AddChild("Tea", kCategory);
  CatalogNode* prod = cat->AddChild("Green", kActiveProduct);
  prod->Product = p.NewProductRecord();
  prod->Product->Properties.Add()->Name = "Size";
  // The selection points deep into the tree that File/New throws away, so it has to be moved to
  // the new root.
  p.TreeView1.Select(prod);

  int renders = 0;
  ApplyFileNew(p, paths_, [&](ShopProject& q) {
    ++renders;
    EXPECT_FALSE(q.Loading) << "the logo is rendered once Loading is off";
  });
  EXPECT_EQ(renders, 1);
  EXPECT_FALSE(p.Loading);

  EXPECT_EQ(p.PathEd, "https://shop.example.com/");
  EXPECT_TRUE(p.UseAGBSCheck);
  EXPECT_EQ(p.CaptionEd, "Online-Shop");
  EXPECT_EQ(p.SloganEd, "<b>Online shop</b> - Here you'll find anything you need");
  // 15658734 is hexadecimal EEEEEE, matching the text checked next.
  EXPECT_EQ(p.WindowColor.value, 15658734u);
  EXPECT_EQ(p.WindowColor.html, "#EEEEEE");
  EXPECT_EQ(p.LeftFrameColor.html, "#AEA6FF");
  EXPECT_EQ(p.RandEd, 0);
  EXPECT_EQ(p.RandREd, 200);
  EXPECT_TRUE(p.size3);
  EXPECT_FALSE(p.size1);
  EXPECT_EQ(p.GraphicSizeChoice, setbreitCheck);
  EXPECT_EQ(p.Font.Name, "Arial Black");
  EXPECT_EQ(p.Font.Style, 0);
  // File/New fills in a sample number, while start-up left the field empty.
  EXPECT_EQ(p.VatId, kSampleVatId);
  EXPECT_EQ(p.cards, "VISA\r\nAmerican Express\r\nMaster card");
  // The sentence has 61 characters and CR LF adds two, so this compares exactly the first line.
  EXPECT_EQ(p.orderhint.substr(0, 63), "Usually you will get the ordered items within 3 working days.\r\n");
  EXPECT_EQ(p.Memo1, "<h1>Welcome</h1>\r\nline two");
  EXPECT_EQ(p.DetailEd, 250);
  EXPECT_EQ(p.VorschauEd, 120);
  EXPECT_EQ(p.WaehrED, "USD");
  // Without a file name the new project can no longer be taken for the old file.
  EXPECT_TRUE(p.SavedFileName.empty());
  // Extension settings: every key at its new-shop default, nothing else kept.
  for (const ExtensionKey& k : ExtensionKeys()) EXPECT_EQ(p.Extensions.Get(k), k.newDefault) << k.key;
  // It was switched off above, so this shows a reset and not merely a default that was never
  // touched.
  EXPECT_TRUE(p.Extensions.GetBool("pictures.web"));
  EXPECT_FALSE(p.Extensions.HasByName("zz.from.elsewhere"));

  // The catalogue is a lone root "Products", selected.
  EXPECT_EQ(p.TreeView1.Root()->Text, "Products");
  EXPECT_TRUE(p.TreeView1.Root()->Children.empty());
  EXPECT_EQ(p.TreeView1.Selected(), p.TreeView1.Root());
  // The property list went away with the old products, so nothing may still point to one of its
  // entries.
  EXPECT_EQ(p.CurrentProperty, nullptr);

  // Costs are kept as text, so they are compared as strings.
  const std::vector<std::pair<std::string, std::string>> shipping = {{"With postal mail", "5"},
                                                                     {"With eMail", "0"}};
  ASSERT_EQ(p.ordership.size(), shipping.size());
  for (size_t i = 0; i < shipping.size(); ++i) {
    EXPECT_EQ(p.ordership[i].Name, shipping[i].first);
    EXPECT_EQ(p.ordership[i].Cost, shipping[i].second);
  }
  const char* costs[] = {"0", "4", "0", "0", "0", "0", "0"};
  // Stops here if the count is wrong, since the lines below index up to 6.
  ASSERT_EQ(p.orderpay.size(), 7u);
  EXPECT_EQ(p.orderpay[0].Name, "I pay on bill");
  EXPECT_EQ(p.orderpay[1].Name, "I pay cash on delivery");
  EXPECT_EQ(p.orderpay[4].Name, "I have transferred the money (name at intended purpose):");
  EXPECT_EQ(p.orderpay[6].Name, "I will send a check");
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(p.orderpay[i].Cost, costs[i]) << i;
}

TEST_F(NewShopTest, OutputFoldersAreKeptAsProjectText) {
  // A program folder with a non-ASCII name: the model holds Windows-1252.
  paths_.shopFolder = "/home/j\xC3\xBCrgen/output/shop1";
  ShopProject p;
  ApplyFileNew(p, paths_, nullptr);
  // The two UTF-8 bytes C3 BC become the single byte FC. The folder need not exist, because only
  // its name is used.
  EXPECT_EQ(p.DirectoryEdit1, "/home/j\xFCrgen/output/shop1");
  ApplyStartupState(p, paths_, nullptr);
  EXPECT_EQ(p.DirectoryEdit1, "/home/j\xFCrgen/output/shop1");
}

TEST_F(NewShopTest, ShopLanguageOfANewShopFollowsThePaths) {
  // language handed over -> shop.language after File/New and after start-up
  const std::pair<const char*, const char*> cases[] = {{"de", "de"}, {"en", "en"}, {"fr", "en"}, {"", "en"}};
  // Only "de" and "en" are taken as they are; "fr" and an empty language both end up as "en".
  for (const auto& [given, expected] : cases) {
    paths_.shopLanguage = given;
    ShopProject p;
    p.Extensions.Set("shop.language", "xx");  // whatever the shop before held
    ApplyFileNew(p, paths_, nullptr);
    EXPECT_EQ(p.Extensions.Get("shop.language"), expected) << given;
    // File/New keeps the other new-shop defaults beside it.
    EXPECT_TRUE(p.Extensions.GetBool("pictures.web")) << given;
    // A separate project, so that start-up cannot profit from the language File/New has just
    // stored.
    ShopProject q;
    ApplyStartupState(q, paths_, nullptr);
    EXPECT_EQ(q.Extensions.Get("shop.language"), expected) << given;
  }
}

TEST_F(NewShopTest, SampleTextsAndTheRootNameFollowTheShopsLanguage) {
  // German sample texts have the prefix de_ before the usual file name; without such a file the
  // plain name is read.
  Write("de_willkommen.htm", "<h1>Willkommen</h1>");
  Write("de_agbs.htm", "AGB");  // no German contact text: the English one stands in
  const struct {
    const char* language;
    const char* root;
    const char* welcome;
    const char* contact;
    const char* logo;
    const char* firstShipping;
  } cases[] = {
      {"de", "Produkte", "<h1>Willkommen</h1>", "Mail: %%EMAIL%%\r\nUnix line\r\nMac line", "Mein Onlineshop", "Mit der Post"},
      {"en", "Products", "<h1>Welcome</h1>\r\nline two", "Mail: %%EMAIL%%\r\nUnix line\r\nMac line", "My online shop",
       "With postal mail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    paths_.shopLanguage = c.language;
    ShopProject p;
    ApplyStartupState(p, paths_, nullptr);
    // Start-up is checked by the stored root name, File/New by the text of the root node itself.
    EXPECT_EQ(p.CatalogRootName, c.root);
    EXPECT_EQ(p.Memo1, c.welcome);  // the start-up texts too
    ApplyFileNew(p, paths_, nullptr);
    EXPECT_EQ(p.TreeView1.Root()->Text, c.root);
    EXPECT_EQ(p.Memo1, c.welcome);
    EXPECT_EQ(p.Memo2, c.contact);
    EXPECT_EQ(p.LogoText, c.logo);
    ASSERT_FALSE(p.ordership.empty());
    EXPECT_EQ(p.ordership[0].Name, c.firstShipping);
    // Only the names are translated; the costs are the same in both languages.
    EXPECT_EQ(p.ordership[0].Cost, "5");
    EXPECT_EQ(p.orderpay.size(), 7u);
    EXPECT_EQ(p.orderpay[1].Cost, "4");
  }
  // The German texts are Windows-1252, as every project text.
  EXPECT_EQ(DefaultPaymentOptions("de")[4].Name, "Ich habe das Geld \xFC" "berwiesen (Name im Verwendungszweck):");
}

TEST_F(NewShopTest, MissingTemplateTextIsEmptyAndTheRestIsStillSet) {
  fs::remove(paths_.templateFolder + "kontakt.htm");
  ShopProject p;
  // The old text must be replaced by an empty one, not left standing when the file cannot be read.
  p.Memo2 = "old contact text";
  ApplyFileNew(p, paths_, nullptr);
  EXPECT_EQ(p.Memo2, "");
  EXPECT_EQ(p.Memo1, "<h1>Welcome</h1>\r\nline two");
  EXPECT_EQ(p.Memo3, "Conditions");
  EXPECT_TRUE(p.LogoPicture.Valid());
  EXPECT_EQ(p.ordership.size(), 2u);

  // A template folder that is gone altogether: still every setting and a picture.
  fs::remove_all(paths_.templateFolder);
  ShopProject q;
  ApplyStartupState(q, paths_, nullptr);
  EXPECT_TRUE(q.Memo1.empty());
  // Without the folder there is no logo to read, so the empty 80 pixel wide picture takes its
  // place.
  EXPECT_EQ(q.LogoPicture.Width(), 80);
  EXPECT_EQ(q.DirectoryEdit1, paths_.shopFolder);
}

TEST(Catalog, IconsAndRemovalOfASubtree) {
  Catalog tree;
  CatalogNode* root = tree.Root();
  CatalogNode* cat = root->AddChild("Tea", kCategory);
  CatalogNode* active = cat->AddChild("Green", kActiveProduct);
  CatalogNode* inactive = cat->AddChild("Black", kInactiveProduct);
  // Each node has one icon for its normal and one for its selected state. The root uses 0 for
  // both, while an inactive product changes from 4 to 5.
  EXPECT_EQ(root->ImageIndex(), 0);
  EXPECT_EQ(root->SelectedIndex(), 0);
  EXPECT_EQ(cat->SelectedIndex(), 2);
  EXPECT_EQ(active->SelectedIndex(), 3);
  EXPECT_EQ(inactive->ImageIndex(), 4);
  EXPECT_EQ(inactive->SelectedIndex(), 5);
  EXPECT_EQ(active->NextSibling(), inactive);
  EXPECT_EQ(inactive->PrevSibling(), active);
  EXPECT_EQ(inactive->Index(), 1u);

  tree.Select(inactive);
  // Removes Tea with both products.
  tree.Remove(cat);  // the selection was inside: it moves to the parent
  EXPECT_EQ(tree.Selected(), root);
  EXPECT_EQ(tree.CountNodes(), 0u);
  // Removing the root has no effect, so a tree is never without one.
  tree.Remove(root);  // the root stays
  EXPECT_EQ(tree.Root(), root);
}

TEST(Catalog, ADeepTreeIsReleasedWithoutRecursion) {
  Catalog tree;
  CatalogNode* n = tree.Root();
  // Makes a single chain 200000 levels deep, each node the only child of the one before.
  for (int i = 0; i < 200000; ++i) n = n->AddChild("c", kCategory);
  // Destructors that called each other level by level would exhaust the stack at this depth, so
  // nodes have to be released in a loop.
  tree.Clear("Products");
  EXPECT_EQ(tree.CountNodes(), 0u);
}

}  // namespace
}  // namespace marlevo
