#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstring>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

using test::ColourAt;
using test::Distance;
using test::Rgb;

// A picture with a smooth gradient on the left and flat coloured blocks on
// the right; the width is no multiple of 8 or 4, so padding and partial
// blocks both matter.
ImageRecord Synthetic(int w, int h) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      if (x < w / 2) v = static_cast<uint32_t>(x * 255 / w) << 16 | static_cast<uint32_t>(y * 255 / h) << 8 | 0x80;
      else v = y < h / 2 ? 0xD02010 : 0x1040E0;
      setpixel(pic, x, y, v);
    }
  return pic;
}

TEST(Jpeg, SavedPictureReadsBackWithItsSizeAndColours) {
  const std::string folder = test::TempFolder("jpeg_roundtrip");
  const ImageRecord pic = Synthetic(61, 37);
  std::string error;
  ASSERT_TRUE(SaveDib(pic, folder + "logo.jpg", kSaveJpeg, &error)) << error;
  const std::string bytes = test::ReadBytes(folder + "logo.jpg");
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");

  ImageRecord back;
  ASSERT_TRUE(OpenDib(back, folder + "logo.jpg")) << back.error;
  ASSERT_EQ(back.Width(), 61);
  ASSERT_EQ(back.Height(), 37);
  ASSERT_EQ(back.BitsPerPixel(), 24);
  int worst = 0;
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 61; ++x) worst = std::max(worst, Distance(ColourAt(back, x, y), ColourAt(pic, x, y)));
  EXPECT_LE(worst, 40);  // at the sharp edge between the halves
  // Inside the flat blocks, away from edges, colours hold closely; without
  // chroma subsampling the red block keeps its hue right up to its edge.
  EXPECT_LE(Distance(ColourAt(back, 50, 8), Rgb{0xD0, 0x20, 0x10}), 4);
  EXPECT_LE(Distance(ColourAt(back, 50, 30), Rgb{0x10, 0x40, 0xE0}), 4);
  EXPECT_LE(Distance(ColourAt(back, 31, 8), Rgb{0xD0, 0x20, 0x10}), 24);
  EXPECT_LE(Distance(ColourAt(back, 10, 10), ColourAt(pic, 10, 10)), 6);
}

TEST(Jpeg, IndexedPicturesAreSavedThroughTheirPalette) {
  const std::string folder = test::TempFolder("jpeg_indexed");
  // A colour palette gives a colour JPEG; a grey one a greyscale JPEG that
  // reads back at 8 bits with the grey table.
  struct Case {
    int bpp;
    bool grey;
  } cases[] = {{1, false}, {4, false}, {8, false}, {8, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << (c.grey ? " grey" : " colour"));
    std::vector<uint8_t> info(40 + 4 * 256, 0);
    info[0] = 40;
    const int n = 1 << c.bpp;
    for (int i = 0; i < n; ++i) {
      uint8_t* e = &info[40 + 4 * i];
      if (c.grey) e[0] = e[1] = e[2] = static_cast<uint8_t>(i * 255 / (n - 1));
      else e[0] = static_cast<uint8_t>(i * 255 / (n - 1)), e[1] = 40, e[2] = static_cast<uint8_t>(255 - i * 255 / (n - 1));
    }
    ImageRecord pic;
    newdib(pic, 24, 16, c.bpp, info.data(), n);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) setpixel(pic, x, y, x < 12 ? 0 : static_cast<uint32_t>(n - 1));
    const std::string file = folder + std::to_string(c.bpp) + (c.grey ? "g" : "c") + ".jpg";
    std::string error;
    ASSERT_TRUE(SaveDib(pic, file, kSaveJpeg, &error)) << error;
    ImageRecord back;
    ASSERT_TRUE(OpenDib(back, file)) << back.error;
    EXPECT_EQ(back.BitsPerPixel(), c.grey ? 8 : 24);
    EXPECT_LE(Distance(ColourAt(back, 3, 8), ColourAt(pic, 3, 8)), 4);
    EXPECT_LE(Distance(ColourAt(back, 20, 8), ColourAt(pic, 20, 8)), 4);
  }
}

TEST(Jpeg, GreyFileGivesEightBitsWithAGreyTable) {
  std::vector<uint8_t> samples(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) samples[y * 16 + x] = x < 8 ? 30 : 220;
  const std::string bytes = test::JpegBytes(16, 8, 1, JCS_GRAYSCALE, samples, 100);
  ImageRecord pic;
  ASSERT_TRUE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << pic.error;
  EXPECT_EQ(pic.BitsPerPixel(), 8);
  ASSERT_EQ(pic.ColourCount(), 256);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = pic.Info() + 40 + 4 * i;
    ASSERT_TRUE(e[0] == i && e[1] == i && e[2] == i) << i;
  }
  EXPECT_NEAR(static_cast<int>(getpixel(pic, 2, 2)), 30, 2);
  EXPECT_NEAR(static_cast<int>(getpixel(pic, 13, 5)), 220, 2);
}

// A grey progressive file: the DC scan, then for each of the 63 AC
// coefficients one first scan and `refinements` refining scans.
std::string ProgressiveGrey(const std::vector<uint8_t>& samples, int refinements) {
  std::vector<jpeg_scan_info> scans;
  scans.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) {
    scans.push_back({1, {0}, k, k, 0, refinements});
    for (int al = refinements - 1; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
  }
  return test::JpegBytes(16, 16, 1, JCS_GRAYSCALE, samples, 90, scans.data(), static_cast<int>(scans.size()));
}

TEST(Jpeg, ProgressiveFilesLoadUpToAScanLimit) {
  std::vector<uint8_t> samples(16 * 16);
  for (int i = 0; i < 256; ++i) samples[i] = static_cast<uint8_t>((i % 16) * 16);
  // 1 + 63 x 2 scans load; 1 + 63 x 8 = 505 scans are more than any real
  // file has and are refused rather than decoded without end.
  const std::string normal = ProgressiveGrey(samples, 1);
  ImageRecord pic;
  ASSERT_TRUE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(normal.data()), normal.size())) << pic.error;
  EXPECT_NEAR(static_cast<int>(getpixel(pic, 3, 5)), 48, 4);
  EXPECT_NEAR(static_cast<int>(getpixel(pic, 12, 9)), 192, 4);
  const std::string many = ProgressiveGrey(samples, 7);
  EXPECT_FALSE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(many.data()), many.size()));
  EXPECT_NE(pic.error.find("too many scans"), std::string::npos) << pic.error;
}

TEST(Jpeg, CmykFileIsConvertedToColour) {
  // libjpeg marks CMYK files with the Adobe marker, whose samples are
  // stored inverted: 255 means no ink. (255, 0, 255, 255) is magenta.
  std::vector<uint8_t> samples;
  for (int i = 0; i < 8 * 8; ++i) samples.insert(samples.end(), {255, 0, 255, 255});
  for (int i = 0; i < 8 * 8; ++i) samples.insert(samples.end(), {0, 255, 255, 255});
  const std::string bytes = test::JpegBytes(8, 16, 4, JCS_CMYK, samples, 100);
  ImageRecord pic;
  ASSERT_TRUE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << pic.error;
  EXPECT_EQ(pic.BitsPerPixel(), 24);
  EXPECT_LE(Distance(ColourAt(pic, 3, 3), Rgb{255, 0, 255}), 3);
  EXPECT_LE(Distance(ColourAt(pic, 3, 12), Rgb{0, 255, 255}), 3);
}

// The picture every new shop starts with must load, at a size that fits the
// left of a 758 x 85 logo.
TEST(Jpeg, DefaultLogoPictureLoads) {
  ImageRecord pic;
  ASSERT_TRUE(OpenDib(pic, std::string(MARLEVO_SOURCE_DIR) + "/template/logo.jpg")) << pic.error;
  EXPECT_EQ(pic.BitsPerPixel(), 24);
  EXPECT_EQ(pic.Height(), 85);
  EXPECT_GE(pic.Width(), 200);
  EXPECT_LE(pic.Width(), 400);
  EXPECT_GT(Distance(ColourAt(pic, 0, 0), ColourAt(pic, pic.Width() - 1, 0)), 40);  // a gradient, not a flat fill
}

TEST(SaveDib, RefusesWhatItCannotWriteAndLeavesTheOldFile) {
  const std::string folder = test::TempFolder("savedib_errors");
  test::WriteBytes(folder + "old.jpg", "old contents");
  const ImageRecord pic = Synthetic(8, 8);
  std::string error;
  EXPECT_FALSE(SaveDib(pic, folder + "old.jpg", 99, &error));
  EXPECT_NE(error.find("99"), std::string::npos) << error;
  ImageRecord empty;
  error.clear();
  EXPECT_FALSE(SaveDib(empty, folder + "old.jpg", kSaveJpeg, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(test::ReadBytes(folder + "old.jpg"), "old contents");
  error.clear();
  EXPECT_FALSE(SaveDib(pic, folder + "missing/folder/x.jpg", kSaveJpeg, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace marlevo
