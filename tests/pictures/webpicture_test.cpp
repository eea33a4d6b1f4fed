// Area averaging and the web-ready picture: what is made for which source
// and box, and what is left to be copied.
#include "pictures/WebPicture.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "pictures/ShrinkPicture.h"
#include "tests/support/PictureMaker.h"

namespace marlevo {
namespace {

using test::JpegMarkers;
using test::JpegOf;
using test::Quarters;
using test::WithExif;

const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

ImageRecord Row(std::vector<int> greys) {
  ImageRecord p;
  newdib(p, static_cast<int>(greys.size()), 1, 24, nullptr, 0);
  for (size_t x = 0; x < greys.size(); ++x) setpixel(p, int(x), 0, uint32_t(greys[x]) * 0x010101);
  return p;
}

TEST(ShrinkPicture, EachPixelIsTheMeanOfTheAreaItCovers) {
  struct Case {
    std::vector<int> source;
    int width;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{0, 90, 180}, 2, {30, 150}},           // a third of the middle pixel in each
      {{0, 255, 0, 255}, 2, {128, 128}},      // nearest-pixel scaling would give 0 or 255
      {{10, 20, 30, 40, 50}, 1, {30}},
      {{7, 9}, 2, {7, 9}},                    // same size: the same pixels
  };
  for (const Case& c : cases) {
    ImageRecord out;
    ASSERT_TRUE(ShrinkPicture(Row(c.source), c.width, 1, out));
    ASSERT_EQ(out.BitsPerPixel(), 24);
    for (int x = 0; x < c.width; ++x) EXPECT_EQ(getpixel(out, x, 0), uint32_t(c.expected[size_t(x)]) * 0x010101) << x;
  }
  // Two directions at once: a 1-pixel checkerboard halves to an even grey.
  ImageRecord board;
  newdib(board, 6, 4, 24, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) setpixel(board, x, y, (x + y) % 2 ? 0xFFFFFF : 0);
  ImageRecord half;
  ASSERT_TRUE(ShrinkPicture(board, 3, 2, half));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(getpixel(half, x, y), 0x808080u);
}

TEST(ShrinkPicture, KeepsGreyAndRefusesToEnlarge) {
  ImageRecord grey;
  static uint8_t greyTable[40 + 1024];
  for (int i = 0; i < 256; ++i) greyTable[40 + i * 4] = greyTable[41 + i * 4] = greyTable[42 + i * 4] = uint8_t(i);
  greyTable[0] = 40;
  newdib(grey, 4, 2, 8, greyTable, 256);
  for (int x = 0; x < 4; ++x) setpixel(grey, x, 0, uint32_t(x * 60)), setpixel(grey, x, 1, uint32_t(x * 60));
  ImageRecord out;
  ASSERT_TRUE(ShrinkPicture(grey, 2, 1, out));
  EXPECT_TRUE(IsGreyPicture(out));
  EXPECT_EQ(getpixel(out, 0, 0), 30u);
  EXPECT_EQ(getpixel(out, 1, 0), 150u);

  // An indexed picture goes through its colours.
  ImageRecord indexed;
  PaletteDib(indexed, Quarters(8, 8));
  ASSERT_TRUE(ShrinkPicture(indexed, 2, 2, out));
  EXPECT_TRUE(test::Near(test::ColourOf(out, 1, 1), test::kQuarter[2], 0));

  EXPECT_FALSE(ShrinkPicture(grey, 5, 1, out));
  EXPECT_FALSE(out.Valid());
  EXPECT_FALSE(ShrinkPicture(grey, 0, 1, out));
}

TEST(WebSize, TheTaggedSideTwiceOverNeverLarger) {
  struct Case {
    int width, height, size;
    TagSide side;
    int w, h;
  };
  const Case cases[] = {
      {4000, 3000, 250, TagSide::kWidth, 500, 375},
      {3000, 4000, 250, TagSide::kWidth, 500, 667},
      {4000, 3000, 120, TagSide::kHeight, 320, 240},
      {400, 300, 250, TagSide::kWidth, 400, 300},   // already small enough
      {500, 300, 250, TagSide::kWidth, 500, 300},   // exactly twice
      {4000, 3000, 250, TagSide::kNone, 4000, 3000}, // the tag leaves the size to the picture
      {10000, 1, 10, TagSide::kWidth, 20, 1},        // never 0 rows
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    WebSize(c.width, c.height, WebBoxFor(c.size, c.side), w, h);
    EXPECT_EQ(w, c.w) << c.width << "x" << c.height;
    EXPECT_EQ(h, c.h) << c.width << "x" << c.height;
  }
}

TEST(MakeWebPicture, WhatEachSourceBecomes) {
  const ImageRecord big = Quarters(640, 480);
  const std::string jpeg = JpegOf(big);
  std::string png, bmp, smallPng;
  EncodeDib(big, kSavePng, png);
  EncodeDib(big, kSaveBmp, bmp);
  EncodeDib(Quarters(40, 30), kSavePng, smallPng);
  ImageRecord indexed;
  PaletteDib(indexed, big);
  std::string gif, palettePng;
  EncodeDib(indexed, kSaveGif, gif);
  EncodeDib(indexed, kSavePng, palettePng);
  const WebBox box = WebBoxFor(100, TagSide::kWidth);  // 200 wide

  struct Case {
    const char* what;
    std::string source;
    WebBox box;
    WebPicture::Action action;
    PictureFormat format;
    int width, height, bits;
  };
  const Case cases[] = {
      {"large JPEG", jpeg, box, WebPicture::kWrite, PictureFormat::kJpeg, 200, 150, 24},
      {"large PNG", png, box, WebPicture::kWrite, PictureFormat::kPng, 200, 150, 24},
      {"palette PNG keeps a palette", palettePng, box, WebPicture::kWrite, PictureFormat::kPng, 200, 150, 8},
      {"GIF", gif, box, WebPicture::kWrite, PictureFormat::kGif, 200, 150, 8},
      {"BMP becomes PNG", bmp, box, WebPicture::kWrite, PictureFormat::kPng, 200, 150, 24},
      {"BMP that fits becomes PNG too", bmp, {}, WebPicture::kWrite, PictureFormat::kPng, 640, 480, 24},
      {"small plain PNG", smallPng, box, WebPicture::kCopy, PictureFormat::kUnknown, 0, 0, 0},
      {"JPEG without a size in its tag", jpeg, {}, WebPicture::kCopy, PictureFormat::kUnknown, 0, 0, 0},
      {"camera JPEG that fits", WithExif(jpeg, 1, true), {}, WebPicture::kWrite, PictureFormat::kJpeg, 640, 480, 24},
      {"turned JPEG that fits", WithExif(jpeg, 8, false), {}, WebPicture::kWrite, PictureFormat::kJpeg, 480, 640, 24},
      {"no picture", "just text", box, WebPicture::kCopy, PictureFormat::kUnknown, 0, 0, 0},
      {"cut JPEG", jpeg.substr(0, jpeg.size() / 2), box, WebPicture::kFailed, PictureFormat::kUnknown, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const WebPicture r = MakeWebPicture(Data(c.source), c.source.size(), c.box);
    EXPECT_EQ(r.action, c.action) << c.what;
    if (r.action == WebPicture::kFailed) {
      EXPECT_FALSE(r.error.empty()) << c.what;
    }
    if (r.action != WebPicture::kWrite) continue;
    EXPECT_EQ(r.format, c.format) << c.what;
    const PictureFacts facts = ProbePicture(Data(r.bytes), r.bytes.size());
    EXPECT_EQ(facts.format, c.format) << c.what;
    EXPECT_FALSE(facts.metadata) << c.what;
    EXPECT_EQ(facts.orientation, 1) << c.what;
    ImageRecord back;
    ASSERT_TRUE(OpenDibFromMemory(back, Data(r.bytes), r.bytes.size())) << c.what;
    EXPECT_EQ(back.Width(), c.width) << c.what;
    EXPECT_EQ(back.Height(), c.height) << c.what;
    EXPECT_EQ(back.BitsPerPixel() == 24 ? 24 : 8, c.bits) << c.what;
    // The same source gives the same bytes.
    EXPECT_EQ(MakeWebPicture(Data(c.source), c.source.size(), c.box).bytes, r.bytes) << c.what;
  }
}

// Several boxes at once share a decoding only where it is the same, so
// each gets exactly the bytes it gets alone.
TEST(MakeWebPicture, SeveralBoxesAtOnceGiveTheBytesOfEachAlone) {
  const std::string photo = WithExif(JpegOf(Quarters(2000, 1500)), 6, false);
  const std::vector<WebBox> boxes = {WebBoxFor(100, TagSide::kWidth), WebBoxFor(120, TagSide::kWidth),
                                     WebBoxFor(250, TagSide::kWidth), {}};
  const std::vector<WebPicture> together = MakeWebPictures(Data(photo), photo.size(), boxes);
  ASSERT_EQ(together.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const WebPicture alone = MakeWebPicture(Data(photo), photo.size(), boxes[i]);
    EXPECT_EQ(together[i].action, WebPicture::kWrite) << i;
    EXPECT_EQ(together[i].width, alone.width) << i;
    EXPECT_TRUE(together[i].bytes == alone.bytes) << i;
  }
  EXPECT_EQ(together[3].width, 1500);  // no box: upright, full size
}

TEST(MakeWebPicture, APhonePhotoBecomesAnUprightPortraitWithoutCameraData) {
  // As a phone stores a portrait photo: landscape pixels, orientation 6, a GPS position.
  const std::string photo = WithExif(JpegOf(Quarters(4000, 3000)), 6, true);
  const WebPicture r = MakeWebPicture(Data(photo), photo.size(), WebBoxFor(250, TagSide::kWidth));
  ASSERT_EQ(r.action, WebPicture::kWrite);
  ImageRecord p;
  OpenOptions asStored;
  asStored.upright = false;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(r.bytes), r.bytes.size(), asStored));
  EXPECT_EQ(p.Width(), 500);
  EXPECT_EQ(p.Height(), 667);
  const std::vector<int> markers = JpegMarkers(r.bytes);
  for (int m : markers) EXPECT_FALSE(m >= 0xE1 && m <= 0xEF) << std::hex << m;
  EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC2), markers.end());
  EXPECT_EQ(r.bytes.find("Exif"), std::string::npos);
  // Upright: the stored bottom-left quarter (yellow) is at the top left.
  EXPECT_TRUE(test::Near(test::ColourOf(p, 50, 50), test::kQuarter[3]));
  EXPECT_TRUE(test::Near(test::ColourOf(p, 450, 50), test::kQuarter[0]));
  EXPECT_TRUE(test::Near(test::ColourOf(p, 450, 600), test::kQuarter[1]));
}

// A profile of linear light with the sRGB primaries: grey 128 in it is
// grey 188 in sRGB. Dropping it without converting would darken the picture.
TEST(MakeWebPicture, AnEmbeddedProfileIsConvertedToSrgbAndDropped) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  ASSERT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
  std::string icc(size, '\0');
  ASSERT_TRUE(cmsSaveProfileToMem(profile, icc.data(), &size));
  cmsCloseProfile(profile);
  cmsFreeToneCurve(linear);

  ImageRecord grey;
  newdib(grey, 600, 400, 24, nullptr, 0);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) setpixel(grey, x, y, 0x808080);
  const std::string file = test::WithProfile(test::JpegOf(grey), icc);
  ASSERT_TRUE(ProbePicture(Data(file), file.size()).colourProfile);
  const WebPicture r = MakeWebPicture(Data(file), file.size(), WebBoxFor(100, TagSide::kWidth));
  ASSERT_EQ(r.action, WebPicture::kWrite);
  EXPECT_FALSE(ProbePicture(Data(r.bytes), r.bytes.size()).metadata);
  ImageRecord p;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(r.bytes), r.bytes.size()));
  EXPECT_TRUE(test::Near(test::ColourOf(p, 100, 75), {188, 188, 188}, 4));
}

// A header that claims a huge size is refused from what it declares, not
// from the shrunk size the decoder would make, and costs nothing to refuse.
TEST(MakeWebPicture, AHeaderClaimingTooManyPixelsIsRefusedWhateverTheScale) {
  std::string png;
  EncodeDib(Quarters(64, 48), kSavePng, png);
  const std::string jpeg = JpegOf(Quarters(64, 48));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"jpeg", test::WithDeclaredSize(jpeg, 65000, 65000)},
      {"jpeg, 130 million pixels", test::WithDeclaredSize(jpeg, 65000, 2000)},
      {"png", test::WithDeclaredSize(png, 65000, 65000)},
  };
  const WebBox small = WebBoxFor(120, TagSide::kWidth);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WebPicture r = MakeWebPicture(Data(c.bytes), c.bytes.size(), small);
    EXPECT_EQ(r.action, WebPicture::kFailed);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
    EXPECT_EQ(WebPicturesWorkingMemory(Data(c.bytes), c.bytes.size(), {small}), 0u);
  }
  // Just under the limit the same header passes the guard and fails later, on the missing data.
  const std::string under = test::WithDeclaredSize(jpeg, 10000, 10000);
  const WebPicture r = MakeWebPicture(Data(under), under.size(), small);
  EXPECT_EQ(r.action, WebPicture::kFailed);
  EXPECT_EQ(r.error.find("too large"), std::string::npos) << r.error;
}

// The memory a picture is said to need covers its decoding: the decoder's
// shrinking makes it smaller, and a JPEG's whole-picture buffer counts at full size.
TEST(WebPicturesWorkingMemory, CoversTheDecodingAndGrowsWithThePicture) {
  const std::string large = JpegOf(Quarters(1600, 1200));
  const std::string png = [] {
    std::string b;
    EncodeDib(Quarters(1600, 1200), kSavePng, b);
    return b;
  }();
  const uint64_t full = 1600 * 1200 * 3;
  const WebBox none, preview = WebBoxFor(120, TagSide::kWidth);
  // Already fine as it is: nothing is decoded.
  const std::string tiny = JpegOf(Quarters(40, 30));
  EXPECT_EQ(WebPicturesWorkingMemory(Data(tiny), tiny.size(), {none}), 0u);
  EXPECT_GE(WebPicturesWorkingMemory(Data(png), png.size(), {preview}), full);
  const uint64_t jpegPreview = WebPicturesWorkingMemory(Data(large), large.size(), {preview});
  EXPECT_GE(jpegPreview, 1600u * 1200u * 2);  // the coefficients of every component
  EXPECT_LT(jpegPreview, 1600u * 1200u * 3 * 2 + full);
  // Two boxes that decode differently keep two decodings.
  const WebBox detail = WebBoxFor(700, TagSide::kWidth);
  EXPECT_GT(WebPicturesWorkingMemory(Data(large), large.size(), {preview, detail}),
            WebPicturesWorkingMemory(Data(large), large.size(), {detail}));
  // A picture whose size cannot be found counts as the largest allowed.
  const std::string withExif = WithExif(large, 6, true);
  const std::string noSize = withExif.substr(0, 4 + (size_t(uint8_t(withExif[4])) << 8 | uint8_t(withExif[5])));
  EXPECT_GE(WebPicturesWorkingMemory(Data(noSize), noSize.size(), {preview}), uint64_t(kMaxPixels) * 3);
}

}  // namespace
}  // namespace marlevo
