/*
 * Converts small pictures to a fixed 256-colour halftone palette and checks the indices and the
 * colour table that come out. The cases build a source with newdib and setpixel, pass it through
 * DIBHalftoneDIB, or through DIBHalftoneDIBXY for a new size, and compare the result with indices
 * worked out as 36r + 6g + b, where each level runs from 0 to 5. A missing picture or an unusable
 * size must give an invalid record. A last case takes the file dialog's filter string apart.
 */
#include <gtest/gtest.h>

#include <map>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

using test::ColourAt;
using test::Rgb;

ImageRecord Flat(int w, int h, uint32_t rgb) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setpixel(pic, x, y, rgb);
  return pic;
}

TEST(Halftone, PaletteIsTheCubeThenTheGreysBetween) {
  ImageRecord out;
  DIBHalftoneDIB(out, Flat(1, 1, 0));
  ASSERT_TRUE(out.Valid());
  ASSERT_EQ(out.BitsPerPixel(), 8);
  ASSERT_EQ(out.ColourCount(), 256);
  auto entry = [&](int i) {
    // The table starts after the 40-byte header, with four bytes per entry in the order blue,
    // green, red, unused, so red is e[2].
    const uint8_t* e = out.Info() + 40 + 4 * i;
    return Rgb{e[2], e[1], e[0]};
  };
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) ASSERT_EQ(entry(36 * r + 6 * g + b), (Rgb{51 * r, 51 * g, 51 * b}));
  // Entries 216 to 255 are greys in strictly rising order. Starting from 0 also rules out a second
  // black.
  int last = 0;
  for (int i = 216; i < 256; ++i) {
    const Rgb e = entry(i);
    EXPECT_TRUE(e.r == e.g && e.g == e.b) << i;
    EXPECT_GT(e.r, last) << i;
    EXPECT_NE(e.r % 51, 0) << i;  // none repeats a grey of the cube
    last = e.r;
  }
}

TEST(Halftone, ColoursOfThePaletteStayPure) {
  // Cube levels are multiples of 51, so 0x3366FF has levels 1, 2 and 5 and the index 36 + 12 + 5 =
  // 53. 0x111111 is grey 17, which the cube lacks; it is the third extra grey, 216 + 2 = 218.
  struct Case {
    uint32_t rgb;
    uint8_t index;
  } cases[] = {{0x000000, 0}, {0xFFFFFF, 215}, {0xFF0000, 180}, {0x3366FF, 53}, {0x999999, 129}, {0x111111, 218}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rgb);
    ImageRecord out;
    DIBHalftoneDIB(out, Flat(9, 9, c.rgb));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(getpixel(out, x, y), c.index) << x << "," << y;
  }
}

TEST(Halftone, DitheredAreaAveragesToTheColour) {
  // In 0x6496C8 blue is 200, between the cube levels 153 and 204 and at least 4 from both, so one
  // cube entry alone would miss the tolerance of 2.5.
  for (uint32_t rgb : {0x6496C8u, 0x808080u, 0x20D0F0u, 0xF0F0F0u}) {
    SCOPED_TRACE(rgb);
    ImageRecord out;
    DIBHalftoneDIB(out, Flat(16, 16, rgb));
    double sum[3] = {0, 0, 0};
    std::map<uint32_t, int> used;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Rgb c = ColourAt(out, x, y);
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        used[getpixel(out, x, y)]++;
      }
    EXPECT_NEAR(sum[0] / 256, (rgb >> 16) & 0xFF, 2.5);
    EXPECT_NEAR(sum[1] / 256, (rgb >> 8) & 0xFF, 2.5);
    EXPECT_NEAR(sum[2] / 256, rgb & 0xFF, 2.5);
    EXPECT_GE(used.size(), 2u);  // really dithered, not rounded
    // An average can be right while single pixels are tinted, so greys must be mixed from grey
    // entries alone.
    if (rgb == 0x808080u || rgb == 0xF0F0F0u) {
      for (const auto& [index, count] : used) {
        const uint8_t* e = out.Info() + 40 + 4 * index;
        EXPECT_TRUE(e[0] == e[1] && e[1] == e[2]) << "grey dithered with colour " << index;
      }
    }
  }
}

TEST(Halftone, ResamplesToTheAskedSize) {
  // Left half red, right half blue, top row green: both shrinking and
  // enlarging keep each part where it was.
  ImageRecord pic = Flat(40, 20, 0xFF0000);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) setpixel(pic, x, y, 0x0000FF);
  struct Size {
    int w, h;
  } sizes[] = {{10, 5}, {80, 60}, {3, 1}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    ImageRecord out;
    DIBHalftoneDIBXY(out, pic, s.w, s.h);
    ASSERT_TRUE(out.Valid());
    ASSERT_EQ(out.Width(), s.w);
    ASSERT_EQ(out.Height(), s.h);
    // The source rows are all alike, so the expected index depends on x alone. At width 10,
    // columns 0 to 4 are red, 5 x 36 = 180, and columns 5 to 9 are blue, 5.
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        if (2 * x + 1 == s.w) continue;  // the middle column of an odd width falls either way
        ASSERT_EQ(getpixel(out, x, y), 2 * x < s.w ? 180u : 5u) << x << "," << y;
      }
  }
}

TEST(Halftone, IndexedSourcesGoThroughTheirTable) {
  std::vector<uint8_t> info(40 + 8, 0);
  info[0] = 40;
  info[40 + 4 + 1] = 255;  // entry 1: green
  ImageRecord pic;
  newdib(pic, 4, 2, 1, info.data(), 2);
  setpixel(pic, 3, 1, 1);
  ImageRecord out;
  DIBHalftoneDIB(out, pic);
  ASSERT_TRUE(out.Valid());
  EXPECT_EQ(getpixel(out, 0, 0), 0u);
  EXPECT_EQ(getpixel(out, 3, 1), 30u);  // 36*0 + 6*5 + 0
}

TEST(Halftone, NothingToHalftoneGivesNoPixels) {
  ImageRecord none, out;
  DIBHalftoneDIB(out, none);
  EXPECT_FALSE(out.Valid());
  DIBHalftoneDIBXY(out, Flat(2, 2, 0), 0, 5);
  EXPECT_FALSE(out.Valid());
  // As 8-bit pixels this size would take 400,000,000 bytes.
  DIBHalftoneDIBXY(out, Flat(2, 2, 0), 20000, 20000);
  EXPECT_FALSE(out.Valid());
}

TEST(OpenFilter, FirstEntryCoversEveryFormat) {
  const std::string filter = GetDIBOpenFilter();
  std::vector<std::string> parts;
  size_t start = 0;
  // Labels and pattern lists alternate between the bars, so odd indices hold patterns. The loop
  // stops at the last bar, and the text after it is pushed separately.
  for (size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(filter.substr(start, bar - start));
  parts.push_back(filter.substr(start));
  ASSERT_EQ(parts.size() % 2, 0u);
  ASSERT_GE(parts.size(), 10u);
  const std::string& all = parts[1];
  for (size_t i = 3; i < parts.size(); i += 2) {
    if (parts[i] == "*.*") continue;
    size_t from = 0;
    while (from <= parts[i].size()) {
      // After the last pattern find gives npos. Taking the smaller value turns that into the
      // length, so from moves past the end and the loop stops.
      const size_t semi = std::min(parts[i].find(';', from), parts[i].size());
      const std::string pattern = parts[i].substr(from, semi - from);
      // The added semicolons force a match of the whole pattern; without them "*.jpe" would be
      // found inside "*.jpeg".
      EXPECT_NE((";" + all + ";").find(";" + pattern + ";"), std::string::npos) << pattern;
      from = semi + 1;
    }
  }
  for (const char* p : {"*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp"})
    EXPECT_NE((";" + all + ";").find(std::string(";") + p + ";"), std::string::npos) << p;
}

}  // namespace
}  // namespace marlevo
