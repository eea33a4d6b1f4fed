// Shop builds with web-ready pictures: what lands in the shop for each
// kind of source, that a rebuild gives the same bytes from the cache, and
// that with the setting off the pictures are copied as they always were.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "generator/ShopBuilder.h"
#include "generator/ShopFileList.h"
#include "generator/WebPictures.h"
#include "generator_support.h"
#include "imagelib/PictureFacts.h"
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

struct Shown {
  PictureFacts facts;
  int width = 0, height = 0;  // as decoded, without turning
};

Shown Look(const std::string& bytes) {
  Shown s;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  s.facts = ProbePicture(data, bytes.size());
  ImageRecord p;
  OpenOptions asStored;
  asStored.upright = false;
  if (OpenDibFromMemory(p, data, bytes.size(), asStored)) s.width = p.Width(), s.height = p.Height();
  return s;
}

class WebPicturesTest : public ::testing::Test {
 protected:
  WebPicturesTest() : ctx_(prompter_) {
    testing::UseTestDesign(project_);
    project_.AutoShowCheck = false;
    project_.kreditcheck = project_.bankcheck = false;
    project_.DirectoryEdit1 = dir_ / "out/shop";
    project_.DirectoryEdit2 = dir_ / "out/new";
    project_.Extensions.SetBool("pictures.web", true);
    newdib(project_.LogoImage, 8, 4, 24, nullptr, 0);
    ctx_.templateFolder = TestTemplates();
    ctx_.projectFolder = dir_.path();
    category_ = project_.TreeView1.Root()->AddChild("C", kCategory);
  }
  // A product of the category with its two pictures (file names in the project folder).
  void AddProduct(const std::string& preview, const std::string& detail) {
    CatalogNode* n = category_->AddChild("p" + std::to_string(category_->Children.size() + 1), kActiveProduct);
    n->Product = project_.NewProductRecord();
    n->Product->PreviewPicture = preview;
    n->Product->DetailPicture = detail;
  }
  ShopBuildResult Run() { return CreateShopBtnClick(project_, ctx_); }
  std::string Shop(const std::string& name) { return ReadFile(dir_ / ("out/shop/" + name)); }
  // Every file of the shop with its bytes, the cache folder aside.
  std::map<std::string, std::string> ShopFiles() {
    std::map<std::string, std::string> files;
    for (const std::string& name : FileNames(dir_ / "out/shop")) files[name] = Shop(name);
    return files;
  }

  TempFolder dir_;
  RecordingPrompter prompter_;
  ShopProject project_;
  ShopBuildContext ctx_;
  CatalogNode* category_ = nullptr;
};

TEST_F(WebPicturesTest, APhonePhotoBecomesUprightSmallJpegsForPreviewAndDetail) {
  WriteFile(dir_ / "photo.jpg", test::WithExif(test::JpegOf(test::Quarters(4000, 3000)), 6, true));
  AddProduct("photo.jpg", "photo.jpg");  // preview 120 and detail 250 wide, the defaults
  const ShopBuildResult r = Run();
  ASSERT_TRUE(r.completed);
  EXPECT_TRUE(prompter_.messages.empty()) << prompter_.Texts()[0];

  struct Case {
    const char* file;
    int width, height;
  };
  // Detail on the product page and (shared) in the listing; previews at 240.
  for (const Case& c : {Case{"home_1_1.jpg", 500, 667}, Case{"home_1.jpg", 500, 667},
                        Case{"home_1_1_pre0.jpg", 240, 320}, Case{"home_1_pre1.jpg", 240, 320}}) {
    const std::string bytes = Shop(c.file);
    const Shown s = Look(bytes);
    EXPECT_EQ(s.facts.format, PictureFormat::kJpeg) << c.file;
    EXPECT_EQ(s.width, c.width) << c.file;
    EXPECT_EQ(s.height, c.height) << c.file;
    EXPECT_FALSE(s.facts.metadata) << c.file;
    EXPECT_EQ(s.facts.orientation, 1) << c.file;
    for (int m : test::JpegMarkers(bytes)) EXPECT_NE(m, 0xE1) << c.file;
  }
  EXPECT_NE(Shop("home_1_1.htm").find("IMAGE=[<img src=\"home_1_1.jpg\" border=0 width=250>]"), std::string::npos);
  EXPECT_NE(Shop("home_1.htm").find("SIMAGE=[<img src=\"home_1_pre1.jpg\" border=0 width=120>]"), std::string::npos);
}

// Tags that set the height: preview and detail of one source are two boxes
// with a cache file each, and a changed size is made anew, not served from
// the file of the old size.
TEST_F(WebPicturesTest, PicturesSizedByHeightGetAFileForEachBoxAndFollowAChangedSize) {
  WriteFile(dir_ / "photo.jpg", test::JpegOf(test::Quarters(1200, 900)));
  AddProduct("photo.jpg", "photo.jpg");
  project_.GraphicSizeChoice = sethochCheck;
  struct Case {
    int previewSize;
    int previewWidth, previewHeight;  // detail 250 high: 667 x 500 every time
  };
  for (const Case& c : {Case{120, 320, 240}, Case{100, 267, 200}}) {
    SCOPED_TRACE(c.previewSize);
    project_.VorschauEd = c.previewSize;
    ASSERT_TRUE(Run().completed);
    EXPECT_TRUE(prompter_.messages.empty());
    const Shown detail = Look(Shop("home_1_1.jpg"));
    EXPECT_EQ(detail.width, 667);
    EXPECT_EQ(detail.height, 500);
    const Shown preview = Look(Shop("home_1_pre1.jpg"));
    EXPECT_EQ(preview.width, c.previewWidth);
    EXPECT_EQ(preview.height, c.previewHeight);
    EXPECT_NE(Shop("home_1.htm").find("SIMAGE=[<img src=\"home_1_pre1.jpg\" border=0 height=" +
                                      std::to_string(c.previewSize) + ">]"),
              std::string::npos);
  }
}

TEST_F(WebPicturesTest, SmallPicturesAreCopiedAndBmpBecomesPngUnderItsTag) {
  std::string png, bmp;
  EncodeDib(test::Quarters(60, 40), kSavePng, png);
  EncodeDib(test::Quarters(60, 40), kSaveBmp, bmp);
  WriteFile(dir_ / "small.png", png);
  WriteFile(dir_ / "scan.bmp", bmp);
  AddProduct("small.png", "scan.bmp");
  project_.PathEd = "https://s.example/";
  project_.Extensions.SetBool("feed.merchant", true);
  ASSERT_TRUE(Run().completed);
  EXPECT_TRUE(prompter_.messages.empty());

  EXPECT_EQ(Shop("home_1_1_pre0.png"), png);  // small and plain: byte for byte
  EXPECT_FALSE(fs::exists(dir_ / "out/shop/home_1_1.bmp"));
  const Shown s = Look(Shop("home_1_1.png"));
  EXPECT_EQ(s.facts.format, PictureFormat::kPng);
  EXPECT_EQ(s.width, 60);
  EXPECT_NE(Shop("home_1_1.htm").find("IMAGE=[<img src=\"home_1_1.png\" border=0 width=250>]"), std::string::npos);
  // The product feed names the same file.
  EXPECT_NE(Shop("feed.xml").find("<g:image_link>https://s.example/home_1_1.png</g:image_link>"), std::string::npos);
}

TEST_F(WebPicturesTest, ARebuildTakesThePicturesFromTheCacheAndChangesNothing) {
  WriteFile(dir_ / "a.jpg", test::WithExif(test::JpegOf(test::Quarters(1200, 900)), 1, true));
  WriteFile(dir_ / "b.jpg", test::JpegOf(test::Quarters(900, 1200)));
  AddProduct("a.jpg", "b.jpg");
  AddProduct("b.jpg", "a.jpg");
  project_.NewFilesCheck = true;
  ASSERT_TRUE(Run().completed);
  const auto first = ShopFiles();
  const std::string cache = dir_ / ("out/shop/" + std::string(kPictureCacheFolder));
  // The pictures of the cache (beside them its index of the sources).
  auto pictures = [&] {
    std::vector<std::string> names = FileNames(cache);
    std::erase(names, "sources");
    return names;
  };
  const std::vector<std::string> cached = pictures();
  ASSERT_EQ(cached.size(), 4u);  // two sources, each for two boxes
  // The shop as a publish sees it: the pictures, never the cache.
  std::vector<std::string> listed;
  ASSERT_TRUE(ReadShopFileList(dir_ / "out/shop/", listed).ok());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "home_1_1.jpg"), listed.end());
  for (const std::string& name : listed) EXPECT_EQ(name.find(cached[0].substr(0, 64)), std::string::npos) << name;

  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(ShopFiles(), first);
  EXPECT_EQ(pictures(), cached);
  // No picture is new or changed; the listing's shared detail copy ends as it was.
  for (const std::string& name : FileNames(dir_ / "out/new"))
    EXPECT_EQ(name.find(".jpg"), std::string::npos) << name;

  // The rebuild reads the cache instead of scaling again: a cache file put
  // there by hand (a plain picture of another size) is what the shop gets.
  std::string other;
  EncodeDib(test::Quarters(10, 10), kSaveWebJpeg, other);
  for (const std::string& name : cached) WriteFile(cache + "/" + name, other);
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("home_1_1.jpg"), other);

  // A source that changes is made anew, and the cache forgets the old one.
  WriteFile(dir_ / "b.jpg", test::JpegOf(test::Quarters(800, 1300)));
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Look(Shop("home_1_1.jpg")).height, 813);
  EXPECT_EQ(pictures().size(), 4u);
}

TEST_F(WebPicturesTest, WithTheSettingOffPicturesAreCopiedAsBefore) {
  const std::string photo = test::WithExif(test::JpegOf(test::Quarters(1200, 900)), 6, true);
  WriteFile(dir_ / "photo.jpg", photo);
  std::string bmp;
  EncodeDib(test::Quarters(30, 20), kSaveBmp, bmp);
  WriteFile(dir_ / "scan.bmp", bmp);
  AddProduct("scan.bmp", "photo.jpg");
  project_.Extensions.SetBool("pictures.web", false);
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(Shop("home_1_1.jpg"), photo);
  EXPECT_EQ(Shop("home_1_1_pre0.bmp"), bmp);
  EXPECT_FALSE(fs::exists(dir_ / ("out/shop/" + std::string(kPictureCacheFolder))));

  // A project without the setting (as every file of before) builds the same shop.
  const auto off = ShopFiles();
  project_.Extensions.Clear();
  fs::remove_all(dir_ / "out/shop");
  ASSERT_TRUE(Run().completed);
  EXPECT_EQ(ShopFiles(), off);
}

TEST_F(WebPicturesTest, ADamagedPictureIsReportedAndCopiedAsItIs) {
  const std::string jpeg = test::JpegOf(test::Quarters(1200, 900));
  const std::string cut = jpeg.substr(0, jpeg.size() / 3);
  WriteFile(dir_ / "cut.jpg", cut);
  AddProduct("", "cut.jpg");
  const ShopBuildResult r = Run();
  ASSERT_TRUE(r.completed);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_NE(prompter_.messages[0].text.find("could not be made web-ready"), std::string::npos);
  EXPECT_NE(prompter_.messages[0].text.find("cut.jpg"), std::string::npos);
  EXPECT_EQ(prompter_.messages[0].caption, "Error");
  EXPECT_EQ(r.counts.failures, 1);
  EXPECT_EQ(Shop("home_1_1.jpg"), cut);
}

// Headers that claim 65000 x 65000 pixels: each picture is refused by name
// and why, whichever format, and the shop still gets a file under its name.
TEST_F(WebPicturesTest, PicturesClaimingHugeSizesAreEachRefusedByName) {
  std::string png;
  EncodeDib(test::Quarters(64, 48), kSavePng, png);
  const std::string jpeg = test::JpegOf(test::Quarters(64, 48));
  const std::vector<std::string> names = {"huge1.jpg", "huge2.png", "huge3.jpg"};
  for (const std::string& name : names) {
    WriteFile(dir_ / name, test::WithDeclaredSize(name.back() == 'g' && name[name.size() - 2] == 'n' ? png : jpeg,
                                                  65000, 65000));
    AddProduct(name, name);
  }
  const ShopBuildResult r = Run();
  ASSERT_TRUE(r.completed);
  ASSERT_EQ(prompter_.messages.size(), names.size());
  std::set<std::string> named;
  for (const auto& m : prompter_.messages) {
    EXPECT_NE(m.text.find("too large (65000 x 65000 pixels)"), std::string::npos) << m.text;
    for (const std::string& name : names)
      if (m.text.find("/" + name + " ") != std::string::npos) named.insert(name);
  }
  EXPECT_EQ(named, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
}  // namespace marlevo
