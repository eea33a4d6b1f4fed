// marlevo --create-shop end to end: a project saved to a temporary folder,
// the real program run on it, the shop checked file by file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "imagelib/ImageRecord.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::RunResult;
// Pictures by their first bytes, which is all the build looks at.
const std::string kOne = "\xFF\xD8\xFF-JPEG-ONE";
// The text after the signature differs from kOne, so a copy in the shop can be traced to its
// source by its bytes alone.
const std::string kTwo = "\x89PNG\r\n\x1A\n-PNG-TWO";
std::string Read(const fs::path& path) { return testing::ReadBytes(path); }
void Write(const fs::path& path, const std::string& bytes) { testing::WriteBytes(path, bytes); }

// Gives each test a temporary folder and a project that is still in memory. A test adjusts
// project_ first, then calls Save to put shop.shp into the folder, then runs the program there; a
// change made after Save does not reach the program.
class CreateShopCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen letters over the six X in place, so it needs a writable string
    // that outlives the call.
    std::string tmpl = (fs::temp_directory_path() / "marlevo-cli-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / "pics");
    Write(dir_ / "pics/one.jpg", kOne);
    Write(dir_ / "pics/two.png", kTwo);
    project_.WindowColor.SetValue(15658734);
    project_.LeftFrameColor.SetValue(16754350);
    project_.MenuColor.SetValue(52479);
    project_.ContentColor.SetValue(0xFFFFFF);
    project_.WaehrED = "EUR";
    project_.DirectoryEdit1 = (dir_ / "from-project").string();
    project_.AutoShowCheck = true;  // not used by the command line
    project_.PreisportaleCheck = true;
    project_.PathEd = "http://shop.example";
    newdib(project_.LogoImage, 16, 8, 24, nullptr, 0);
    CatalogNode* cat = project_.TreeView1.Root()->AddChild("Shirts", kCategory);
    // Two awkward inputs at once: the quotes in the name must not break the fields of info.csv,
    // and the backslash must lead to the same folder as the slash in the next product.
    AddProduct(cat, "Red \"Tee\"", "pics\\one.jpg", 12.5);
    AddProduct(cat, "Blue", "pics/two.png", 5);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Both picture fields get the same path, so one source file has to turn up in the shop as a
  // detail copy and as preview copies.
  void AddProduct(CatalogNode* parent, const std::string& name, const std::string& picture, double price) {
    CatalogNode* n = parent->AddChild(name, kActiveProduct);
    n->Product = project_.NewProductRecord();
    n->Product->DetailPicture = picture;
    n->Product->PreviewPicture = picture;
    n->Product->Price = price;
  }
  // ASSERT_TRUE leaves just this helper, so after a failed save the calling test still runs on.
  void Save() { ASSERT_TRUE(savefile(project_, (dir_ / "shop.shp").string(), nullptr).ok()); }

  // Runs in dir_, so relative paths in args start there. LC_ALL=C keeps the decimal point in
  // prices. The env text goes into the command as it stands, so the caller has to quote it for the
  // shell.
  RunResult Marlevo(const std::string& args, const std::string& env = "") {
    const std::string templates = std::string(MARLEVO_TEST_DATA) + "/generator/templates";
    return testing::RunInFolder(dir_, "env LC_ALL=C " + env + " '" + MARLEVO_EXE + "' --create-shop " + args +
                                          " --templates '" + templates + "'");
  }

  fs::path dir_;
  ShopProject project_;
};

TEST_F(CreateShopCommandTest, BuildsTheShopFileByFile) {
  Save();
  const std::string before = Read(dir_ / "shop.shp");
  const RunResult r = Marlevo("shop.shp --output out/shop --changed-files out/new");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("pages"), std::string::npos) << r.out;
  const fs::path shop = dir_ / "out/shop";
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(shop))
    if (e.path().filename() != ".marlevo-shop-files") names.push_back(e.path().filename().string());
  // A directory is read in no particular order, and both comparisons below need a sorted list.
  std::sort(names.begin(), names.end());
  // The build's list of its own files names exactly these.
  EXPECT_EQ(Read(shop / ".marlevo-shop-files"), [&] {
    // A header line, then one name per line with a newline after the last. As names is sorted, the
    // order of the list is checked too.
    std::string list = "# marlevo shop files 1\n";
    for (const std::string& n : names) list += n + "\n";
    return list;
  }());
  EXPECT_EQ(names, (std::vector<std::string>{
                       ".htaccess", "basket.gif", "bestellen.htm", "caption.htm", "delitem.gif", "favicon.ico", "folder.gif", "home.htm",
                       "home_1.htm", "home_1.jpg", "home_1.png", "home_1_1.htm", "home_1_1.jpg", "home_1_1_pre0.jpg",
                       "home_1_2.htm", "home_1_2.png", "home_1_2_pre0.png", "home_1_pre1.jpg", "home_1_pre2.png",
                       "index.htm", "info.csv", "item.gif", "kontakt.htm", "logo.jpg", "prices.js", "robots.txt",
                       "shop.css", "shop.js", "sitemap.xml", "updir.gif", "warenkorb.htm", "willkommen.htm"}));
  // The listing copies each product's detail picture to the category's name.
  EXPECT_EQ(Read(shop / "home_1.jpg"), kOne);
  EXPECT_EQ(Read(shop / "home_1.png"), kTwo);
  // In the category's preview names the products count from 1, so pre1 is the first product, the
  // JPEG; the products' own previews end in pre0.
  EXPECT_EQ(Read(shop / "home_1_pre1.jpg"), kOne);
  EXPECT_EQ(Read(shop / "home_1_1.jpg"), kOne);
  // PathEd has no slash at its end, so one must appear before the page name. The price 12.5
  // becomes 12.50, and the quotes in the name become the byte 0xFF.
  EXPECT_EQ(Read(shop / "info.csv"),
            "\"http://shop.example/home_1_1.htm\",\"Red \xFFTee\xFF\",\"\",\"\",\"\",\"12.50\",\"0.00\"\r\n"
            "\"http://shop.example/home_1_2.htm\",\"Blue\",\"\",\"\",\"\",\"5.00\",\"0.00\"\r\n");
  const std::string detail = Read(shop / "home_1_2.htm");
  // The page has to name the copy in the shop, not the source path pics/two.png.
  EXPECT_NE(detail.find("IMAGE=[<img src=\"home_1_2.png\" border=0 width=250>]"), std::string::npos) << detail;
  EXPECT_NE(detail.find("PRICE=[5.00]"), std::string::npos);
  EXPECT_NE(Read(shop / "index.htm").find("TITLE=[Online-Shop]"), std::string::npos);
  // Every file but the logo and info.csv went into the changed-files folder,
  // beside the build's list of them.
  size_t changed = 0;
  for (auto& e : fs::directory_iterator(dir_ / "out/new")) {
    if (e.path().filename() == ".marlevo-changed") continue;
    EXPECT_EQ(Read(e.path()), Read(shop / e.path().filename())) << e.path();
    ++changed;
  }
  // The list above has 32 names, so 30 files must have been compared; without this count an empty
  // folder would pass the loop.
  EXPECT_EQ(changed, names.size() - 2);
  // The project file is not changed, and its own output folder is not used.
  EXPECT_EQ(Read(dir_ / "shop.shp"), before);
  EXPECT_FALSE(fs::exists(dir_ / "from-project"));
}

TEST_F(CreateShopCommandTest, AMissingPictureGivesItsLineAndStatusOne) {
  AddProduct(project_.TreeView1.Root(), "Ghost", "pics\\none.jpg", 1);
  Save();
  const RunResult r = Marlevo("shop.shp --output out");
  // Status 1 stands for a run that had something to report; a project that cannot be read gives 2,
  // as the last test shows.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("marlevo: Error: Could not copy file! The picture " + (dir_ / "pics/none.jpg").string() +
                       " (missing) is not in the shop.\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "out/home.htm"));
  // The summary does not read as a clean build: it counts the message lines.
  const auto lines = std::count(r.err.begin(), r.err.end(), '\n');
  // The text stops at "message", so it fits the singular and the plural.
  EXPECT_NE(r.out.find("; " + std::to_string(lines) + " message"), std::string::npos) << r.out;
}

TEST_F(CreateShopCommandTest, ProjectOutputFolderAndShow) {
  // Without --output the project's own folder counts. It is stored in quotes and with a backslash,
  // and must still lead to quoted/shop.
  project_.DirectoryEdit1 = "\"" + (dir_ / "quoted\\shop").string() + "\"";
  Save();
  fs::create_directories(dir_ / "bin");
  // The fake opener writes its argument whole before the file appears.
  const std::string opened = (dir_ / "opened.txt").string();
  Write(dir_ / "bin/xdg-open", "#!/bin/sh\necho \"$1\" > '" + opened + ".part' && mv '" + opened + ".part' '" + opened + "'\n");
  fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
  // The bin folder comes first, so the fake xdg-open is found before a real one; the old PATH
  // stays behind it for sh and mv.
  const RunResult r = Marlevo("shop.shp --show", "PATH='" + (dir_ / "bin").string() + "':\"$PATH\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "quoted/shop/home_1_2.htm"));
  // The opener may still be at work when the program has ended, so the test waits up to 50 times
  // 20 ms, one second.
  for (int i = 0; i < 50 && !fs::exists(dir_ / "opened.txt"); ++i) usleep(20000);
  EXPECT_EQ(Read(dir_ / "opened.txt"), (dir_ / "quoted/shop/index.htm").string() + "\n");
}

TEST_F(CreateShopCommandTest, UnusableOutputAndUnreadableProject) {
  Save();
  // A plain file stands where the output folder should be.
  Write(dir_ / "file", "x");
  RunResult r = Marlevo("shop.shp --output file");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marlevo: Error: You have to select an output folder!\n");
  EXPECT_EQ(r.out, "");
  r = Marlevo("missing.shp");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("marlevo: Error: Cannot open file "), std::string::npos) << r.err;
  // The first 40 bytes of a good project: reading must fail before the output folder is made.
  Write(dir_ / "cut.shp", Read(dir_ / "shop.shp").substr(0, 40));
  r = Marlevo("cut.shp --output cut");
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "cut"));
}

}  // namespace
}  // namespace marlevo
