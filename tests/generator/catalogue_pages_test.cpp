/*
 * Builds small catalogues in memory, lets WriteCatalogPage walk them from the root, and compares
 * the pages, price lines and messages with expected text. The fixture ties a project, a recording
 * prompter and an output context to one build state, whose template and output folders are set
 * before the walk. The test templates print values in brackets after their names, so a page shows
 * which value reached which slot. The price file and the price line are also called directly,
 * without a walk.
 */
#include "generator/CataloguePages.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "generator/PricePortal.h"
#include "generator_support.h"
#include "project/ShopProject.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::TestTemplates;

const std::string kDesign = testing::kDesignLineStart + "]\r\n";
const std::string kTrailer = "</td></tr><tr height=1></tr><tr><td bgcolor=#FFCC00>";

std::string Page(const std::string& content, const std::string& menu) {
  return kDesign + "PATH=[]\r\nCONTENT=[" + content + "]\r\nMENU=[" + menu + "]\r\n";
}
// The same link stands above the content and in the menu; only the closing tag differs, a
// paragraph in the first and a line break in the second, hence the end parameter.
std::string Back(const std::string& parent, const char* end) {
  return "<a href=\"" + parent + ".htm\"><img src=\"updir.gif\" border=0> Back</a>" + end;
}

// An inactive product gets a record as well, so the two kinds differ in Kind alone.
CatalogNode* AddProduct(ShopProject& p, CatalogNode* parent, const std::string& name, bool active = true) {
  CatalogNode* n = parent->AddChild(name, active ? kActiveProduct : kInactiveProduct);
  n->Product = p.NewProductRecord();
  return n;
}

class CataloguePagesTest : public ::testing::Test {
 protected:
  CataloguePagesTest() : out_(prompter_), build_(project_, out_) {
    testing::UseTestDesign(project_);
    fs::create_directories(dir_ / "shop");
    build_.TemplateFolder = build_.PageTemplates = TestTemplates();
    build_.OutputFolder = dir_ / "shop/";
  }
  std::string Read(const std::string& name) { return ReadFile(dir_ / ("shop/" + name)); }
  CatalogNode* Root() { return project_.TreeView1.Root(); }

  // Members are initialised in this order: out_ needs prompter_, and build_ needs project_ and
  // out_, so each must stay below what it uses.
  TempFolder dir_;
  RecordingPrompter prompter_;
  ShopProject project_;
  OutputContext out_;
  BuildState build_;
};

TEST_F(CataloguePagesTest, RootAloneGivesOneEmptyPageWithoutMenu) {
  ASSERT_TRUE(WriteCatalogPage(build_, *Root()));
  EXPECT_EQ(FileNames(dir_ / "shop"), (std::vector<std::string>{"home.htm"}));
  // The root has no parent, so its empty page carries no back link.
  EXPECT_EQ(Read("home.htm"), Page("<br><p>EMPTY %%GRAU%%\r\n", ""));
  EXPECT_EQ(build_.FormCounter, 1);
}

TEST_F(CataloguePagesTest, ListingsDetailPagesAndNamesSkipInactiveProducts) {
  // Inactive products take no number and leave no gap: A is home_1 with p1 as home_1_1 and p3 as
  // home_1_2, then P is home_2 and B is home_3.
  CatalogNode* a = Root()->AddChild("A", kCategory);
  AddProduct(project_, a, "p1");
  AddProduct(project_, a, "off", false);
  CatalogNode* p3 = AddProduct(project_, a, "p3");
  p3->Product->Price = 5;
  p3->Product->Properties.Add()->Name = "Size";
  AddProduct(project_, Root(), "X", false);
  AddProduct(project_, Root(), "P");
  CatalogNode* b = Root()->AddChild("B", kCategory);
  AddProduct(project_, b, "gone", false);

  ASSERT_TRUE(WriteCatalogPage(build_, *Root()));
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(FileNames(dir_ / "shop"), (std::vector<std::string>{"home.htm", "home_1.htm", "home_1_1.htm",
                                                                 "home_1_2.htm", "home_2.htm", "home_3.htm"}));
  EXPECT_EQ(PageName(*p3), "home_1_2");
  EXPECT_EQ(PageName(*b), "home_3");
  EXPECT_EQ(PageName(*a->Children[1]), "");

  // The root lists A, P and B: folders through folder.htm, the product through preview.htm.
  const std::string home = Read("home.htm");
  EXPECT_NE(home.find("CONTENT=[<br><p>folder(NAME=[A] LINK=[] PRICE=[%%ITEMPRICE%%] FOLDERLINK=[home_1.htm] "
                      "GELB=[#FFCC00])\r\npreview(NAME=[P] "),
            std::string::npos)
      << home;
  EXPECT_NE(home.find("ITEMLINK=[home_2.htm])\r\nfolder(NAME=[B] LINK=[] PRICE=[%%ITEMPRICE%%] "
                      "FOLDERLINK=[home_3.htm] GELB=[#FFCC00])\r\n]"),
            std::string::npos);
  EXPECT_NE(home.find("MENU=[fmenu(A home_1.htm)\r\npmenu(P home_2.htm )\r\nfmenu(B home_3.htm)\r\n" + kTrailer + "]"),
            std::string::npos);

  // A category of inactive products shows the empty text with its back link.
  EXPECT_EQ(Read("home_3.htm"), Page(Back("home", "<p>") + "EMPTY %%GRAU%%\r\n", Back("home", "<br>") + kTrailer));

  // The detail page of p3: back link, the detail snippet with its own form number.
  // Forms: A 1, p1 2 and 3, p3 4 and 5.
  const std::string detail = Read("home_1_2.htm");
  const std::string expectedStart = kDesign + "PATH=[]\r\nCONTENT=[" + Back("home_1", "<p>") +
                                    "detail(NAME=[p3] LINK=[; Size: '+document.formnr5.propnr1";
  EXPECT_EQ(detail.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(detail.find("PRICE=[5.00]"), std::string::npos);
  EXPECT_NE(detail.find("<form name=\"formnr5\">"), std::string::npos);
  // The page list puts %%PATH%% before %%CONTENT%%: the snippet's own %%PATH%% stays.
  EXPECT_NE(detail.find("PATH=[%%PATH%%])\r\n]"), std::string::npos);
  EXPECT_NE(detail.find("\r\nMENU=[" + Back("home_1", "<br>") + kTrailer + "]\r\n"), std::string::npos);
  // Each listed node takes one form number and each product's detail page another. After p3, P
  // takes 6 and 7 and B takes 8, which leaves 9 as the next free number.
  EXPECT_EQ(build_.FormCounter, 9);
}

TEST_F(CataloguePagesTest, PageNamesFollowPositionsAfterAMoveOrDeactivation) {
  CatalogNode* a = Root()->AddChild("A", kCategory);
  CatalogNode* b = Root()->AddChild("B", kCategory);
  CatalogNode* inB = AddProduct(project_, b, "x");
  // PageName is asked again after each change with no walk in between, so the names must come from
  // the current positions.
  EXPECT_EQ(PageName(*Root()), "home");
  EXPECT_EQ(PageName(*inB), "home_2_1");
  std::swap(Root()->Children[0], Root()->Children[1]);
  EXPECT_EQ(PageName(*inB), "home_1_1");
  EXPECT_EQ(PageName(*a), "home_2");
  CatalogNode* first = AddProduct(project_, Root(), "first");
  // AddProduct appended the node; the rotation brings it to the front, giving first, B, A, so B
  // moves from place 1 to 2.
  std::rotate(Root()->Children.begin(), Root()->Children.end() - 1, Root()->Children.end());
  EXPECT_EQ(PageName(*inB), "home_2_1");
  // The node keeps its place among Children but no longer counts, so B is number 1 again.
  first->Kind = kInactiveProduct;
  EXPECT_EQ(PageName(*inB), "home_1_1");
}

TEST_F(CataloguePagesTest, DeepCatalogueIsWrittenBottomUp) {
  CatalogNode* n = Root();
  std::string name = "home";
  for (int depth = 0; depth < 30; ++depth) {
    n = n->AddChild("c", kCategory);
    name += "_1";
  }
  ASSERT_TRUE(WriteCatalogPage(build_, *Root()));
  EXPECT_EQ(FileNames(dir_ / "shop").size(), 31u);
  EXPECT_TRUE(prompter_.messages.empty());
  // Cutting two characters, one _1, gives the parent's page name. A find result of 0 means the
  // page starts with this text.
  EXPECT_EQ(Read(name + ".htm").find(kDesign + "PATH=[]\r\nCONTENT=[" + Back(name.substr(0, name.size() - 2), "<p>") +
                                     "EMPTY"),
            0u);
}

// Past the longest file name nothing of a node is built: its page, its
// pictures and its line in the price list would lead nowhere. What is
// built is listed, priced and complete.
TEST_F(CataloguePagesTest, NodesBelowTheFileNameLimitAreLeftOutWhole) {
  // Without an extension, so the pictures' names fit wherever their pages' do.
  testing::WriteFile(dir_ / "p", "\xFF\xD8\xFF picture");
  CatalogNode* n = Root();
  // A page at level k has a name of 8 + 2k characters: home, two for each level, and .htm. Level
  // 123 gives 254 and level 124 gives 256, so 300 levels go well past the limit of 255.
  constexpr int kDepth = 300;
  for (int depth = 0; depth < kDepth; ++depth) {
    // The product is added before the category, so at each level its name ends in _1 and the
    // category's in _2. Counting product pages by their ending relies on this order.
    AddProduct(project_, n, "item")->Product->PreviewPicture = dir_ / "p";
    n = n->AddChild("c", kCategory);
  }
  ASSERT_TRUE(WriteCatalogPage(build_, *Root()));
  const std::vector<std::string> files = FileNames(dir_ / "shop");
  auto has = [&](const std::string& name) { return std::find(files.begin(), files.end(), name) != files.end(); };
  int pages = 0, productPages = 0;
  for (const std::string& f : files)
    if (f.ends_with(".htm")) ++pages, productPages += f.ends_with("_1.htm");
  // Keeps the loops below from passing on an almost empty folder.
  ASSERT_GT(pages, 100);
  // Every priced product has its page and its pictures; every product page is priced.
  EXPECT_EQ(build_.prices.size(), static_cast<size_t>(productPages));
  for (const PriceListEntry& e : build_.prices) {
    EXPECT_TRUE(has(e.page)) << e.page;
    // Cuts .htm and the product's own _1, then adds the picture part: home_2_1.htm leads to
    // home_2_pre1.
    EXPECT_TRUE(has(e.page.substr(0, e.page.size() - 4 - 2) + "_pre1")) << e.page;
  }
  // A node at each level has two pages (product and category) beside the root.
  const int all = 2 * kDepth + 1;
  // Nodes under a category that was itself left out are counted too, yet there is one message for
  // all of them.
  EXPECT_EQ(prompter_.Texts(),
            (std::vector<std::string>{std::to_string(all - pages) +
                                      " pages were not written, because the catalogue is nested too deeply: their "
                                      "file names would be longer than 255 characters!"}));
  // Every listing links only pages that are there.
  for (const std::string& f : files) {
    if (!f.ends_with(".htm")) continue;
    const std::string text = Read(f);
    for (const std::string key : {"ITEMLINK=[", "FOLDERLINK=["})
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        // The target runs from the key to the next closing bracket. The search then goes on behind
        // this hit, so that each link on the page is checked.
        const size_t from = at + key.size(), end = text.find(']', from);
        EXPECT_TRUE(has(text.substr(from, end - from))) << f << " links " << text.substr(from, end - from);
      }
  }
}

TEST_F(CataloguePagesTest, AnUnreadableSnippetEndsTheWalk) {
  TempFolder templates;
  // Works on a copy, so removing a snippet leaves the shared templates whole for the other tests.
  fs::copy(TestTemplates(), templates.path());
  fs::remove(templates / "previewmenu.htm");
  build_.TemplateFolder = build_.PageTemplates = templates.path();
  Root()->AddChild("A", kCategory);
  const Status st = WriteCatalogPage(build_, *Root());
  ASSERT_FALSE(st.ok());
  // Only the start is compared; the reason after the colon is left open.
  EXPECT_EQ(st.message().rfind("Cannot open file " + (templates / "previewmenu.htm") + ": ", 0), 0u) << st.message();
  EXPECT_TRUE(FileNames(dir_ / "shop").empty());
}

TEST_F(CataloguePagesTest, PriceFileLinesFollowTheWalk) {
  CatalogNode* a = Root()->AddChild("A", kCategory);
  AddProduct(project_, a, "first");
  CatalogNode* second = AddProduct(project_, a, "Say \"hi\"");
  // Quotes enclose the fields of the price file, so a quote inside a text comes out as byte 0xFF.
  // Line breaks and tags pass unchanged.
  second->Product->Description = "Line 1\r\n<b>Line \"2\"</b>";
  // The literal is split because a hex escape takes in every hex digit that follows, and e is one.
  second->Product->ShortDescription = "Gr\xF6\xDF" "e";
  second->Product->ArticleNumber = "N\"1";
  second->Product->Price = 1234.5;
  second->Product->Vat = 7;
  AddProduct(project_, Root(), "off", false);
  CatalogNode* top = AddProduct(project_, Root(), "top");
  top->Product->Price = 999999999;
  project_.PathEd = "http://shop.example/";
  build_.decimalSeparator = ',';
  // build_ gets only a pointer to this object, so it has to live until the walk is over. It is
  // closed before the file is read, since lines may still be buffered.
  PriceFile file;
  ASSERT_TRUE(file.Create(dir_ / "shop/info.csv"));
  build_.priceFile = &file;
  ASSERT_TRUE(WriteCatalogPage(build_, *Root()));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(dir_ / "shop/info.csv"),
            "\"http://shop.example/home_1_1.htm\",\"first\",\"\",\"\",\"\",\"0,00\",\"0,00\"\r\n"
            "\"http://shop.example/home_1_2.htm\",\"Say \xFFhi\xFF\",\"Line 1\r\n<b>Line \xFF" "2\xFF</b>\","
            "\"Gr\xF6\xDF" "e\",\"N\xFF" "1\",\"1234,50\",\"7,00\"\r\n"
            "\"http://shop.example/home_2.htm\",\"top\",\"\",\"\",\"\",\"999999999,00\",\"0,00\"\r\n");
}

// A disk that fills up (a file size limit here): the failed write is told
// when the file is closed.
TEST(PriceFileTest, AWriteErrorIsReported) {
  ShopProject p;
  CatalogNode* n = p.TreeView1.Root()->AddChild("n", kActiveProduct);
  n->Product = p.NewProductRecord();
  TempFolder dir;
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
  // error instead.
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. Eight bytes are
  // less than one price line.
  limited.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  PriceFile file;
  const bool created = file.Create(dir / "info.csv").ok();
  // The line is still in the buffer here, so this succeeds and the error comes out in Close.
  const bool buffered = created && file.WriteLine(*n, "home_1.htm", "", '.').ok();
  const Status closed = file.Close();
  // Limit and handler hold for the whole process, so both are restored before the first check that
  // could leave the test early or print.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(created);
  EXPECT_TRUE(buffered);
  EXPECT_EQ(closed.message(), "Cannot write file " + (dir / "info.csv") + ": File too large");
}

TEST(PriceLineTest, EmptyWebAddressGivesTheBarePageName) {
  ShopProject p;
  CatalogNode* n = p.TreeView1.Root()->AddChild("n", kActiveProduct);
  n->Product = p.NewProductRecord();
  // No slash or other prefix is added for an empty address. The line has no line end of its own,
  // while lines in the file end in a carriage return and line feed.
  EXPECT_EQ(PriceLine(*n, "home_1.htm", "", '.'), "\"home_1.htm\",\"n\",\"\",\"\",\"\",\"0.00\",\"0.00\"");
}

}  // namespace
}  // namespace marlevo
