/*
 * Checks the placeholder and value pairs that BuildItemPairs makes for one catalogue node,
 * together with the pictures copied for it. The fixture holds one active product in a temporary
 * folder; a test changes the product or project, calls Build and looks values up by placeholder.
 * Build also copies the pictures and reports failures, so files and messages can be checked as
 * soon as it returns.
 */
#include "generator/ItemList.h"

#include "generator/FileCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "generator_support.h"
#include "project/ShopProject.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WriteFile;

// A placeholder can stand in the list more than once, so occurrence picks which one to read,
// counted from 0. The counter goes down only on a matching key: with 1, the first %%ITEMPRICE%% is
// passed over and the second returned. A missing key fails the test here, since the "" returned
// could otherwise pass for an empty value.
std::string Value(const ReplacementList& list, const std::string& key, int occurrence = 0) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list.Placeholders[i] == key && occurrence-- == 0) return list.Values[i];
  ADD_FAILURE() << key << " not in the list";
  return "";
}

class ItemListTest : public ::testing::Test {
 protected:
  ItemListTest() : out_(prompter_), build_(project_, out_) {
    fs::create_directories(dir_ / "shop");
    build_.OutputFolder = dir_ / "shop/";
    build_.PictureFolder = dir_.path();
    // The name mixes single-byte umlauts with markup to show which of them gets escaped. The
    // literal is split after \xDF because the hex escape would otherwise take in the following e.
    node_ = project_.TreeView1.Root()->AddChild("Gr\xF6\xDF" "e <b>\"x\"</b>", kActiveProduct);
    node_->Product = project_.NewProductRecord();
    product_ = node_->Product.get();
  }
  // The base and number shape the picture names: the defaults give home_1 plus the extension for
  // the detail picture and home_1_pre2 for the preview.
  ReplacementList Build(const std::string& base = "home_1", int number = 2) {
    ReplacementList items;
    BuildItemPairs(build_, *node_, product_, base, number, items);
    CopyRequestedPictures(build_);
    ReportFailedPictures(out_);
    return items;
  }
  void AddProperty(const std::string& name, const std::string& values) {
    ProductProperty* p = product_->Properties.Add();
    p->Name = name;
    p->Values = values;
  }

  // Members are constructed in this order, and out_ and build_ are made from prompter_, project_
  // and out_, so those must stay declared before them.
  TempFolder dir_;
  RecordingPrompter prompter_;
  ShopProject project_;
  OutputContext out_;
  BuildState build_;
  CatalogNode* node_;
  // Not owned: the record belongs to node_ and is valid only while the node keeps it.
  ProductRecord* product_;
};

TEST_F(ItemListTest, PairsOfAProductInTheirOrder) {
  product_->ShortDescription = "short \xE4";
  product_->ArticleNumber = "A-\xDC";
  product_->Price = 12.5;
  product_->Vat = 19;
  const ReplacementList items = Build();
  // The whole list is compared, so an added, lost or moved pair fails. %%ITEMPRICE%% is expected
  // twice.
  EXPECT_EQ(items.Placeholders,
            (std::vector<std::string>{"%%GRAU%%", "%%BLAU%%", "%%GELB%%", "%%RAND%%", "%%BKGND%%", "%%CURR%%",
                                      "%%AGBSLINK%%", "%%ITEMNAME%%", "%%ITEMNAMELINK%%", "%%ITEMARTNR%%",
                                      "%%ITEMPRICE%%", "%%ITEMVAT%%", "%%ITEMDESC%%", "%%ITEMSDESC%%",
                                      "%%ITEMPRICE%%", "%%ITEMKEY%%", "%%ITEMIMAGE%%", "%%ITEMSIMAGE%%"}));
  // Umlauts become entities, but tags and quotes pass through, so a name may carry HTML.
  EXPECT_EQ(Value(items, "%%ITEMNAME%%"), "Gr&ouml;&szlig;e <b>\"x\"</b>");
  EXPECT_EQ(Value(items, "%%ITEMNAMELINK%%"), "");
  EXPECT_EQ(Value(items, "%%ITEMARTNR%%"), "A-&Uuml;");
  EXPECT_EQ(Value(items, "%%ITEMVAT%%"), "19.00");
  // An empty description shows the short one; no properties, no table.
  EXPECT_EQ(Value(items, "%%ITEMDESC%%"), "short &auml;");
  EXPECT_EQ(Value(items, "%%ITEMSDESC%%"), "short &auml;");
  EXPECT_EQ(Value(items, "%%ITEMIMAGE%%"), "");
  EXPECT_EQ(Value(items, "%%ITEMSIMAGE%%"), "");
  // The item list has no %%PATH%% pair.
  for (const auto& p : items.Placeholders) EXPECT_NE(p, "%%PATH%%");
}

TEST_F(ItemListTest, PricesInBothSeparators) {
  struct Case {
    double price;
    char sep;
    const char* pointed;
    const char* local;
  };
  // The first price pair keeps the point whatever the separator, and the second follows
  // decimalSeparator: 5 with ',' gives "5.00" and then "5,00". The largest case shows that no
  // thousands separators appear.
  const Case cases[] = {{5, '.', "5.00", "5.00"},  {5, ',', "5.00", "5,00"},         {0, ',', "0.00", "0,00"},
                        {999999999, ',', "999999999.00", "999999999,00"}};
  for (const Case& c : cases) {
    product_->Price = c.price;
    build_.decimalSeparator = c.sep;
    const ReplacementList items = Build();
    EXPECT_EQ(Value(items, "%%ITEMPRICE%%", 0), c.pointed) << c.price << c.sep;
    EXPECT_EQ(Value(items, "%%ITEMPRICE%%", 1), c.local) << c.price << c.sep;
  }
}

TEST_F(ItemListTest, ArticleNumberEmptyIsASpace) {
  EXPECT_EQ(Value(Build(), "%%ITEMARTNR%%"), " ");
}

TEST_F(ItemListTest, PropertyTableAndLinkText) {
  product_->Description = "Long";
  product_->ShortDescription = "Short";
  // Values are split at commas; empty pieces are dropped and spaces kept. "S,,M," gives S and M, "
  // red, blue" keeps both leading spaces, and ",," leaves a select without options.
  AddProperty("Gr\xF6\xDF" "e", "S,,M,");
  AddProperty("Colour", " red, blue");
  AddProperty("None", ",,");
  build_.FormCounter = 6;
  const ReplacementList items = Build();
  // The counter is raised before it is used, so 6 gives formnr7, and one product with three
  // properties takes a single number.
  EXPECT_EQ(build_.FormCounter, 7);
  const std::string table =
      "<table>\n\r"
      "<form name=\"formnr7\">\n\r"
      "  <TR>\n\r"
      "            <td>Gr&ouml;&szlig;e:</td>\n\r"
      "            <td>\n\r"
      "            <select name=\"propnr1\">\n\r"
      "<option selected>S</option><option>M</option>            </select>\n\r"
      "    </TD>\n\r"
      "  </TR>\n\r"
      "  <TR>\n\r"
      "            <td>Colour:</td>\n\r"
      "            <td>\n\r"
      "            <select name=\"propnr2\">\n\r"
      "<option selected> red</option><option> blue</option>            </select>\n\r"
      "    </TD>\n\r"
      "  </TR>\n\r"
      "  <TR>\n\r"
      "            <td>None:</td>\n\r"
      "            <td>\n\r"
      "            <select name=\"propnr3\">\n\r"
      "            </select>\n\r"
      "    </TD>\n\r"
      "  </TR>\n\r"
      "</form>\n\r"
      "  </TABLE>\n\r";
  EXPECT_EQ(Value(items, "%%ITEMDESC%%"), "Long" + table);
  EXPECT_EQ(Value(items, "%%ITEMSDESC%%"), "Short" + table);
  // Each piece closes a single-quoted script string, adds the text of the chosen option and opens
  // the string again, so the form and select names must match those in the table.
  EXPECT_EQ(Value(items, "%%ITEMNAMELINK%%"),
            "; Gr&ouml;&szlig;e: '+document.formnr7.propnr1.options[document.formnr7.propnr1.selectedIndex].text+'"
            "; Colour: '+document.formnr7.propnr2.options[document.formnr7.propnr2.selectedIndex].text+'"
            "; None: '+document.formnr7.propnr3.options[document.formnr7.propnr3.selectedIndex].text+'");
}

TEST_F(ItemListTest, PicturesAreCopiedToComputedNamesWithTheirTags) {
  fs::create_directories(dir_ / "pics");
  // The literal is split because B is a hex digit and would join the \xFF escape.
  WriteFile(dir_ / "pics/big.jpeg", "\xFF\xD8\xFF""BIG");
  WriteFile(dir_ / "pics/small", "GIF89a""SMALL");
  product_->DetailPicture = "pics\\big.jpeg";  // relative, with a stored separator
  product_->PreviewPicture = dir_ / "pics/small";  // absolute, no extension
  struct Case {
    GraphicSize choice;
    const char* detail;
    const char* preview;
  };
  project_.DetailEd = 250;
  project_.VorschauEd = 120;
  const Case cases[] = {
      {setbreitCheck, "<img src=\"home_1.jpeg\" border=0 width=250>", "<img src=\"home_1_pre2\" border=0 width=120>"},
      {sethochCheck, "<img src=\"home_1.jpeg\" border=0 height=250>", "<img src=\"home_1_pre2\" border=0 height=120>"},
      {setnotCheck, "<img src=\"home_1.jpeg\" border=0>", "<img src=\"home_1_pre2\" border=0>"},
  };
  // Each round writes to the same two names, so the folder holds just two files after three
  // builds.
  for (const Case& c : cases) {
    project_.GraphicSizeChoice = c.choice;
    const ReplacementList items = Build();
    EXPECT_EQ(Value(items, "%%ITEMIMAGE%%"), c.detail);
    EXPECT_EQ(Value(items, "%%ITEMSIMAGE%%"), c.preview);
  }
  EXPECT_EQ(FileNames(dir_ / "shop"), (std::vector<std::string>{"home_1.jpeg", "home_1_pre2"}));
  EXPECT_EQ(ReadFile(dir_ / "shop/home_1.jpeg"), "\xFF\xD8\xFF""BIG");
  EXPECT_EQ(ReadFile(dir_ / "shop/home_1_pre2"), "GIF89a""SMALL");
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(ItemListTest, AMissingPictureIsReportedAndItsTagStays) {
  product_->DetailPicture = "nowhere.gif";
  const ReplacementList items = Build("home_3_1", 0);
  // No size or size choice is set here, so the width of 250 comes from the project's defaults.
  EXPECT_EQ(Value(items, "%%ITEMIMAGE%%"), "<img src=\"home_3_1.gif\" border=0 width=250>");
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text.rfind("Could not copy file! The picture ", 0), 0u);
  EXPECT_NE(prompter_.messages[0].text.find("nowhere.gif (missing) is not in the shop."), std::string::npos);
}

TEST_F(ItemListTest, ACategoryGetsOnlyTheNamePairs) {
  CatalogNode* category = project_.TreeView1.Root()->AddChild("K\xFC" "che", kCategory);
  ReplacementList items;
  BuildItemPairs(build_, *category, nullptr, "home", 1, items);
  // Seven design pairs come first, which puts the name pairs at 7 and 8. The null product adds no
  // others.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items.Placeholders[7], "%%ITEMNAME%%");
  EXPECT_EQ(items.Values[7], "K&uuml;che");
  EXPECT_EQ(items.Placeholders[8], "%%ITEMNAMELINK%%");
  EXPECT_EQ(items.Values[8], "");
  EXPECT_EQ(build_.FormCounter, 1);
}

}  // namespace
}  // namespace marlevo
