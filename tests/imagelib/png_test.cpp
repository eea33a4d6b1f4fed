/*
 * Checks PNG decoding and lossless saving by building small pictures, loading them and reading
 * pixels back. Cases() pairs raw packed rows with the depth, colours and palette indexes they
 * should give, and one table-driven test encodes a case, opens it from memory and compares the
 * listed pixels. Two more tests go through files: one opens a PNG under a misleading extension,
 * the other saves drawn pictures as PNG and BMP and compares them after reopening. Transparent
 * pixels are expected blended over white, as the expected depths leave no room for alpha.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

using test::ColourAt;
using test::Distance;
using test::PngSpec;
using test::Rgb;

struct Expect {
  int x, y;
  Rgb colour;
  int index = -1;  // the palette index getpixel gives, when it matters
};

// One picture to encode and what loading it must give. The tolerance bounds the Distance between
// expected and loaded colour; 1 is used where blending may round either way, 0 where the result is
// exact.
struct Case {
  const char* name;
  PngSpec spec;
  int bpp;
  std::vector<Expect> pixels;
  int tolerance = 0;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

std::vector<Case> Cases() {
  const Rgb red{200, 10, 20}, green{5, 180, 40}, blue{0, 0, 250}, olive{120, 120, 0};
  std::vector<Case> cases;
  {
    PngSpec s{9, 1, PNG_COLOR_TYPE_PALETTE, 1};
    s.palette = {red, green};
    // Samples are packed from the top bit down, so the ninth pixel is the top bit of the second
    // byte and its other seven bits are padding.
    s.rows = {Bytes({0xAA, 0x80})};  // 1 0 1 0 1 0 1 0 | 1
    cases.push_back({"palette 1 bit", s, 1, {{0, 0, green, 1}, {1, 0, red, 0}, {8, 0, green, 1}}});
  }
  {
    PngSpec s{5, 1, PNG_COLOR_TYPE_PALETTE, 2};
    s.palette = {red, green, blue, olive};
    // 0x1B is 00 01 10 11 in binary. The expected depth is 4 because the loaded picture uses 1, 4,
    // 8 or 24 bits here; the indexes must survive the widening.
    s.rows = {Bytes({0x1B, 0xC0})};  // 0 1 2 3 | 3
    cases.push_back({"palette 2 bits to 4",
                     s,
                     4,
                     {{0, 0, red, 0}, {1, 0, green, 1}, {2, 0, blue, 2}, {3, 0, olive, 3}, {4, 0, olive, 3}}});
  }
  {
    PngSpec s{3, 2, PNG_COLOR_TYPE_PALETTE, 4};
    s.palette.assign(16, Rgb{1, 2, 3});
    s.palette[15] = blue, s.palette[7] = olive;
    // Three 4-bit pixels take a byte and a half, so the last nibble of a row is padding: F 0 7 and
    // then 7 7 F. Starting the second row at that nibble would shift its pixels.
    s.rows = {Bytes({0xF0, 0x70}), Bytes({0x77, 0xF0})};
    cases.push_back({"palette 4 bits", s, 4, {{0, 0, blue, 15}, {2, 0, olive, 7}, {0, 1, olive, 7}, {1, 1, olive, 7}}});
  }
  {
    PngSpec s{3, 1, PNG_COLOR_TYPE_PALETTE, 8};
    s.palette = {red, green, {0, 0, 0}};
    // Blending changes the palette colours and leaves the indexes alone. Black at alpha 128 over
    // white gives 255 * 127 / 255 = 127, while the clear green entry turns white.
    s.paletteAlpha = {255, 0, 128};  // opaque, clear, half
    s.rows = {Bytes({0, 1, 2})};
    cases.push_back({"palette with transparency over white",
                     s,
                     8,
                     {{0, 0, red, 0}, {1, 0, {255, 255, 255}, 1}, {2, 0, {127, 127, 127}, 2}},
                     1});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_GRAY, 1};
    // A 1-bit grey sample is scaled to the full range, so 1 becomes 255, not 1, and the palette
    // index equals the grey level.
    s.rows = {Bytes({0x80})};
    cases.push_back({"grey 1 bit", s, 8, {{0, 0, {255, 255, 255}, 255}, {1, 0, {0, 0, 0}, 0}}});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_GRAY, 16};
    // Both bytes of a sample are equal, so dropping the low byte and scaling by 257 give the same
    // result: 0x8080 becomes 128.
    s.rows = {Bytes({0x80, 0x80, 0xFF, 0xFF})};
    cases.push_back({"grey 16 bits", s, 8, {{0, 0, {128, 128, 128}, 128}, {1, 0, {255, 255, 255}, 255}}});
  }
  {
    PngSpec s{3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8};
    s.rows = {Bytes({0, 0, 0, 255, 0, 128})};
    cases.push_back({"grey with alpha over white",
                     s,
                     8,
                     {{0, 0, {255, 255, 255}}, {1, 0, {0, 0, 0}}, {2, 0, {127, 127, 127}}},
                     1});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_GRAY, 8};
    // Grey 100 counts as fully transparent and becomes white; the neighbouring 50 must stay as it
    // is.
    s.transparentGrey = 100;
    s.rows = {Bytes({100, 50})};
    cases.push_back({"grey with a transparent value", s, 8, {{0, 0, {255, 255, 255}}, {1, 0, {50, 50, 50}}}});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_RGB, 8};
    s.rows = {Bytes({200, 10, 20, 5, 180, 40})};
    cases.push_back({"rgb", s, 24, {{0, 0, red}, {1, 0, green}}});
  }
  {
    PngSpec s{1, 1, PNG_COLOR_TYPE_RGB, 16};
    s.rows = {Bytes({0xC8, 0xC8, 0x0A, 0x0A, 0x14, 0x14})};
    cases.push_back({"rgb 16 bits", s, 24, {{0, 0, red}}});
  }
  {
    PngSpec s{3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8};
    // Red at alpha 128 keeps 255 in its red channel, while green and blue get 127 from the white
    // behind. The second pixel is clear, so its 1, 2, 3 must not show.
    s.rows = {Bytes({255, 0, 0, 128, 1, 2, 3, 0, 200, 10, 20, 255})};
    cases.push_back(
        {"rgba over white", s, 24, {{0, 0, {255, 127, 127}}, {1, 0, {255, 255, 255}}, {2, 0, red}}, 1});
  }
  {
    // A gamma chunk must not change how opaque pixels look.
    PngSpec s{3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8};
    s.gamma = 0.45455;
    s.rows = {Bytes({200, 10, 20, 255, 0, 0, 0, 0, 64, 128, 192, 255})};
    cases.push_back({"rgba with a gamma chunk", s, 24, {{0, 0, red}, {1, 0, {255, 255, 255}}, {2, 0, {64, 128, 192}}}, 1});
  }
  {
    PngSpec s{2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16};
    // Eight bytes make one pixel, alpha last. Both pixels are black, so the alpha alone decides
    // between white and black.
    s.rows = {Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF})};
    cases.push_back({"rgba 16 bits over white", s, 24, {{0, 0, {255, 255, 255}}, {1, 0, {0, 0, 0}}}});
  }
  {
    // Adam7 spreads each row over passes; every pixel must land in place.
    PngSpec s{9, 9, PNG_COLOR_TYPE_RGB, 8};
    s.interlace = true;
    for (int y = 0; y < 9; ++y) {
      std::vector<uint8_t> row;
      // The largest value is 8 * 20 = 160, so the casts to a byte lose nothing, and each position
      // gets its own colour.
      for (int x = 0; x < 9; ++x) row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), uint8_t(x + y)});
      s.rows.push_back(row);
    }
    std::vector<Expect> all;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) all.push_back({x, y, {x * 20, y * 20, x + y}});
    cases.push_back({"interlaced rgb", s, 24, all});
  }
  return cases;
}

TEST(Png, EachKindLoadsAtItsDepthWithItsColours) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = test::PngBytes(c.spec);
    ImageRecord pic;
    ASSERT_TRUE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << pic.error;
    EXPECT_EQ(pic.Width(), c.spec.width);
    EXPECT_EQ(pic.Height(), c.spec.height);
    // An assertion rather than an expectation: the index checks below make no sense at another
    // depth.
    ASSERT_EQ(pic.BitsPerPixel(), c.bpp);
    if (c.bpp <= 8) {
      EXPECT_EQ(pic.ColourCount(), 1 << c.bpp);
    }
    for (const Expect& e : c.pixels) {
      const Rgb got = ColourAt(pic, e.x, e.y);
      EXPECT_LE(Distance(got, e.colour), c.tolerance)
          << "(" << e.x << "," << e.y << ") is " << got.r << "," << got.g << "," << got.b;
      // Indexes are compared apart from colours, because two palette entries may hold the same
      // colour, as in the 4-bit case.
      if (e.index >= 0) {
        EXPECT_EQ(getpixel(pic, e.x, e.y), static_cast<uint32_t>(e.index));
      }
    }
  }
}

TEST(Png, ContentDecidesTheFormatNotTheName) {
  const std::string folder = test::TempFolder("png_named_jpg");
  PngSpec s{1, 1, PNG_COLOR_TYPE_RGB, 8};
  s.rows = {Bytes({1, 2, 3})};
  test::WriteBytes(folder + "really_a_png.jpg", test::PngBytes(s));
  ImageRecord pic;
  ASSERT_TRUE(OpenDib(pic, folder + "really_a_png.jpg")) << pic.error;
  EXPECT_EQ(ColourAt(pic, 0, 0), (Rgb{1, 2, 3}));
}

// PNG and BMP are lossless: header, table and rows come back unchanged.
TEST(SaveDib, PngAndBmpReadBackUnchangedAtEveryDepth) {
  const std::string folder = test::TempFolder("lossless_roundtrip");
  for (int code : {kSavePng, kSaveBmp}) {
    for (int bpp : {1, 4, 8, 24}) {
      SCOPED_TRACE(testing::Message() << "code " << code << ", " << bpp << " bits");
      // A 40-byte bitmap header followed by 256 entries of four bytes in the order blue, green,
      // red, reserved. Entry 3 becomes blue 3, green 252, red 7, so a swapped entry or channel
      // shows.
      std::vector<uint8_t> info(40 + 4 * 256, 0);
      info[0] = 40;
      for (int i = 0; i < 256; ++i) info[40 + 4 * i] = uint8_t(i), info[41 + 4 * i] = uint8_t(255 - i), info[42 + 4 * i] = 7;
      ImageRecord pic;
      newdib(pic, 13, 5, bpp, bpp <= 8 ? info.data() : nullptr, bpp <= 8 ? 1 << bpp : 0);
      // Keeps a value inside the depth: at 4 bits the mask is 15, and pixel (1,0) gets 7919 & 15 =
      // 15. The width of 13 leaves partly filled bytes at 1 and 4 bits.
      const uint32_t mask = bpp == 24 ? 0xFFFFFF : (1u << bpp) - 1;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) setpixel(pic, x, y, static_cast<uint32_t>(x * 7919 + y * 104729) & mask);
      // The file name has no extension, so reopening depends on the content.
      const std::string file = folder + std::to_string(code) + "_" + std::to_string(bpp);
      std::string error;
      ASSERT_TRUE(SaveDib(pic, file, code, &error)) << error;
      ImageRecord back;
      ASSERT_TRUE(OpenDib(back, file)) << back.error;
      ASSERT_EQ(back.BitsPerPixel(), bpp);
      ASSERT_EQ(back.Width(), 13);
      ASSERT_EQ(back.ColourCount(), pic.ColourCount());
      // Skips the 40 header bytes and compares the colour table, whose size was asserted equal
      // just before.
      EXPECT_EQ(std::memcmp(back.Info() + 40, pic.Info() + 40, pic.InfoSize() - 40), 0);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(getpixel(back, x, y), getpixel(pic, x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace marlevo
