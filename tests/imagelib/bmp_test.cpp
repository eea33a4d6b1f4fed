#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

using test::ColourAt;
using test::Distance;
using test::Rgb;

void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8 & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

struct BmpSpec {
  BmpSpec(int32_t w, int32_t h, int bits, uint32_t kind = 0) : width(w), height(h), bpp(bits), compression(kind) {}
  int32_t width = 1, height = 1;  // negative height: top-down
  int bpp = 24;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<uint8_t> table;     // entries as stored (4 bytes, 3 for the core header)
  std::vector<uint32_t> masks;    // red, green, blue(, alpha)
  bool v5 = false;                // 124-byte header holding the masks
  bool core = false;              // 12-byte header
  std::vector<uint8_t> pixels;    // as stored in the file
};

std::string Bmp(const BmpSpec& b) {
  std::string info;
  if (b.core) {
    Put32(info, 12);
    Put16(info, static_cast<uint32_t>(b.width));
    Put16(info, static_cast<uint32_t>(b.height));
    Put16(info, 1);
    Put16(info, static_cast<uint32_t>(b.bpp));
  } else {
    Put32(info, b.v5 ? 124 : 40);
    Put32(info, static_cast<uint32_t>(b.width));
    Put32(info, static_cast<uint32_t>(b.height));
    Put16(info, 1);
    Put16(info, static_cast<uint32_t>(b.bpp));
    Put32(info, b.compression);
    Put32(info, static_cast<uint32_t>(b.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, b.coloursUsed);
    Put32(info, 0);
    if (b.v5) {
      for (size_t i = 0; i < 4; ++i) Put32(info, i < b.masks.size() ? b.masks[i] : 0);
      info.append(124 - info.size(), '\0');
    } else {
      for (uint32_t m : b.masks) Put32(info, m);
    }
  }
  info.append(b.table.begin(), b.table.end());
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + info.size() + b.pixels.size()));
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(14 + info.size()));
  return file + info + std::string(b.pixels.begin(), b.pixels.end());
}

ImageRecord Load(const std::string& bytes) {
  ImageRecord pic;
  OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return pic;
}

struct Expect {
  int x, y;  // from the top
  Rgb colour;
};

struct Case {
  const char* name;
  BmpSpec spec;
  int bpp;
  std::vector<Expect> pixels;
  int tolerance = 0;
};

// Table entries are blue, green, red, reserved.
const std::vector<uint8_t> kTable4 = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
const Rgb kC0{30, 20, 10}, kC1{60, 50, 40}, kC2{90, 80, 70}, kC3{3, 2, 1};

std::vector<Case> Cases() {
  std::vector<Case> c;
  {
    BmpSpec s{10, 2, 1};
    s.table = {10, 20, 30, 0, 40, 50, 60, 0};
    // Bottom row first: all 0; top row 1 0 1 1 0 0 0 0 | 0 1.
    s.pixels = {0, 0, 0, 0, 0xB0, 0x40, 0, 0};
    c.push_back({"1 bit bottom-up", s, 1, {{0, 0, kC1}, {1, 0, kC0}, {3, 0, kC1}, {9, 0, kC1}, {8, 0, kC0}, {0, 1, kC0}}});
  }
  {
    BmpSpec s{3, -2, 4};
    s.table = kTable4;
    s.table.resize(64, 0);
    s.pixels = {0x12, 0x30, 0, 0, 0x21, 0x00, 0, 0};  // top row first
    c.push_back({"4 bits top-down", s, 4, {{0, 0, kC1}, {1, 0, kC2}, {2, 0, kC3}, {0, 1, kC2}, {1, 1, kC1}, {2, 1, kC0}}});
  }
  {
    BmpSpec s{2, 1, 8};
    s.coloursUsed = 3;
    s.table.assign(kTable4.begin(), kTable4.begin() + 12);
    s.pixels = {2, 200, 0, 0};  // 200 is past the three entries: black
    c.push_back({"8 bits with a short table", s, 8, {{0, 0, kC2}, {1, 0, {0, 0, 0}}}});
  }
  {
    BmpSpec s{2, 2, 8};
    s.core = true;
    for (int i = 0; i < 256; ++i) s.table.insert(s.table.end(), {uint8_t(i), uint8_t(i / 2), 7});
    s.pixels = {1, 2, 0, 0, 3, 4, 0, 0};
    c.push_back({"core header, 3-byte entries", s, 8, {{0, 0, {7, 1, 3}}, {1, 1, {7, 1, 2}}}});
  }
  {
    BmpSpec s{2, 2, 24};
    s.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    c.push_back({"24 bits", s, 24, {{0, 1, {3, 2, 1}}, {1, 1, {6, 5, 4}}, {0, 0, {9, 8, 7}}, {1, 0, {12, 11, 10}}}});
  }
  {
    BmpSpec s{2, 1, 32};
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 99};  // the fourth byte means nothing
    c.push_back({"32 bits", s, 24, {{0, 0, {3, 2, 1}}, {1, 0, {6, 5, 4}}}});
  }
  {
    BmpSpec s{3, 1, 16};
    s.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0};  // 5-5-5 red, green, blue
    c.push_back({"16 bits 5-5-5", s, 24, {{0, 0, {255, 0, 0}}, {1, 0, {0, 255, 0}}, {2, 0, {0, 0, 255}}}});
  }
  {
    BmpSpec s{2, 1, 16, 3};
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.pixels = {0xE0, 0x07, 0x10, 0x84};  // 5-6-5 green; 10000 100000 10000 mid grey
    c.push_back({"16 bits 5-6-5 bit fields", s, 24, {{0, 0, {0, 255, 0}}, {1, 0, {132, 130, 132}}}, 1});
  }
  {
    BmpSpec s{2, 1, 32, 3};
    s.v5 = true;
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // red in the low byte, alpha on top
    s.pixels = {200, 10, 20, 255, 0, 0, 0, 0};
    c.push_back({"32 bits bit fields with alpha", s, 24, {{0, 0, {200, 10, 20}}, {1, 0, {255, 255, 255}}}});
  }
  {
    BmpSpec s{1, 1, 32, 3};
    s.v5 = true;
    s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    s.pixels = {1, 2, 3, 0};  // alpha 0 throughout: taken as opaque
    c.push_back({"32 bits alpha all zero", s, 24, {{0, 0, {3, 2, 1}}}});
  }
  {
    BmpSpec s{6, 3, 8, 1};
    s.table = kTable4;
    s.table.resize(1024, 0);
    // Bottom row: a run of four 1s, single runs of 2 and 3, end of line.
    // Middle row: the literal 3 2 1 (padded), then a move right 0 and up 1
    // to the top row, a run of two 2s there, end of picture.
    s.pixels = {4, 1, 1, 2, 1, 3, 0, 0, 0, 3, 3, 2, 1, 0, 0, 2, 0, 1, 2, 2, 0, 1};
    c.push_back({"rle8",
                 s,
                 8,
                 {{0, 2, kC1}, {3, 2, kC1}, {4, 2, kC2}, {5, 2, kC3}, {0, 1, kC3}, {1, 1, kC2}, {2, 1, kC1},
                  {3, 1, kC0}, {5, 1, kC0}, {2, 0, kC0}, {3, 0, kC2}, {4, 0, kC2}, {5, 0, kC0}}});
  }
  {
    BmpSpec s{5, 1, 4, 2};
    s.table = kTable4;
    s.table.resize(64, 0);
    // A run of 3 alternating 1, 2; a literal of three nibbles 3 0 0, of which
    // the last falls past the right edge; end of picture.
    s.pixels = {3, 0x12, 0, 3, 0x30, 0x00, 0, 1};
    c.push_back({"rle4", s, 4, {{0, 0, kC1}, {1, 0, kC2}, {2, 0, kC1}, {3, 0, kC3}, {4, 0, kC0}}});
  }
  return c;
}

TEST(Bmp, EachKindLoadsAtItsDepthWithItsColours) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ImageRecord pic = Load(Bmp(c.spec));
    ASSERT_TRUE(pic.Valid()) << pic.error;
    EXPECT_EQ(pic.Width(), c.spec.width);
    EXPECT_EQ(pic.Height(), std::abs(c.spec.height));
    ASSERT_EQ(pic.BitsPerPixel(), c.bpp);
    for (const Expect& e : c.pixels) {
      const Rgb got = ColourAt(pic, e.x, e.y);
      EXPECT_LE(Distance(got, e.colour), c.tolerance)
          << "(" << e.x << "," << e.y << ") is " << got.r << "," << got.g << "," << got.b;
    }
  }
}

}  // namespace
}  // namespace marlevo
