#include "logo/LogoRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "imagelib/ImageRecord.h"
#include "project/NewShop.h"

namespace marlevo {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

ColourValue ValueOf(Rgb c) { return static_cast<ColourValue>(c.r | c.g << 8 | c.b << 16); }

Rgb At(const ImageRecord& img, int x, int y) {
  const uint32_t v = getpixel(img, x, y);  // 0x00RRGGBB
  return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)};
}

constexpr Rgb kBack{10, 20, 30};
constexpr Rgb kFont{250, 240, 230};
constexpr Rgb kBorder{1, 2, 3};
constexpr Rgb kShadow{128, 129, 130};

// A 24-bit picture whose pixel (x, y) encodes its own position, so a probe
// of the logo tells which source pixel it shows.
ImageRecord CoordinatePicture(int w, int h) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      setpixel(pic, x, y, static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | (x >> 8) << 4 | (y >> 8)));
  return pic;
}

Rgb SourceColour(int x, int y) { return {x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8)}; }

ImageRecord SolidPicture(int w, int h, Rgb c) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setpixel(pic, x, y, static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
  return pic;
}

// A project with plain colours, no blend and no gradient, stretched picture.
void Prepare(ShopProject& p) {
  p.LogoBackColor.SetValue(ValueOf(kBack));
  p.Font.Color = ValueOf(kFont);
  p.LogoBorderColor.SetValue(ValueOf(kBorder));
  p.LogoShadowColor.SetValue(ValueOf(kShadow));
  p.TransCheck = false;
  p.transverlCheck = false;
  p.bordercheck = false;
  p.shadowcheck = false;
  p.SVerhCheck = false;
}

// Mask painters that ignore the font: black rectangles relative to the text origin.
MaskPainter Rect(int dx0, int dy0, int dx1, int dy1) {
  return [=](TextMask& m, const LogoFont&, std::string_view, int x, int y) { m.FillRect(x + dx0, y + dy0, x + dx1, y + dy1); };
}
MaskPainter NoText() {
  return [](TextMask&, const LogoFont&, std::string_view, int, int) {};
}

// Bounding box of the pixels that differ from the background.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
};
Box NonBackground(const ImageRecord& img) {
  Box b;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (!(At(img, x, y) == kBack)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

int CountColour(const ImageRecord& img, Rgb c) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) n += At(img, x, y) == c;
  return n;
}

TEST(LogoRenderer, LoadingLeavesTheLogoUntouched) {
  ShopProject p;
  Prepare(p);
  newdib(p.LogoImage, 5, 5, 24, nullptr, 0);
  const auto before = p.LogoImage.dib;
  p.Loading = true;
  LogoReCreateWith(p, Rect(0, 0, 10, 10));
  EXPECT_EQ(p.LogoImage.dib, before);
  p.Loading = false;
  LogoReCreateWith(p, Rect(0, 0, 10, 10));
  EXPECT_NE(p.LogoImage.dib, before);
  EXPECT_EQ(p.LogoImage.Width(), 758);
  EXPECT_EQ(p.LogoImage.Height(), 85);
  EXPECT_EQ(p.LogoImage.BitsPerPixel(), 24);
}

TEST(LogoRenderer, PixelsAreBlueGreenRedAndRowsBottomUp) {
  ShopProject p;
  Prepare(p);
  p.LogoPicture = SolidPicture(4, 4, {200, 100, 50});
  LogoReCreateWith(p, NoText());
  const uint8_t* bits = p.LogoImage.Bits();
  const int stride = p.LogoImage.Stride();
  // Memory row 84 is the top line, inside the picture area.
  EXPECT_EQ(bits[84 * stride + 0], 50);
  EXPECT_EQ(bits[84 * stride + 1], 100);
  EXPECT_EQ(bits[84 * stride + 2], 200);
  // Memory row 0 is the bottom line, always background.
  EXPECT_EQ(bits[0], kBack.b);
  EXPECT_EQ(bits[1], kBack.g);
  EXPECT_EQ(bits[2], kBack.r);

  // A system colour constant is resolved before it is split into bytes.
  p.LogoBackColor.SetValue(clWindow);
  LogoReCreateWith(p, NoText());
  const ColourValue window = ColorToRGB(clWindow);
  EXPECT_EQ(At(p.LogoImage, 700, 84), (Rgb{RedOf(window), GreenOf(window), BlueOf(window)}));
}

// The picture area follows the margins: aw = 758 - m - rm, ah = 85 - 2m - 2,
// starting at (m, m). Out-of-range values are held to the spin edits' ranges.
TEST(LogoRenderer, PictureAreaFollowsTheMargins) {
  struct Case {
    int m, rm, x0, y0, x1, y1;
  } cases[] = {
      {0, 200, 0, 0, 557, 82},    // the defaults: 558 x 83
      {40, 600, 40, 40, 157, 42}, // the largest margins: 118 x 3
      {0, 0, 0, 0, 757, 82},
      {7, 11, 7, 7, 746, 75},
      {-5, -100, 0, 0, 757, 82},  // below the ranges: as 0 and 0
      {99, 9999, 40, 40, 157, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m=" << c.m << " rm=" << c.rm);
    ShopProject p;
    Prepare(p);
    p.RandEd = c.m;
    p.RandREd = c.rm;
    p.LogoPicture = SolidPicture(3, 3, {255, 0, 0});
    LogoReCreateWith(p, NoText());
    const Box b = NonBackground(p.LogoImage);
    EXPECT_EQ(b.x0, c.x0);
    EXPECT_EQ(b.y0, c.y0);
    EXPECT_EQ(b.x1, c.x1);
    EXPECT_EQ(b.y1, c.y1);
    EXPECT_EQ(CountColour(p.LogoImage, {255, 0, 0}), (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1));
  }
}

// Fitting on the default area of 558 x 83: where the picture ends and which
// source pixel the probes show (sx = pw*u/tw, sy = ph*i/th, computed by hand).
TEST(LogoRenderer, SizeModesFitThePicture) {
  enum Mode { S1, S2, S3 };
  struct Probe {
    int u, i, sx, sy;
  };
  struct Case {
    const char* name;
    Mode mode;
    bool keep;
    int pw, ph;
    int shownW, shownH;  // picture columns and rows inside the area
    Probe probes[2];
  } cases[] = {
      {"size1 larger: cut", S1, true, 1000, 100, 558, 83, {{557, 82, 557, 82}, {300, 40, 300, 40}}},
      {"size1 smaller: padded", S1, false, 50, 20, 50, 20, {{49, 19, 49, 19}, {0, 0, 0, 0}}},
      {"size2 wide: full width", S2, true, 1000, 100, 558, 55, {{557, 54, 998, 98}, {279, 27, 500, 49}}},
      {"size3 wide: cut at right", S3, true, 1000, 100, 558, 83, {{557, 82, 671, 98}, {415, 41, 500, 49}}},
      {"size3 narrow: cut at bottom", S3, true, 400, 100, 558, 83, {{557, 82, 399, 58}, {279, 69, 200, 49}}},
      {"size2 narrow: full height", S2, true, 400, 100, 332, 83, {{331, 82, 398, 98}, {166, 41, 200, 49}}},
      {"stretched without aspect", S3, false, 400, 100, 558, 83, {{557, 82, 399, 98}, {279, 0, 200, 0}}},
      {"size2 stretched", S2, false, 1000, 100, 558, 83, {{557, 82, 998, 98}, {1, 1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopProject p;
    Prepare(p);
    p.size1 = c.mode == S1, p.size2 = c.mode == S2, p.size3 = c.mode == S3;
    p.SVerhCheck = c.keep;
    p.LogoPicture = CoordinatePicture(c.pw, c.ph);
    LogoReCreateWith(p, NoText());
    for (const Probe& pr : c.probes) EXPECT_EQ(At(p.LogoImage, pr.u, pr.i), SourceColour(pr.sx, pr.sy)) << pr.u << "," << pr.i;
    if (c.shownW < 558) {
      EXPECT_EQ(At(p.LogoImage, c.shownW, 0), kBack);
    }
    if (c.shownH < 83) {
      EXPECT_EQ(At(p.LogoImage, 0, c.shownH), kBack);
    }
    EXPECT_EQ(At(p.LogoImage, 558, 0), kBack);
    EXPECT_EQ(At(p.LogoImage, 0, 83), kBack);
  }
}

// Fitted sizes of 0 and a one-column picture under the gradient divide by
// zero in the formulas: those pixels stay background.
TEST(LogoRenderer, DegenerateFitsLeaveTheBackground) {
  struct Case {
    const char* name;
    int pw, ph;
    bool size2, gradient;
  } cases[] = {
      {"far wider than tall, size2", 10000, 10, true, false},
      {"far taller than wide, size2", 10, 10000, true, false},
      {"one column with gradient", 1, 1, false, true},
      {"one column tall with gradient", 1, 50, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopProject p;
    Prepare(p);
    p.SVerhCheck = true;
    p.size2 = c.size2, p.size3 = !c.size2;
    p.transverlCheck = c.gradient;
    p.LogoPicture = SolidPicture(c.pw, c.ph, {255, 255, 255});
    LogoReCreateWith(p, NoText());
    EXPECT_EQ(CountColour(p.LogoImage, kBack), 758 * 85);
  }
  // Without the gradient a one-column picture is simply stretched.
  ShopProject p;
  Prepare(p);
  p.LogoPicture = SolidPicture(1, 1, {255, 255, 255});
  LogoReCreateWith(p, NoText());
  EXPECT_EQ(CountColour(p.LogoImage, {255, 255, 255}), 558 * 83);
}

TEST(LogoRenderer, BlendIsTwoPartsPictureOnePartBackground) {
  struct Case {
    Rgb picture, back, expected;
  } cases[] = {
      {{0, 0, 0}, {255, 255, 255}, {85, 85, 85}},
      {{255, 255, 255}, {0, 0, 0}, {170, 170, 170}},
      {{100, 1, 200}, {7, 2, 0}, {69, 1, 133}},
  };
  for (const Case& c : cases) {
    ShopProject p;
    Prepare(p);
    p.TransCheck = true;
    p.LogoBackColor.SetValue(ValueOf(c.back));
    p.LogoPicture = SolidPicture(2, 2, c.picture);
    LogoReCreateWith(p, NoText());
    EXPECT_EQ(At(p.LogoImage, 0, 0), c.expected);
    EXPECT_EQ(At(p.LogoImage, 557, 82), c.expected);
    EXPECT_EQ(At(p.LogoImage, 600, 10), c.back);
  }
}

TEST(LogoRenderer, GradientRunsFromThePictureToTheBackground) {
  // Ten source columns stretched over 558: column 0 shows source 0, column
  // 557 source 9 (= pw - 1), column 279 source 5.
  ShopProject p;
  Prepare(p);
  p.transverlCheck = true;
  p.LogoBackColor.SetValue(ValueOf({255, 0, 90}));
  p.LogoPicture = SolidPicture(10, 3, {0, 255, 9});
  LogoReCreateWith(p, NoText());
  EXPECT_EQ(At(p.LogoImage, 0, 0), (Rgb{0, 255, 9}));
  EXPECT_EQ(At(p.LogoImage, 557, 82), (Rgb{255, 0, 90}));
  // (c*(g-sx) + b*sx) / g with g = 9, sx = 5.
  EXPECT_EQ(At(p.LogoImage, 279, 40), (Rgb{141, 113, 54}));

  // After the blend: column 0 keeps the blended colour, the last column is still the background.
  p.TransCheck = true;
  p.LogoBackColor.SetValue(ValueOf({255, 255, 255}));
  p.LogoPicture = SolidPicture(10, 3, {0, 0, 0});
  LogoReCreateWith(p, NoText());
  EXPECT_EQ(At(p.LogoImage, 0, 0), (Rgb{85, 85, 85}));
  EXPECT_EQ(At(p.LogoImage, 557, 0), (Rgb{255, 255, 255}));
}

TEST(LogoRenderer, IndexedPicturesReadThroughTheirColourTable) {
  for (int bpp : {1, 4, 8}) {
    SCOPED_TRACE(bpp);
    // Colour table entries are blue, green, red, reserved.
    std::vector<uint8_t> info(40 + 8, 0);
    info[0] = 40;
    const uint8_t table[8] = {30, 20, 10, 0, 3, 2, 1, 0};
    std::memcpy(info.data() + 40, table, 8);
    ShopProject p;
    Prepare(p);
    p.size1 = true, p.size3 = false;
    newdib(p.LogoPicture, 3, 2, bpp, info.data(), 2);
    setpixel(p.LogoPicture, 1, 0, 1);
    if (bpp > 1) setpixel(p.LogoPicture, 2, 1, 7);  // past the two-entry table: black
    LogoReCreateWith(p, NoText());
    EXPECT_EQ(At(p.LogoImage, 0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(At(p.LogoImage, 1, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(At(p.LogoImage, 2, 1), (bpp > 1 ? Rgb{0, 0, 0} : Rgb{10, 20, 30}));
    EXPECT_EQ(At(p.LogoImage, 3, 0), kBack);
  }
}

// Text, then border, then shadow, then the picture; d = height / 4 toward zero.
TEST(LogoRenderer, TextBorderAndShadowTakeTheirPlaces) {
  ShopProject p;
  Prepare(p);
  p.RandEd = 5;
  p.StartX = 20, p.StartY = 10;
  p.bordercheck = true;
  p.shadowcheck = true;
  p.Font.PixelsPerInch = 72;
  p.Font.Size = 27;  // height -27: d = -6
  ASSERT_EQ(ShadowOffset(p.Font), -6);
  const Rgb pic{0, 200, 0};
  p.LogoPicture = SolidPicture(2, 2, pic);
  LogoReCreateWith(p, Rect(0, 0, 1, 1));  // one text pixel at mask (20, 10)
  const int tx = 5 + 20, ty = 5 + 10;
  EXPECT_EQ(At(p.LogoImage, tx, ty), kFont);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) {
        EXPECT_EQ(At(p.LogoImage, tx + dx, ty + dy), kBorder) << dx << "," << dy;
      }
  EXPECT_EQ(At(p.LogoImage, tx + 6, ty + 6), kShadow);
  EXPECT_EQ(CountColour(p.LogoImage, kFont), 1);
  EXPECT_EQ(CountColour(p.LogoImage, kBorder), 8);
  EXPECT_EQ(CountColour(p.LogoImage, kShadow), 1);
  EXPECT_EQ(At(p.LogoImage, tx + 2, ty), pic);

  // A row of eight: its shadow, six rows lower, shows whole.
  LogoReCreateWith(p, Rect(0, 0, 8, 1));
  EXPECT_EQ(CountColour(p.LogoImage, kShadow), 8);
  // A shadow under the border or the text gives way to them.
  p.Font.Size = 4;  // d = -1: the shadow falls onto the border
  LogoReCreateWith(p, Rect(0, 0, 1, 1));
  EXPECT_EQ(CountColour(p.LogoImage, kShadow), 0);
  p.bordercheck = false;
  LogoReCreateWith(p, Rect(0, 0, 1, 1));
  EXPECT_EQ(At(p.LogoImage, tx + 1, ty + 1), kShadow);
  EXPECT_EQ(CountColour(p.LogoImage, kShadow), 1);
}

TEST(LogoRenderer, SmallFontsGiveNoVisibleShadow) {
  struct Case {
    int size, d;
  } cases[] = {{27, -6}, {3, 0}, {-3, 0}, {1, 0}, {4, -1}, {-4, 1}, {-27, 6}, {7, -1}, {8, -2}};
  for (const Case& c : cases) {
    ShopProject p;
    Prepare(p);
    p.Font.PixelsPerInch = 72;
    p.Font.Size = c.size;  // height = -size
    EXPECT_EQ(ShadowOffset(p.Font), c.d) << c.size;
    if (c.d != 0) continue;
    p.shadowcheck = true;
    LogoReCreateWith(p, Rect(0, 0, 4, 4));
    EXPECT_EQ(CountColour(p.LogoImage, kShadow), 0) << c.size;
    EXPECT_EQ(CountColour(p.LogoImage, kFont), 16) << c.size;
  }
}

TEST(LogoRenderer, EmptyTextMeansNoTextBorderOrShadow) {
  ShopProject p;
  Prepare(p);
  p.LogoText.clear();
  p.bordercheck = true;
  p.shadowcheck = true;
  p.LogoPicture = SolidPicture(2, 2, {9, 9, 9});
  // Even a painter that marks the mask regardless of the text leaves no trace.
  LogoReCreateWith(p, Rect(0, 0, 30, 30));
  EXPECT_EQ(CountColour(p.LogoImage, {9, 9, 9}), 558 * 83);
}

TEST(LogoRenderer, TextStaysInsideThePictureArea) {
  ShopProject p;
  Prepare(p);
  p.RandEd = 40, p.RandREd = 600;  // area 118 x 3 at (40, 40)
  p.StartX = 100, p.StartY = 1;
  p.bordercheck = true;
  LogoReCreateWith(p, Rect(0, 0, 500, 200));
  const Box b = NonBackground(p.LogoImage);
  EXPECT_EQ(b.x0, 139);  // border column left of the text
  EXPECT_EQ(b.y0, 40);
  EXPECT_EQ(b.x1, 157);
  EXPECT_EQ(b.y1, 42);
  EXPECT_EQ(CountColour(p.LogoImage, kFont), 18 * 2);

  // Text placed wholly past the area leaves only its border at the edge, or nothing.
  p.StartX = 600, p.StartY = 100;
  LogoReCreateWith(p, Rect(0, 0, 500, 200));
  EXPECT_EQ(CountColour(p.LogoImage, kBack), 758 * 85);
}

// Hostile pictures: any depth from 1 to 32 bits, headers that disagree with
// the pixel storage, extreme sizes. Nothing is read outside a buffer (the
// sanitizer run checks that) and the logo outside the area stays background.
TEST(LogoRenderer, BadPicturesNeverLeaveTheirBuffers) {
  std::mt19937 rng(7);
  auto makeRaw = [&](int w, int h, int bpp, size_t bytes) {
    ImageRecord pic;
    pic.dib = std::make_shared<DibData>();
    pic.dib->info.assign(40 + (bpp <= 8 ? 4 * 3 : 0), 0);
    uint8_t* hd = pic.dib->info.data();
    hd[0] = 40;
    std::memcpy(hd + 4, &w, 4);
    std::memcpy(hd + 8, &h, 4);
    hd[12] = 1;
    hd[14] = static_cast<uint8_t>(bpp);
    pic.dib->bits.resize(bytes);
    for (auto& b : pic.dib->bits) b = static_cast<uint8_t>(rng());
    return pic;
  };
  std::vector<ImageRecord> pictures;
  for (int bpp = 1; bpp <= 32; ++bpp) {
    pictures.push_back(makeRaw(37, 11, bpp, static_cast<size_t>(DibStride(37, bpp)) * 11));
    pictures.push_back(makeRaw(1, 1, bpp, static_cast<size_t>(DibStride(1, bpp))));
  }
  pictures.push_back(makeRaw(1000, 1000, 24, 16));  // header larger than the pixels
  pictures.push_back(makeRaw(-5, 10, 24, 400));
  pictures.push_back(makeRaw(10, -5, 24, 400));
  pictures.push_back(CoordinatePicture(10000, 10));
  pictures.push_back(CoordinatePicture(10, 10000));
  for (size_t k = 0; k < pictures.size(); ++k) {
    for (int mode = 0; mode < 3; ++mode) {
      for (bool keep : {false, true}) {
        ShopProject p;
        Prepare(p);
        p.size1 = mode == 0, p.size2 = mode == 1, p.size3 = mode == 2;
        p.SVerhCheck = keep;
        p.TransCheck = p.transverlCheck = true;
        p.LogoPicture = pictures[k];
        LogoReCreateWith(p, NoText());
        ASSERT_TRUE(p.LogoImage.Valid());
        const Box b = NonBackground(p.LogoImage);
        if (b.x1 >= 0) {
          EXPECT_LE(b.x1, 557) << k;
          EXPECT_LE(b.y1, 82) << k;
        }
      }
    }
  }
}

TEST(LogoRenderer, NewShopRendersTheLogoOnce) {
  ShopProject p;
  ProgramPaths paths;
  paths.templateFolder = "/nonexistent-template-folder/";
  ApplyFileNew(p, paths, LogoReCreate);
  ASSERT_TRUE(p.LogoImage.Valid());
  EXPECT_EQ(p.LogoImage.Width(), 758);
  EXPECT_EQ(p.LogoImage.Height(), 85);
  // The empty 80 x 33 picture is black; under the gradient its first column stays black.
  EXPECT_EQ(At(p.LogoImage, 0, 82), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(p.LogoImage, 700, 40), (Rgb{0xAE, 0xA6, 0xFF}));
}

}  // namespace
}  // namespace marlevo
