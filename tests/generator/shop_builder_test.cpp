#include "generator/ShopBuilder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "generator_support.h"
#include "imagelib/ImageRecord.h"
#include "platform/FileTimes.h"
#include "project/ShopProject.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::RecordingOpener;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::TestTemplates;
using testing::WriteFile;

const std::string kDesignNoLink = testing::kDesignLineStart;
const std::string kLink = " class=\"MENU\">General trading conditions</a><br>";

class ShopBuilderTest : public ::testing::Test {
 protected:
  ShopBuilderTest() : ctx_(prompter_) {
    testing::UseTestDesign(project_);
    project_.AutoShowCheck = false;
    project_.kreditcheck = project_.bankcheck = false;
    project_.DirectoryEdit1 = dir_ / "out/shop";
    project_.DirectoryEdit2 = dir_ / "out/new";
    newdib(project_.LogoImage, 8, 4, 24, nullptr, 0);
    ctx_.templateFolder = TestTemplates();
    ctx_.opener = &opener_;
    ctx_.projectFolder = dir_.path();
  }
  ShopBuildResult Run() { return CreateShopBtnClick(project_, ctx_); }
  std::string Shop(const std::string& name) { return ReadFile(dir_ / ("out/shop/" + name)); }
  // The modification time of a file of the shop, in seconds.
  time_t Mtime(const std::string& name) {
    FileTimes got;
    EXPECT_TRUE(GetFileTimes(dir_ / ("out/shop/" + name), got)) << name;
    return got.modification.tv_sec;
  }
  CatalogNode* AddProduct(CatalogNode* parent, const std::string& name, const std::string& detail = "") {
    CatalogNode* n = parent->AddChild(name, kActiveProduct);
    n->Product = project_.NewProductRecord();
    n->Product->DetailPicture = detail;
    return n;
  }
  // A copy of the test templates that the test may change.
  std::string OwnTemplates() {
    const std::string t = dir_ / "templates/";
    fs::copy(TestTemplates(), t);
    ctx_.templateFolder = t;
    return t;
  }

  TempFolder dir_;
  RecordingPrompter prompter_;
  RecordingOpener opener_;
  ShopProject project_;
  ShopBuildContext ctx_;
};

TEST_F(ShopBuilderTest, OrderPagesGetEveryPairInOrder) {
  project_.UseAGBSCheck = true;
  project_.PathEd = "http://s.example";
  project_.orderhint = "Hint 1\r\nHint 2";
  project_.ordermail = "o@x";
  project_.orderpay = {{"Bill", "0"}, {"I pay with credit card", "4,90"}, {"I pay with direct debit", "0"}};
  project_.ordership = {{"Post", "5"}};
  project_.NewsCheck = project_.kreditcheck = project_.bankcheck = true;
  project_.cards = "VISA\r\nAmex";
  ctx_.decimalSeparator = ',';
  const ShopBuildResult r = Run();
  ASSERT_TRUE(r.completed);
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(project_.PathEd, "http://s.example/");
  const std::string wrapped = kDesignNoLink + "<a href=\"http://s.example/agbs.htm\"" + kLink +
                              "]\r\nPATH=[http://s.example/]\r\nCONTENT=[%s]\r\nMENU=[]\r\n";
  auto wrap = [&](const std::string& content) {
    std::string w = wrapped;
    return w.replace(w.find("%s"), 2, content);
  };
  const std::string body =
      "HINTS=[Hint 1<BR>Hint 2<BR>]\r\n"
      "OEMAIL=[o@x]\r\n"
      // Costs as numbers for the script; the choices in the English notation.
      "ZK=[[0.00,4.90,0.00]]\r\n"
      "PAYMENT=[<option selected>Bill (0.00 EUR)</option><option>I pay with credit card (4.90 EUR)</option>"
      "<option>I pay with direct debit (0.00 EUR)</option>]\r\n"
      "SIZE2=[3]\r\n"
      "VK=[[5.00]]\r\n"
      "SHIPING=[<option selected>Post (5.00 EUR)</option>]\r\n"
      "SIZE1=[1]\r\n"
      // Text that a pair inserts is searched by the pairs behind it.
      "NEWS=[news(SIZE1=1 CURR=EUR CARDS=<option selected>VISA</option><option>Amex</option>)\r\n]\r\n"
      "CARDS=[<option selected>VISA</option><option>Amex</option>]\r\n"
      "SIZE3=[2]\r\n"
      "CARDINFOS=[cards(SIZE3=2 SIZE2=3)\r\n]\r\n"
      "BANK=[bank(ADD=,cardname,cardkind,cardnumber,cardcode,carddate,bank,konto,blz,newsletter CARDINFOS=cards(SIZE3=2 SIZE2=3)\r\n)\r\n]\r\n"
      "ADDFIELDS=[,cardname,cardkind,cardnumber,cardcode,carddate,bank,konto,blz,newsletter]\r\n"
      "BESTOK=[" + wrap("ok(GRAU=%%GRAU%% PATH=http://s.example/)\r\n") + "]\r\n"
      "BESTNOTOK=[" + wrap("notok\r\n") + "]\r\n"
      "BESTBADEMAIL=[" + wrap("bad\r\nemail\r\n") + "]\r\n";
  const std::string head = kDesignNoLink + "<a href=\"agbs.htm\"" + kLink + "]\r\n";
  EXPECT_EQ(Shop("bestellen.htm"), head + "PAGE=bestellen\r\n" + body);
  EXPECT_EQ(Shop("warenkorb.htm"), head + "PAGE=warenkorb\r\n" + body);
}

// The search files name the shop by an ASCII address: the path's other
// letters percent-encoded, an international host refused with a message;
// a shop in a folder gets no robots.txt, which crawlers read at the root only.
TEST_F(ShopBuilderTest, SearchFilesCarryEncodedAddressesAndRobotsOnlyAtTheRoot) {
  project_.PathEd = "https://shop.example/n\xF6rd";
  ASSERT_TRUE(Run().completed);
  EXPECT_TRUE(prompter_.messages.empty());
  const std::string map = Shop("sitemap.xml");
  EXPECT_NE(map.find("<loc>https://shop.example/n%C3%B6rd/home.htm</loc>"), std::string::npos) << map;
  EXPECT_FALSE(fs::exists(dir_ / "out/shop/robots.txt"));

  fs::remove_all(dir_ / "out/shop");
  project_.PathEd = "https://shop.example/";
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("robots.txt").substr(0, 38), "User-agent: *\nDisallow: /warenkorb.htm");

  fs::remove_all(dir_ / "out/shop");
  project_.PathEd = "https://gr\xFCn.example/";
  ASSERT_TRUE(Run().completed);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].text.find("xn--"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "out/shop/sitemap.xml"));
}

// The shop's .htaccess sets UTF-8; one the trader put there stays as it is.
TEST_F(ShopBuilderTest, CharsetFileIsWrittenButAForeignOneIsKept) {
  ASSERT_TRUE(Run().completed);
  EXPECT_NE(Shop(".htaccess").find("\nAddDefaultCharset UTF-8\n"), std::string::npos);
  ASSERT_TRUE(Run().completed);  // our own is rewritten without a word
  EXPECT_TRUE(prompter_.messages.empty());
  WriteFile(dir_ / "out/shop/.htaccess", "AddDefaultCharset ISO-8859-1\n");
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop(".htaccess"), "AddDefaultCharset ISO-8859-1\n");
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].text.find("AddDefaultCharset UTF-8"), std::string::npos);
}

// Card and bank blocks are asked for only where a payment option uses them.
TEST_F(ShopBuilderTest, CardAndBankBlocksOnlyWithTheirPaymentOption) {
  project_.kreditcheck = project_.bankcheck = true;
  project_.cards = "VISA";
  project_.orderpay = {{"Bill", "0"}, {"I pay with credit card", "0"}};
  ASSERT_TRUE(Run().completed);
  std::string page = Shop("bestellen.htm");
  EXPECT_NE(page.find("CARDINFOS=[cards("), std::string::npos) << page;
  EXPECT_NE(page.find("\r\nBANK=[]\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("ADDFIELDS=[,cardname,cardkind,cardnumber,cardcode,carddate]"), std::string::npos) << page;
  project_.orderpay = {{"Bill", "0"}, {"Lastschrift", "0"}};
  ASSERT_TRUE(Run().completed);
  page = Shop("bestellen.htm");
  EXPECT_NE(page.find("\r\nCARDINFOS=[]\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("BANK=[bank("), std::string::npos) << page;
  EXPECT_NE(page.find("ADDFIELDS=[,bank,konto,blz]"), std::string::npos) << page;
}

TEST_F(ShopBuilderTest, OrderPagesWithoutOptionsOrExtras) {
  ASSERT_TRUE(Run().completed);
  const std::string page = Shop("bestellen.htm");
  for (const char* expected :
       {"\r\nHINTS=[]\r\n", "\r\nZK=[[]]\r\n", "\r\nPAYMENT=[]\r\n", "\r\nSIZE2=[0]\r\n", "\r\nVK=[[]]\r\n",
        "\r\nNEWS=[]\r\n", "\r\nCARDS=[%%CARDS%%]\r\n", "\r\nSIZE3=[%%SIZE3%%]\r\n", "\r\nCARDINFOS=[]\r\n",
        "\r\nBANK=[]\r\n", "\r\nADDFIELDS=[]\r\n", "AGBSLINK=[]\r\n"})
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
}

TEST_F(ShopBuilderTest, FramePagesAndTheirPairs) {
  project_.CaptionEd = "T\xE4";
  project_.DescEd = "D";
  project_.KeyEd = "K";
  project_.SloganEd = "<b>S</b>";
  project_.Memo1 = "Welcome %%GRAU%%\r\nline 2";
  project_.Memo2 = "%%EMAIL%% %%WEBSITE%% %%TEL%% %%FAX%% %%FIRMA%% %%STRASSE%% %%PLZORT%% %%UID%% %%PATH%%";
  project_.Memo3 = "Conditions";
  project_.mailed = "m";
  project_.webed = "w";
  project_.teled = "t";
  project_.faxed = "f";
  project_.comped = "c";
  project_.stred = "s";
  project_.plzorted = "p";
  project_.VatId = "V";
  project_.PathEd = "http://x/";
  project_.UseAGBSCheck = true;
  ASSERT_TRUE(Run().completed);
  // Pages are written in UTF-8; the project keeps its Windows-1252 text.
  EXPECT_EQ(Shop("index.htm"), "TITLE=[T\xC3\xA4]\r\nDESC=[D]\r\nKEYS=[K] GRAU=[%%GRAU%%]\r\n");
  EXPECT_EQ(project_.CaptionEd, "T\xE4");
  const std::string pathLink = kDesignNoLink + "<a href=\"%%PATH%%agbs.htm\"" + kLink + "]\r\n";
  EXPECT_EQ(Shop("caption.htm"), pathLink + "SLOGAN=[<b>S</b>] PATH=[%%PATH%%]\r\n");
  const std::string link = kDesignNoLink + "<a href=\"agbs.htm\"" + kLink + "]\r\nPATH=[]\r\n";
  EXPECT_EQ(Shop("agbs.htm"), link + "CONTENT=[Conditions]\r\nMENU=[]\r\n");
  EXPECT_EQ(Shop("willkommen.htm"), link + "CONTENT=[Welcome %%GRAU%%\r\nline 2]\r\nMENU=[]\r\n");
  EXPECT_EQ(Shop("kontakt.htm"), link + "CONTENT=[m w t f c s p V ]\r\nMENU=[]\r\n");
  EXPECT_EQ(FileNames(dir_ / "out/shop"),
            (std::vector<std::string>{".htaccess", "agbs.htm", "basket.gif", "bestellen.htm", "caption.htm", "delitem.gif",
                                      "favicon.ico", "folder.gif", "home.htm", "index.htm", "item.gif", "kontakt.htm",
                                      "logo.jpg", "prices.js", "robots.txt", "shop.css", "shop.js", "sitemap.xml",
                                      "updir.gif", "warenkorb.htm", "willkommen.htm"}));
  EXPECT_EQ(Shop("updir.gif"), "GIF89a-updir");
  ImageRecord logo;
  EXPECT_TRUE(OpenDib(logo, dir_ / "out/shop/logo.jpg"));
  EXPECT_EQ(logo.Width(), 8);
  // The favicon: one image in an icon file, a PNG of the logo's left square
  // (4 x 4 of the 8 x 4 logo), never larger than 32 x 32.
  const std::string icon = Shop("favicon.ico");
  ASSERT_GT(icon.size(), 22u);
  EXPECT_EQ(icon.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(icon[6], 4);
  EXPECT_EQ(icon.substr(22, 8), "\x89PNG\r\n\x1A\n");
  ImageRecord favicon;
  ASSERT_TRUE(OpenDibFromMemory(favicon, reinterpret_cast<const uint8_t*>(icon.data()) + 22, icon.size() - 22));
  EXPECT_EQ(favicon.Width(), 4);
  EXPECT_EQ(favicon.Height(), 4);
}

TEST_F(ShopBuilderTest, WithoutOwnConditionsThereIsNoConditionsPage) {
  project_.PreisportaleCheck = true;
  const ShopBuildResult r = Run();
  ASSERT_TRUE(r.completed);
  EXPECT_FALSE(fs::exists(dir_ / "out/shop/agbs.htm"));
  EXPECT_EQ(Shop("info.csv"), "");  // no active products
  EXPECT_EQ(r.counts.pages, 7);
  EXPECT_EQ(project_.PathEd, "");
  // Without the option an older info.csv stays as it is.
  WriteFile(dir_ / "out/shop/info.csv", "older");
  project_.PreisportaleCheck = false;
  AddProduct(project_.TreeView1.Root(), "p");
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("info.csv"), "older");
}

TEST_F(ShopBuilderTest, OutputFolderForms) {
  struct Case {
    std::string typed;
    std::string folder;  // "" when the build must not start
  };
  WriteFile(dir_ / "afile", "x");
  const Case cases[] = {
      {"\"" + (dir_ / "quoted") + "\"", dir_ / "quoted/"},
      {dir_ / "a/b/c", dir_ / "a/b/c/"},
      {"", ""},
      {"\"\"", ""},
      {dir_ / "afile", ""},
      {dir_ / "afile/below", ""},
  };
  for (const Case& c : cases) {
    prompter_.messages.clear();
    project_.DirectoryEdit1 = c.typed;
    const ShopBuildResult r = Run();
    if (c.folder.empty()) {
      EXPECT_FALSE(r.started) << c.typed;
      ASSERT_EQ(prompter_.messages.size(), 1u) << c.typed;
      EXPECT_EQ(prompter_.messages[0].text, "You have to select an output folder!");
      EXPECT_EQ(prompter_.messages[0].caption, "Error");
      EXPECT_EQ(prompter_.messages[0].icon, MessageIcon::Error);
    } else {
      EXPECT_TRUE(r.completed) << c.typed;
      EXPECT_EQ(r.outputFolder, c.folder);
      EXPECT_TRUE(fs::exists(c.folder + "home.htm")) << c.typed;
      EXPECT_TRUE(prompter_.messages.empty()) << c.typed;
    }
  }
  EXPECT_EQ(ReadFile(dir_ / "afile"), "x");
}

// A shop is never written over what others own: each of these folders is
// refused before anything is written, and what it holds stays byte for byte.
TEST_F(ShopBuilderTest, OutputFolderIsNeverTheTemplatesTheProjectOrHome) {
  const std::string t = OwnTemplates();
  WriteFile(dir_ / "home.gif", "the user's own picture");
  fs::create_directories(dir_ / "user");
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", (dir_ / "user").c_str(), 1);
  for (const std::string& folder : {t, dir_.path(), dir_ / "user", std::string("/"), std::string("/etc")}) {
    SCOPED_TRACE(folder);
    prompter_.messages.clear();
    std::map<std::string, std::string> before;
    for (auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file()) before[e.path()] = ReadFile(e.path());
    ctx_.outputFolder = folder;
    EXPECT_FALSE(Run().started);
    EXPECT_EQ(prompter_.Texts(), (std::vector<std::string>{"You have to select an output folder!"}));
    std::map<std::string, std::string> after;
    for (auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file()) after[e.path()] = ReadFile(e.path());
    EXPECT_EQ(after, before);
  }
  setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(ShopBuilderTest, UnwritableOutputFolderDoesNotStart) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::create_directories(dir_ / "ro");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  project_.DirectoryEdit1 = dir_ / "ro";
  EXPECT_FALSE(Run().started);
  EXPECT_EQ(prompter_.Texts(), (std::vector<std::string>{"You have to select an output folder!"}));
}

TEST_F(ShopBuilderTest, ChangedFilesFolderFirstAndSecondBuild) {
  WriteFile(dir_ / "one.jpg", "\xFF\xD8\xFF""ONE");
  WriteFile(dir_ / "two.jpg", "\xFF\xD8\xFF""TWO-TWO");
  CatalogNode* cat = project_.TreeView1.Root()->AddChild("C", kCategory);
  AddProduct(cat, "p1", "one.jpg");
  AddProduct(cat, "p2", "two.jpg");
  project_.NewFilesCheck = true;
  project_.PreisportaleCheck = true;
  // What an earlier build left: a page it wrote, and a file its list names.
  fs::create_directories(dir_ / "out/new");
  WriteFile(dir_ / "out/new/home_9.htm", "old");
  WriteFile(dir_ / "out/new/extra.ico", "old");
  WriteFile(dir_ / "out/new/.marlevo-changed", "marlevo changed files 1\nextra.ico\n");

  ASSERT_TRUE(Run().completed);
  EXPECT_TRUE(prompter_.messages.empty());
  std::vector<std::string> everything = FileNames(dir_ / "out/shop");
  std::erase(everything, "logo.jpg");
  std::erase(everything, "info.csv");
  std::vector<std::string> changed = FileNames(dir_ / "out/new");
  std::erase(changed, ".marlevo-changed");
  EXPECT_EQ(changed, everything);
  EXPECT_EQ(ReadFile(dir_ / "out/new/home_1.jpg"), "\xFF\xD8\xFF""TWO-TWO");
  // The list names every copy once, in the order of the build.
  EXPECT_EQ(ReadFile(dir_ / "out/new/.marlevo-changed"),
            "marlevo changed files 1\nfolder.gif\nupdir.gif\nitem.gif\nbasket.gif\ndelitem.gif\nfavicon.ico\nshop.css\n"
            "shop.js\nindex.htm\nbestellen.htm\nwarenkorb.htm\ncaption.htm\nwillkommen.htm\nkontakt.htm\n"
            "home_1_1.htm\nhome_1_2.htm\nhome_1.htm\nhome.htm\nhome_1.jpg\nhome_1_1.jpg\nhome_1_2.jpg\nprices.js\n.htaccess\n");

  // A second build of the same project finds nothing new, and touches no
  // file: not the pictures that two products' listings share, not the logo,
  // not the price-portal file.
  std::map<std::string, struct stat> before;
  for (const std::string& name : FileNames(dir_ / "out/shop"))
    ASSERT_EQ(::stat((dir_ / ("out/shop/" + name)).c_str(), &before[name]), 0);
  ::usleep(20000);  // past the file system's clock step, so a write would show
  const ShopBuildResult second = Run();
  ASSERT_TRUE(second.completed);
  EXPECT_EQ(FileNames(dir_ / "out/new"), (std::vector<std::string>{".marlevo-changed"}));
  EXPECT_EQ(second.counts.changed, 0);
  for (const std::string& name : FileNames(dir_ / "out/shop")) {
    struct stat now {};
    ASSERT_EQ(::stat((dir_ / ("out/shop/" + name)).c_str(), &now), 0) << name;
    EXPECT_EQ(now.st_ino, before[name].st_ino) << name;
    EXPECT_EQ(now.st_ctim.tv_sec, before[name].st_ctim.tv_sec) << name;
    EXPECT_EQ(now.st_ctim.tv_nsec, before[name].st_ctim.tv_nsec) << name;
  }
}

// Every page that the frame template fills knows the shop's title and its
// own name; the price list names each listed product's page.
TEST_F(ShopBuilderTest, PagesKnowTheirNameAndThePriceListNamesEveryListedProduct) {
  const std::string t = OwnTemplates();
  WriteFile(t + "home.htm", "NAME=[%%PAGENAME%%] TITLE=[%%TITLE%%] CONTENT=[%%CONTENT%%]\r\n");
  project_.CaptionEd = "Shop \x80";
  project_.Memo1 = "Hello %%PAGENAME%%";
  CatalogNode* cat = project_.TreeView1.Root()->AddChild("T\xE4 <b>", kCategory);
  CatalogNode* p1 = AddProduct(cat, "Cup \"A\" <i>");
  p1->Product->Price = 4.5;
  p1->Product->Vat = 19;
  p1->Product->ArticleNumber = "C-1";
  AddProduct(cat, "Inactive")->Kind = kInactiveProduct;
  AddProduct(cat, "Gr\xFC\xDF")->Product->Price = 2;
  ctx_.decimalSeparator = ',';
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("home.htm").substr(0, 42), "NAME=[Produkte] TITLE=[Shop \xE2\x82\xAC] CONTENT=[");
  EXPECT_EQ(Shop("home_1.htm").substr(0, 25), "NAME=[T&auml; <b>] TITLE=");
  EXPECT_EQ(Shop("home_1_1.htm").substr(0, 18), "NAME=[Cup \"A\" <i>]");
  // The name pairs stand before the content: a trader's text keeps its placeholder.
  EXPECT_EQ(Shop("willkommen.htm"), "NAME=[Welcome] TITLE=[Shop \xE2\x82\xAC] CONTENT=[Hello %%PAGENAME%%]\r\n");
  EXPECT_EQ(Shop("kontakt.htm").substr(0, 14), "NAME=[Contact]");
  EXPECT_EQ(Shop("prices.js"),
            "window.mvPrices = {\r\n"
            "\"art:C-1\": {\"page\": \"home_1_1.htm\", \"name\": \"Cup \\u0022A\\u0022 \\u003ci>\", \"art\": \"C-1\", \"price\": \"4.50\", \"vat\": \"19.00\"},\r\n"
            "\"cat:T\\u00e4 \\u003cb>/Gr\\u00fc\\u00df\": {\"page\": \"home_1_2.htm\", \"name\": \"Gr&uuml;&szlig;\", \"art\": \"\", \"price\": \"2.00\", \"vat\": \"0.00\"}\r\n"
            "};\r\n");
  // A "<" of the title cannot end the element the title stands in.
  project_.CaptionEd = "A </title> &amp; B";
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("willkommen.htm").substr(0, 46), "NAME=[Welcome] TITLE=[A &lt;/title> &amp; B] C");
}

// A web server answers "not modified" by the file time, so a page whose
// bytes changed must be newer than before, and an unchanged one must keep
// its time. 12.50 -> 15.20 keeps length and byte sum, which the changed-files
// check cannot see; the page comparison must.
TEST_F(ShopBuilderTest, ARebuildDatesChangedPagesAndKeepsTheTimesOfUnchangedOnes) {
  const std::string t = OwnTemplates();
  FileTimes templateTimes;
  templateTimes.access = templateTimes.modification = {1200000000, 0};
  for (const char* name : {"home.htm", "index.htm"}) ASSERT_TRUE(SetFileTimes(t + name, templateTimes));
  CatalogNode* cat = project_.TreeView1.Root()->AddChild("C", kCategory);
  CatalogNode* changing = AddProduct(cat, "p1");
  changing->Product->Price = 12.5;
  AddProduct(cat, "p2")->Product->Price = 5;
  ASSERT_TRUE(Run().completed);
  // New pages take their template's times.
  EXPECT_EQ(Mtime("home_1_1.htm"), 1200000000);
  EXPECT_EQ(Mtime("index.htm"), 1200000000);

  FileTimes earlier;
  earlier.access = earlier.modification = {1300000000, 0};
  for (const char* name : {"home_1.htm", "home_1_1.htm", "home_1_2.htm", "index.htm"})
    ASSERT_TRUE(SetFileTimes(dir_ / ("out/shop/" + std::string(name)), earlier));
  changing->Product->Price = 15.2;
  const time_t started = ::time(nullptr);
  ASSERT_TRUE(Run().completed);
  EXPECT_GE(Mtime("home_1_1.htm"), started);  // the product's own page
  EXPECT_GE(Mtime("home_1.htm"), started);    // the listing that shows its price
  EXPECT_EQ(Mtime("home_1_2.htm"), 1300000000);
  EXPECT_EQ(Mtime("index.htm"), 1300000000);
}

// The same for picture copies: a copy takes its source's times when it is
// new or the same as before, and the build's time when its bytes changed,
// even when the new source carries an older time than the copy had.
TEST_F(ShopBuilderTest, ARebuildDatesAPictureCopyOnlyWhenItsBytesChanged) {
  const std::string one = dir_ / "one.jpg", two = dir_ / "two.jpg";
  WriteFile(one, "\xFF\xD8\xFF-ONE");
  WriteFile(two, "\xFF\xD8\xFF-TWO");
  FileTimes source;
  source.access = source.modification = {1200000000, 0};
  ASSERT_TRUE(SetFileTimes(one, source));
  ASSERT_TRUE(SetFileTimes(two, source));
  CatalogNode* cat = project_.TreeView1.Root()->AddChild("C", kCategory);
  AddProduct(cat, "p1", "one.jpg");
  AddProduct(cat, "p2", "two.jpg");
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Mtime("home_1_1.jpg"), 1200000000);
  EXPECT_EQ(Mtime("home_1_2.jpg"), 1200000000);

  WriteFile(one, "\xFF\xD8\xFF-NEW");
  FileTimes older;
  older.access = older.modification = {1100000000, 0};
  ASSERT_TRUE(SetFileTimes(one, older));
  const time_t started = ::time(nullptr);
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("home_1_1.jpg"), "\xFF\xD8\xFF-NEW");
  EXPECT_GE(Mtime("home_1_1.jpg"), started);
  EXPECT_EQ(Mtime("home_1_2.jpg"), 1200000000);
}

TEST_F(ShopBuilderTest, ChangedFilesFolderOverrideAndFailure) {
  ctx_.changedFolder = dir_ / "cli-new";
  ASSERT_TRUE(Run().completed);
  EXPECT_TRUE(fs::exists(dir_ / "cli-new/home.htm"));
  WriteFile(dir_ / "blocker", "x");
  ctx_.changedFolder = dir_ / "blocker/new";
  const ShopBuildResult r = Run();
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(prompter_.Texts(),
            (std::vector<std::string>{"You have to select an output folder for the new and changes files!"}));
  EXPECT_EQ(r.counts.changed, 0);
}

TEST_F(ShopBuilderTest, AChangedFilesFolderHoldingTheShopOrProjectIsNotEmptied) {
  // The changed-files folder would be emptied before the build: never when
  // that destroys the shop, the project's own folder or the templates.
  WriteFile(dir_ / "shop.shp", "the user's project");
  fs::create_directories(dir_ / "out");
  WriteFile(dir_ / "out/keep.txt", "kept");
  for (const std::string& folder : {dir_ / "out/shop", dir_ / "out", dir_.path(), std::string("/")}) {
    prompter_.messages.clear();
    ctx_.changedFolder = folder;
    const ShopBuildResult r = Run();
    EXPECT_TRUE(r.completed) << folder;
    EXPECT_EQ(prompter_.Texts(),
              (std::vector<std::string>{"You have to select an output folder for the new and changes files!"}))
        << folder;
    EXPECT_EQ(ReadFile(dir_ / "shop.shp"), "the user's project") << folder;
    EXPECT_EQ(ReadFile(dir_ / "out/keep.txt"), "kept") << folder;
  }
}

TEST_F(ShopBuilderTest, MissingPicturesAndPageTemplatesAreReportedAndTheBuildGoesOn) {
  AddProduct(project_.TreeView1.Root(), "p", "missing.jpg");
  const std::string t = OwnTemplates();
  fs::remove(t + "caption.htm");
  fs::remove(t + "item.gif");
  const ShopBuildResult r = Run();
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(prompter_.Texts(),
            (std::vector<std::string>{
                "Could not copy file!",
                "The file " + t + "caption.htm could not be copied, because the source file could not be opened!",
                "Could not copy file! The picture " + (dir_ / "missing.jpg") + " (missing) is not in the shop."}));
  EXPECT_TRUE(fs::exists(dir_ / "out/shop/home.htm"));
}

TEST_F(ShopBuilderTest, AnUnreadableWholeTemplateEndsTheBuildWhereItStands) {
  struct Case {
    const char* missing;
    std::vector<std::string> present;  // pages written before the stop
  };
  const Case cases[] = {
      {"home.htm", {}},
      {"bestok.htm", {"index.htm"}},
      {"detail.htm", {"bestellen.htm", "caption.htm", "index.htm", "kontakt.htm", "warenkorb.htm", "willkommen.htm"}},
  };
  for (const Case& c : cases) {
    TempFolder run;
    ctx_.outputFolder = run.path();
    ctx_.showAfter = true;
    const std::string t = run / "t/";
    fs::copy(TestTemplates(), t);
    fs::remove(t + c.missing);
    ctx_.templateFolder = t;
    prompter_.messages.clear();
    const ShopBuildResult r = Run();
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.completed) << c.missing;
    ASSERT_EQ(prompter_.messages.size(), 1u) << c.missing;
    EXPECT_EQ(prompter_.messages[0].text, "Cannot open file " + t + c.missing + ": No such file or directory");
    EXPECT_EQ(prompter_.messages[0].caption, "Error");
    std::vector<std::string> pages;
    for (const auto& name : FileNames(run.path()))
      if (name.ends_with(".htm")) pages.push_back(name);
    EXPECT_EQ(pages, c.present) << c.missing;
    EXPECT_TRUE(fs::exists(run / "logo.jpg"));
  }
  EXPECT_TRUE(opener_.opened.empty());
}

// A German shop is made from the templates named "de_..." beside the
// English ones; the graphics are the same for both. Without German
// templates, or in a language that is not offered, the shop is English and
// the trader is told so.
TEST_F(ShopBuilderTest, TheShopLanguageChoosesThePageTemplates) {
  const std::string t = OwnTemplates();
  for (const std::string& name : FileNames(t))
    if (name.ends_with(".htm") || name == "shop.js") WriteFile(t + "de_" + name, "DE " + ReadFile(t + name));
  AddProduct(project_.TreeView1.Root()->AddChild("Tea", kCategory), "Green");
  AddProduct(project_.TreeView1.Root(), "Pot");
  const std::vector<std::string> pages = {"index.htm", "bestellen.htm", "warenkorb.htm", "caption.htm",
                                          "willkommen.htm", "kontakt.htm", "home.htm", "home_1.htm",
                                          "home_1_1.htm", "home_2.htm"};
  struct Case {
    const char* language;
    bool removeGerman;
    bool german;
    const char* message;
  } cases[] = {
      {"de", false, true, nullptr},
      {"en", false, false, nullptr},
      {"fr", false, false, "The shop language \"fr\" is not known (en or de); the shop is built in English."},
      {"de", true, false, "has no German page templates (de_home.htm); the shop is built in English."},
  };
  for (const Case& c : cases) {
    if (c.removeGerman) fs::remove(t + "de_home.htm");
    project_.Extensions.Set("shop.language", c.language);
    prompter_.messages.clear();
    const ShopBuildResult r = Run();
    ASSERT_TRUE(r.completed) << c.language;
    for (const std::string& page : pages) {
      const std::string text = Shop(page);
      EXPECT_EQ(text.starts_with("DE "), c.german) << c.language << " " << page;
      // The order pages embed the answer pages in the frame of the same language.
      if (page == "bestellen.htm") EXPECT_EQ(text.find("BESTOK=[DE GRAU=") != std::string::npos, c.german) << c.language;
    }
    EXPECT_EQ(Shop("folder.gif"), ReadFile(t + "folder.gif"));
    // The script speaks the language of the pages; the style is one for all.
    EXPECT_EQ(Shop("shop.js").starts_with("DE "), c.german) << c.language;
    EXPECT_EQ(Shop("shop.css"), ReadFile(t + "shop.css"));
    if (c.message) {
      ASSERT_EQ(prompter_.messages.size(), 1u) << c.language;
      EXPECT_NE(prompter_.messages[0].text.find(c.message), std::string::npos) << prompter_.messages[0].text;
      EXPECT_EQ(r.counts.failures, 1) << c.language;
    } else {
      EXPECT_TRUE(prompter_.messages.empty()) << c.language;
    }
  }
}

TEST_F(ShopBuilderTest, ShowAfterCreation) {
  project_.AutoShowCheck = true;
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{dir_ / "out/shop/index.htm"}));
  ctx_.showAfter = false;
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(opener_.opened.size(), 1u);
  RecordingOpener other;
  ShowBtnClick("", true, other);
  ShowBtnClick("C:\\shop", true, other);
  EXPECT_EQ(other.opened.size(), 1u);
  EXPECT_TRUE(other.opened[0].ends_with("/C:/shop/index.htm")) << other.opened[0];
}

}  // namespace
}  // namespace marlevo
