// marlevo --create-shop while the file system fails under it: a disk that
// fills up, a picture or a snippet template deleted during the build, an
// output folder that turns read-only half-way. The faults come from the
// preload library failwrite.c. Every build must report each failure with
// its message, go on with the next file (a snippet that cannot be read ends
// it instead), end with status 1, and leave the project file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "imagelib/ImageRecord.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::RunResult;
std::string Read(const fs::path& path) { return testing::ReadBytes(path); }
void Write(const fs::path& path, const std::string& bytes) { testing::WriteBytes(path, bytes); }

// What tells a file that was left alone from one that was rewritten, even
// with the same bytes: its contents, its inode and its modification time.
struct FileIdentity {
  std::string bytes;
  ino_t inode = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const fs::path& path) {
  FileIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return id;
  id.bytes = Read(path);
  id.inode = st.st_ino;
  id.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  return id;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr int kProducts = 4;
constexpr size_t kPictureBytes = 40'000;

class BuildFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-faults-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / "pics");
    ShopProject project;
    project.WaehrED = "EUR";
    project.PathEd = "http://shop.example/";
    project.PreisportaleCheck = true;
    newdib(project.LogoImage, 64, 16, 24, nullptr, 0);
    CatalogNode* cat = project.TreeView1.Root()->AddChild("Tea", kCategory);
    for (int i = 1; i <= kProducts; ++i) {
      const std::string name = "p" + std::to_string(i) + ".jpg";
      std::string bytes(kPictureBytes, '\0');
      for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 7 + i);
      bytes.replace(0, 3, "\xFF\xD8\xFF");  // a JPEG by its signature
      Write(dir_ / "pics" / name, bytes);
      CatalogNode* n = cat->AddChild("Tea " + std::to_string(i), kActiveProduct);
      n->Product = project.NewProductRecord();
      n->Product->DetailPicture = "pics\\" + name;
      n->Product->PreviewPicture = "pics\\" + name;
      n->Product->Price = i;
    }
    ASSERT_TRUE(savefile(project, (dir_ / "shop.shp").string(), nullptr).ok());
    project_ = IdentityOf(dir_ / "shop.shp");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the build into out/shop (and out/new for the changed files) with
  // the preload library and the given fault settings.
  RunResult Build(const std::string& faults) {
    // An instrumented marlevo accepts a preload library only when told to.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                    "verify_asan_link_order=0";
    return testing::RunInFolder(dir_, "env LC_ALL=C ASAN_OPTIONS='" + asanOptions + "' LD_PRELOAD='" +
                                          MARLEVO_FAILWRITE + "' " + faults + " '" + MARLEVO_EXE +
                                          "' --create-shop shop.shp --output out/shop --changed-files out/new "
                                          "--templates '" + templates_ + "'");
  }
  fs::path Shop() const { return dir_ / "out/shop"; }
  std::string ShopPrefix() const { return (dir_ / "out/shop").string() + "/"; }

  // Every line on stderr is one of the build's failure messages.
  static void ExpectOnlyBuildMessages(const std::string& err) {
    static const std::regex known(
        "marlevo: Error: (Could not copy file!( .+ not in the shop.*)?|The file .+ could not be copied!|"
        "The file .+ could not be copied, because the destination file .+ could not be created!|"
        // The price-portal file, the list of changed files and the basket's
        // price list report a write that fails.
        "Cannot (write|create) file .+/(info\\.csv|\\.marlevo-changed): .+|The file .+/(prices\\.js|favicon\\.ico|robots\\.txt|sitemap\\.xml|\\.htaccess) could not be written!)");
    for (const std::string& line : Lines(err)) EXPECT_TRUE(std::regex_match(line, known)) << line;
  }
  // No temporary file of a replaced file stays behind in the shop.
  void ExpectNoTemporaryFiles() const {
    for (auto& e : fs::directory_iterator(Shop()))
      if (e.path().filename() != ".marlevo-shop-files" && e.path().filename() != ".htaccess") EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }

  fs::path dir_;
  FileIdentity project_;
  std::string templates_ = std::string(MARLEVO_TEST_DATA) + "/generator/templates";
};

// The shop's files, each with its size, after a build without faults.
std::map<std::string, uintmax_t> Listing(const fs::path& folder) {
  std::map<std::string, uintmax_t> files;
  for (auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = e.file_size();
  return files;
}

TEST_F(BuildFaultsTest, AFullDiskFailsFilesButTheBuildGoesOnToTheEnd) {
  // A clean build first: it tells how many bytes a whole shop takes.
  RunResult clean = Build("");
  ASSERT_EQ(clean.status, 0) << clean.err;
  const auto whole = Listing(Shop());
  // The list of the shop's files comes last, and a build that cannot write
  // it says nothing (the shop then cannot be published): the budgets end
  // within the shop's own files.
  uintmax_t total = 0;
  for (const auto& [name, size] : whole)
    if (name != ".marlevo-shop-files") total += size;
  ASSERT_GT(total, kProducts * kPictureBytes);
  fs::remove_all(dir_ / "out");

  // The disk is full from the start, half-way, and just before the last byte.
  for (const uintmax_t budget : {uintmax_t{0}, total / 2, total - 1}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    const RunResult r = Build("MARLEVO_FAIL_WRITE_AFTER=" + std::to_string(budget) + " MARLEVO_FAIL_WRITE_PREFIX='" +
                              ShopPrefix() + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    ExpectOnlyBuildMessages(r.err);
    // Every file was still tried: "home.htm" is the last page of a build.
    EXPECT_TRUE(fs::exists(Shop() / "home.htm"));
    // Nothing beyond the budget landed, and nothing but the shop's own files.
    uintmax_t written = 0;
    for (const auto& [name, size] : Listing(Shop())) {
      EXPECT_TRUE(whole.count(name)) << name;
      written += size;
    }
    EXPECT_LE(written, budget);
    ExpectNoTemporaryFiles();
    EXPECT_EQ(IdentityOf(dir_ / "shop.shp"), project_);
    fs::remove_all(dir_ / "out");
  }
}

TEST_F(BuildFaultsTest, APictureDeletedDuringTheBuildFailsOnlyItsCopies) {
  // The second product's picture vanishes during the build, after the
  // content pages (kontakt.htm is the last), before the catalogue's files.
  const RunResult r = Build("MARLEVO_FAULT_WHEN=out/shop/kontakt.htm MARLEVO_FAULT_UNLINK='" + (dir_ / "pics/p2.jpg").string() + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  // One message names the picture, however many copies it failed.
  EXPECT_EQ(r.err, "marlevo: Error: Could not copy file! The picture " + (dir_ / "pics/p2.jpg").string() +
                       " (missing) is not in the shop.\n");
  EXPECT_FALSE(fs::exists(dir_ / "pics/p2.jpg"));
  // The pages of the product without a picture and everything after it are there.
  for (const char* name : {"home_1_2.htm", "home_1_3.htm", "home_1_4.htm", "home.htm", "home_1.htm"})
    EXPECT_TRUE(fs::exists(Shop() / name)) << name;
  // The other pictures were copied whole.
  const std::string third = Read(dir_ / "pics/p3.jpg");
  EXPECT_EQ(Read(Shop() / "home_1_3.jpg"), third);
  EXPECT_EQ(Read(Shop() / "home_1_3_pre0.jpg"), third);
  EXPECT_FALSE(fs::exists(Shop() / "home_1_2.jpg"));
  EXPECT_EQ(IdentityOf(dir_ / "shop.shp"), project_);
}

TEST_F(BuildFaultsTest, ASnippetTemplateDeletedDuringTheBuildEndsItWhereItStands) {
  fs::copy(templates_, dir_ / "templates");
  templates_ = (dir_ / "templates").string();
  const std::string snippet = templates_ + "/folder.htm";
  // Gone after the content pages, before the catalogue reads its snippets.
  const RunResult r = Build("MARLEVO_FAULT_WHEN=out/shop/kontakt.htm MARLEVO_FAULT_UNLINK='" + snippet + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "marlevo: Error: Cannot open file " + snippet + ": No such file or directory\n");
  // The pages before it stay; no catalogue page was written.
  EXPECT_TRUE(fs::exists(Shop() / "kontakt.htm"));
  EXPECT_FALSE(fs::exists(Shop() / "home_1_1.htm"));
  EXPECT_FALSE(fs::exists(Shop() / "home.htm"));
  EXPECT_EQ(IdentityOf(dir_ / "shop.shp"), project_);
}

TEST_F(BuildFaultsTest, AFolderThatTurnsReadOnlyHalfWay) {
  RunResult clean = Build("");
  ASSERT_EQ(clean.status, 0) << clean.err;
  std::map<std::string, std::string> before;
  for (auto& e : fs::directory_iterator(Shop())) before[e.path().filename().string()] = Read(e.path());
  fs::remove_all(dir_ / "out");

  struct Case {
    const char* folder;      // below dir_
    const char* when;        // the page whose opening turns it read-only
    bool shopWhole;          // the shop itself is complete
  };
  for (const Case& c : {Case{"out/shop", "willkommen.htm", false}, Case{"out/new", "index.htm", true},
                        Case{"", "caption.htm", false}}) {
    SCOPED_TRACE(std::string(c.folder) + " from " + c.when);
    const std::string folder = (dir_ / c.folder).string();
    // The moment is the opening of that page in the shop.
    const RunResult r = Build(std::string("MARLEVO_FAULT_WHEN=out/shop/") + c.when + " MARLEVO_FAULT_READONLY='" +
                              folder + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    ExpectOnlyBuildMessages(r.err);
    if (c.shopWhole) {
      // Only the copies into the changed-files folder failed.
      for (const auto& [name, bytes] : before) EXPECT_EQ(Read(Shop() / name), bytes) << name;
    } else {
      // Each page after the moment failed with its own message.
      EXPECT_NE(r.err.find("could not be copied, because the destination file " + ShopPrefix() + c.when +
                           " could not be created!"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("destination file " + ShopPrefix() + "home.htm could not be created!"), std::string::npos);
      EXPECT_NE(r.err.find("Could not copy file!"), std::string::npos);
      // The files written before it are whole; none was made after it.
      for (auto& e : fs::directory_iterator(Shop())) {
        const std::string name = e.path().filename().string();
        ASSERT_TRUE(before.count(name)) << name;
        if (name != "info.csv") {
          EXPECT_EQ(Read(e.path()), before[name]) << name;
        }
      }
      EXPECT_TRUE(fs::exists(Shop() / "index.htm"));
      EXPECT_FALSE(fs::exists(Shop() / c.when));
      EXPECT_FALSE(fs::exists(Shop() / "home.htm"));
    }
    ExpectNoTemporaryFiles();
    EXPECT_EQ(IdentityOf(dir_ / "shop.shp"), project_);
    fs::remove_all(dir_ / "out");
  }
}

}  // namespace
}  // namespace marlevo
