/*
 * Builds GIF files from a spec, loads them from memory and compares palette indexes and colours
 * with that spec. Both are checked because a pixel may keep its index while its table entry
 * changes, as with transparency.
 */
#include <gtest/gtest.h>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

using test::ColourAt;
using test::GifFrame;
using test::GifSpec;
using test::Rgb;

std::vector<Rgb> Ramp(int n) {
  std::vector<Rgb> c;
  // Red rises while green falls, so entries differ from each other, and blue 9 keeps them all from
  // being white. Ramp(4) has reds 0, 85, 170, 255; n must be at least 2, or the division is by
  // zero.
  for (int i = 0; i < n; ++i) c.push_back({i * 255 / (n - 1), 255 - i * 255 / (n - 1), 9});
  return c;
}

ImageRecord Load(const GifSpec& spec) {
  const std::string bytes = test::GifBytes(spec);
  ImageRecord pic;
  // A failed EXPECT does not stop the test, so callers assert Valid() before they read pixels.
  EXPECT_TRUE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << pic.error;
  return pic;
}

TEST(Gif, TableSizeChoosesTheDepth) {
  // Depths go 1, 4, 8: four colours already need 4 bits, and the loaded table then has 16 entries.
  for (auto [colours, bpp] : {std::pair{2, 1}, {4, 4}, {16, 4}, {32, 8}, {256, 8}}) {
    SCOPED_TRACE(colours);
    GifFrame f{0, 0, 7, 3};
    for (int i = 0; i < 21; ++i) f.pixels.push_back(static_cast<uint8_t>((i * 5) % colours));
    const GifSpec spec{7, 3, 0, Ramp(colours), -1, {f}};
    const ImageRecord pic = Load(spec);
    ASSERT_TRUE(pic.Valid());
    ASSERT_EQ(pic.BitsPerPixel(), bpp);
    EXPECT_EQ(pic.ColourCount(), 1 << bpp);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) {
        const uint8_t v = f.pixels[y * 7 + x];
        ASSERT_EQ(getpixel(pic, x, y), v) << x << "," << y;
        ASSERT_EQ(ColourAt(pic, x, y), spec.colours[v]);
      }
  }
}

TEST(Gif, TransparentIndexKeepsItsPlaceAndBecomesWhite) {
  GifFrame f{0, 0, 3, 1};
  f.pixels = {0, 1, 2};
  const ImageRecord pic = Load({3, 1, 0, Ramp(4), 1, {f}});
  ASSERT_TRUE(pic.Valid());
  EXPECT_EQ(getpixel(pic, 1, 0), 1u);
  EXPECT_EQ(ColourAt(pic, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(ColourAt(pic, 2, 0), Ramp(4)[2]);
}

TEST(Gif, FirstFrameOnTheScreenOnly) {
  // A 2 x 2 frame at (1, 1) of a 4 x 3 screen; outside it the transparent
  // index, or the background index without transparency. The second frame
  // must not show.
  GifFrame first{1, 1, 2, 2};
  first.pixels = {2, 2, 2, 2};
  GifFrame second{0, 0, 4, 3};
  second.pixels.assign(12, 3);
  for (int transparent : {-1, 1}) {
    SCOPED_TRACE(transparent);
    const ImageRecord pic = Load({4, 3, 0, Ramp(4), transparent, {first, second}});
    ASSERT_TRUE(pic.Valid());
    ASSERT_EQ(pic.Width(), 4);
    ASSERT_EQ(pic.Height(), 3);
    // Transparent index 1 wins over background index 0.
    const uint32_t outside = transparent >= 0 ? 1 : 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool inFrame = x >= 1 && x <= 2 && y >= 1;
        EXPECT_EQ(getpixel(pic, x, y), inFrame ? 2u : outside) << x << "," << y;
      }
  }
}

TEST(Gif, InterlacedRowsLandInPlace) {
  // Eleven rows give each of the four interlace passes at least one row: 0 and 8, then 4, then 2,
  // 6, 10, then the odd ones. Values 0 to 32 occur once each, so a misplaced row shows.
  GifFrame f{0, 0, 3, 11};
  f.interlace = true;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) f.pixels.push_back(static_cast<uint8_t>(y * 3 + x));
  const ImageRecord pic = Load({3, 11, 0, Ramp(256), -1, {f}});
  ASSERT_TRUE(pic.Valid());
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) ASSERT_EQ(getpixel(pic, x, y), static_cast<uint32_t>(y * 3 + x)) << x << "," << y;
}

}  // namespace
}  // namespace marlevo
