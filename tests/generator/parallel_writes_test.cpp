// The catalogue written on worker threads against the same catalogue written
// on one thread: the same files with the same bytes and times, the same
// messages in the same order, the same list of written and changed files,
// including the failures and pictures that are themselves files of the shop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

#include "generator/CataloguePages.h"
#include "generator/FileCopy.h"
#include "generator/WebPictures.h"
#include "generator_support.h"
#include "imagelib/ImageRecord.h"
#include "platform/FileTimes.h"
#include "platform/OrderedJobs.h"
#include "project/ShopProject.h"
#include "tests/support/PictureMaker.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::TestTemplates;
using testing::WriteFile;

std::string Jpeg(int width, int height) {
  std::string bytes;
  EXPECT_TRUE(EncodeDib(test::Quarters(width, height), kSaveJpeg, bytes));
  return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What one build of the catalogue left: everything that must not depend on
// how many threads wrote it. Paths are relative to the build's folder.
struct Outcome {
  std::vector<std::string> messages, written, changed;
  int pages = 0, files = 0, changedCount = 0, failures = 0;
  std::map<std::string, std::string> bytes;  // of the shop and the changed-files folder
  // The times a file took from its source; those of a file written in this
  // build (-1) or kept from the last one (-2) differ between any two builds.
  std::map<std::string, long long> mtimes;
};

void ExpectSame(const Outcome& one, const Outcome& many) {
  EXPECT_EQ(one.messages, many.messages);
  EXPECT_EQ(one.written, many.written);
  EXPECT_EQ(one.changed, many.changed);
  EXPECT_EQ(one.pages, many.pages);
  EXPECT_EQ(one.files, many.files);
  EXPECT_EQ(one.changedCount, many.changedCount);
  EXPECT_EQ(one.failures, many.failures);
  EXPECT_EQ(one.bytes, many.bytes);
  EXPECT_EQ(one.mtimes, many.mtimes);
}

// A picture that takes a while to copy (no JPEG inside, but one by its first
// bytes, so it is copied as it is), and the shop's file of an earlier build.
const std::string kHuge = "\xFF\xD8\xFF" + std::string(8 << 20, 'h');
const std::string& Earlier() {
  static const std::string bytes = Jpeg(30, 20);
  return bytes;
}

// A project whose catalogue has good pictures, a damaged one, a missing one,
// a text posing as a picture, a picture that is a file of the shop itself
// (another product's copy), and a page whose name a folder blocks.
class ShopOnDisk {
 public:
  ShopOnDisk(bool web, bool picturesFromTheShop) {
    testing::UseTestDesign(project_);
    project_.Extensions.SetBool("pictures.web", web);
    fs::create_directories(dir_ / "shop");
    fs::create_directories(dir_ / "pics");
    FileTimes old;
    old.access = old.modification = {1200000000, 0};
    const std::map<std::string, std::string> pictures = {
        {"small.jpg", Jpeg(24, 16)},          {"large.jpg", Jpeg(900, 600)},
        {"broken.jpg", "\xFF\xD8\xFF\xE0-cut"}, {"text.jpg", "just words"},
        {"b.gif", "GIF89a" + std::string(5000, 'g')}, {"huge.jpg", kHuge}};
    for (const auto& [name, bytes] : pictures) {
      WriteFile(dir_ / ("pics/" + name), bytes);
      EXPECT_TRUE(SetFileTimes(dir_ / ("pics/" + name), old));
    }
    // What an earlier build left.
    WriteFile(dir_ / "shop/home_2_2.jpg", Earlier());
    EXPECT_TRUE(SetFileTimes(dir_ / "shop/home_2_2.jpg", old));
    fs::create_directory(dir_ / "shop/home_1_4.htm");

    CatalogNode* a = Root()->AddChild("A", kCategory);
    Product(a, "p1", "pics/large.jpg", "pics/b.gif");
    Product(a, "p2", "pics/text.jpg", "pics/small.jpg");
    Product(a, "p3", "pics/missing.jpg", "");
    Product(a, "p4", "pics/small.jpg", "pics/broken.jpg");
    // Pictures that are files of the shop: q1 takes home_2_2.jpg as an
    // earlier build left it, q3 as q2's copy of a large file makes it now.
    // Without them, the pictures are copied while the walk goes on.
    CatalogNode* b = Root()->AddChild("B", kCategory);
    const std::string fromShop = picturesFromTheShop ? "shop/home_2_2.jpg" : "pics/small.jpg";
    Product(b, "q1", fromShop, "");
    Product(b, "q2", "pics/huge.jpg", "");
    Product(b, "q3", fromShop, "");
    for (int i = 0; i < 30; ++i) Product(b, "r" + std::to_string(i), "pics/small.jpg", "pics/b.gif");
  }

  // Builds the catalogue, on `workers` threads (0: this one only).
  Outcome Build(unsigned workers) {
    // As a build does, the changed-files folder starts empty.
    fs::remove_all(dir_ / "changed");
    fs::create_directories(dir_ / "changed");
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long started = now.tv_sec * 1000000000LL + now.tv_nsec;
    RecordingPrompter prompter;
    OutputContext out(prompter);
    out.TrackChanges = true;
    out.ChangedFolder = dir_ / "changed/";
    BuildState build(project_, out);
    build.TemplateFolder = build.PageTemplates = TestTemplates();
    build.OutputFolder = dir_ / "shop/";
    build.PictureFolder = dir_.path();
    std::unique_ptr<WebPictures> pictures;
    if (project_.Extensions.GetBool("pictures.web")) {
      pictures = std::make_unique<WebPictures>(out, build.OutputFolder);
      build.webPictures = pictures.get();
    }
    // Small limits, so that adding a page often waits for the workers.
    OrderedJobs writes(workers, 8192, 3);
    if (workers > 0) build.writes = &writes;
    EXPECT_TRUE(WriteCatalogPage(build, *Root()));
    if (pictures) {
      pictures->Finish(build.writes);
      ReportFailedPictures(out);
    }

    Outcome o;
    std::map<std::string, long long> written;
    for (const std::string& text : prompter.Texts()) o.messages.push_back(Replaced(text, dir_.path(), "DIR/"));
    for (const std::string& path : out.written) o.written.push_back(Replaced(path, dir_.path(), "DIR/"));
    o.changed = out.changedNames;
    o.pages = out.counts.pages, o.files = out.counts.files, o.changedCount = out.counts.changed;
    o.failures = out.counts.failures;
    for (const std::string& folder : {"shop/", "changed/"}) {
      for (const std::string& name : FileNames(dir_ / folder)) {
        o.bytes[folder + name] = ReadFile(dir_ / (folder + name));
        FileTimes t;
        EXPECT_TRUE(GetFileTimes(dir_ / (folder + name), t));
        const long long mtime = t.modification.tv_sec * 1000000000LL + t.modification.tv_nsec;
        const auto last = lastBuildTimes_.find(folder + name);
        if (mtime >= started)
          o.mtimes[folder + name] = -1;
        else if (last != lastBuildTimes_.end() && last->second == mtime)
          o.mtimes[folder + name] = -2;  // the time the last build gave it
        else
          o.mtimes[folder + name] = mtime;
        written[folder + name] = mtime;
      }
    }
    for (const auto& [name, mtime] : written)
      if (o.mtimes[name] == -1) lastBuildTimes_[name] = mtime;
    return o;
  }

 private:
  CatalogNode* Root() { return project_.TreeView1.Root(); }
  void Product(CatalogNode* parent, const std::string& name, const std::string& detail, const std::string& preview) {
    CatalogNode* n = parent->AddChild(name, kActiveProduct);
    n->Product = project_.NewProductRecord();
    n->Product->DetailPicture = detail;
    n->Product->PreviewPicture = preview;
  }

  TempFolder dir_;
  ShopProject project_;
  std::map<std::string, long long> lastBuildTimes_;  // of the files a build wrote, as it wrote them
};

TEST(ParallelWritesTest, WorkersWriteWhatOneThreadWritesAndReportItInTheSameOrder) {
  for (const bool web : {false, true}) {
    for (const bool fromShop : {true, false}) {
      SCOPED_TRACE(std::string(web ? "web-ready pictures" : "pictures copied") +
                   (fromShop ? ", some from the shop" : ", none from the shop"));
      ShopOnDisk one(web, fromShop), many(web, fromShop);
      // A first build, then an unchanged one over it.
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Outcome sequential = one.Build(0);
        const Outcome parallel = many.Build(4);
        ExpectSame(sequential, parallel);
        // The fixture shows what it is meant to: failures, copies and the shop's own file as a source.
        EXPECT_GE(sequential.failures, 2);
        EXPECT_GT(sequential.files, 60);
        if (fromShop) {
          EXPECT_EQ(sequential.bytes.at("shop/home_2_1.jpg"), round == 0 ? Earlier() : kHuge);
          EXPECT_EQ(sequential.bytes.at("shop/home_2_3.jpg"), kHuge);
        }
      }
    }
  }
}

TEST(WrittenFoldersTest, ASourceInTheShopOrTheChangedFilesFolderIsFound) {
  TempFolder dir;
  fs::create_directories(dir / "shop");
  fs::create_directories(dir / "changed");
  fs::create_directories(dir / "pics");
  WriteFile(dir / "pics/a.jpg", "a");
  WriteFile(dir / "shop/b.jpg", "b");
  fs::create_symlink(dir / "shop/b.jpg", dir / "pics/to-shop.jpg");
  fs::create_symlink(dir / "pics/a.jpg", dir / "shop/to-pics.jpg");
  fs::create_symlink(dir / "shop", dir / "shop-link");
  fs::create_symlink(dir / "nowhere.jpg", dir / "pics/dangling.jpg");
  RecordingPrompter prompter;
  OutputContext ctx(prompter);
  struct Case {
    std::string source;
    bool tracked, inShop;
  };
  const Case cases[] = {
      {dir / "pics/a.jpg", false, false},
      {dir / "shop/b.jpg", false, true},
      {dir / "shop/not-yet.jpg", false, true},  // a file the build may make
      {dir / "pics/../shop/b.jpg", false, true},
      {dir / "shop-link/b.jpg", false, true},
      {dir / "pics/to-shop.jpg", false, true},
      {dir / "shop/to-pics.jpg", false, true},  // the build may replace the link
      {dir / "pics/dangling.jpg", false, true},
      {dir / "changed/c.jpg", false, false},
      {dir / "changed/c.jpg", true, true},
      {dir / "nowhere/x.jpg", false, false},
  };
  for (const Case& c : cases) {
    ctx.TrackChanges = c.tracked;
    ctx.ChangedFolder = dir / "changed/";
    WrittenFolders written(ctx, dir / "shop/");
    EXPECT_EQ(written.MayHold(c.source), c.inShop) << c.source << (c.tracked ? " tracked" : "");
  }
}

}  // namespace
}  // namespace marlevo
