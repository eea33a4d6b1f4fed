#include "logo/TextMask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imagelib/ImageRecord.h"
#include "logo/LogoRenderer.h"

namespace marlevo {
namespace {

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < 0 when empty
  int Height() const { return y1 - y0 + 1; }
};

Box Extent(const TextMask& m) {
  Box b;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      if (m.IsText(x, y)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

LogoFont FontOfHeight(int height, const std::string& name = "DejaVu Sans") {
  LogoFont f;
  f.Name = name;
  f.PixelsPerInch = 72;
  f.Size = -height;  // Height() == height
  return f;
}

TextMask Draw(const LogoFont& f, const std::string& text, int x = 10, int y = 10, int w = 758, int h = 85) {
  TextMask m(w, h);
  EXPECT_TRUE(DrawMaskText(m, f, text, x, y));
  return m;
}

bool SameMask(const TextMask& a, const TextMask& b, int dx = 0, int dy = 0) {
  for (int y = -dy; y < a.Height() + dy; ++y)
    for (int x = -dx; x < a.Width() + dx; ++x)
      if (a.IsText(x, y) != b.IsText(x + dx, y + dy)) return false;
  return true;
}

class RealFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ResolvedFontFile(LogoFont()).empty()) GTEST_SKIP() << "no scalable font installed";
  }
};

TEST(TextMaskBitmap, OutsideIsNeverTextAndRectanglesAreClipped) {
  TextMask m(10, 5);
  m.FillRect(-100, -100, 3, 2);
  m.FillRect(8, 3, 1000, 1000);
  m.FillRect(20, 4, 30, 5);  // wholly outside
  m.FillRect(5, 4, 2, 5);    // empty
  m.SetText(-1, 0);
  m.SetText(10, 4);
  EXPECT_EQ(m.CountText(), 3u * 2 + 2 * 2);
  EXPECT_TRUE(m.IsText(0, 0));
  EXPECT_TRUE(m.IsText(9, 4));
  EXPECT_FALSE(m.IsText(-1, 0));
  EXPECT_FALSE(m.IsText(10, 4));
  EXPECT_FALSE(m.IsText(0, 5));
}

TEST_F(RealFontTest, DefaultFontDrawsTextOfTheCharacterHeightBelowTheCellTop) {
  const LogoFont f;  // "Arial Black", height -27
  ASSERT_EQ(f.Height(), -27);
  const TextMask m = Draw(f, "My online shop", 10, 15);
  const Box b = Extent(m);
  ASSERT_GE(b.x1, 0);
  // Ascenders to descenders of a 27-pixel em.
  EXPECT_GE(b.Height(), 22);
  EXPECT_LE(b.Height(), 30);
  // The cell top is at y = 15; the tallest glyphs start a few pixels lower.
  EXPECT_GE(b.y0, 15);
  EXPECT_LE(b.y0, 22);
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x0, 14);
  EXPECT_GT(b.x1 - b.x0, 150);  // fourteen characters of a heavy face
  EXPECT_LT(b.x1, 758);
  // The ascent reaches the top of an accented capital: it starts at the cell top.
  const Box accented = Extent(Draw(f, "\xC9", 10, 15));
  EXPECT_GE(accented.y0, 15);
  EXPECT_LE(accented.y0, 16);
}

TEST_F(RealFontTest, NegativeHeightIsTheEmPositiveTheCell) {
  const Box h27 = Extent(Draw(FontOfHeight(-27), "H"));
  const Box h54 = Extent(Draw(FontOfHeight(-54), "H", 10, 0, 200, 200));
  const Box cell27 = Extent(Draw(FontOfHeight(27), "H"));
  // A capital is about 0.73 em in this face.
  EXPECT_NEAR(h27.Height(), 20, 2);
  EXPECT_NEAR(h54.Height(), 2 * h27.Height(), 2);
  // A 27-pixel cell includes the internal leading: a smaller em.
  EXPECT_LT(cell27.Height(), h27.Height());
  EXPECT_GT(cell27.Height(), h27.Height() * 2 / 3);
}

TEST_F(RealFontTest, PositionMovesTheTextExactly) {
  const LogoFont f = FontOfHeight(-20);
  const TextMask a = Draw(f, "Ag", 3, 4);
  const TextMask b = Draw(f, "Ag", 3 + 17, 4 + 9);
  EXPECT_GT(a.CountText(), 50u);
  EXPECT_TRUE(SameMask(a, b, 17, 9));
}

TEST_F(RealFontTest, AReferenceOfACharacterOutsideWindows1252IsDrawnAsThatCharacter) {
  const LogoFont f = FontOfHeight(-20);
  auto width = [&](const std::string& text) {
    const Box b = Extent(Draw(f, text));
    return b.x1 - b.x0 + 1;
  };
  // "X&#937;X" is X, an omega, X: about as wide as "XOX"; a reference the
  // codec never writes ("&#65;") stays five characters of text.
  EXPECT_NEAR(width("X&#937;X"), width("XOX"), 3);
  EXPECT_GT(width("X&#65;X"), width("XOX") + 30);
}

TEST_F(RealFontTest, UnderlineAndStrikeOutRunUnderTheWholeText) {
  LogoFont f = FontOfHeight(-30);
  const TextMask plain = Draw(f, "H  H");
  const Box hb = Extent(plain);
  auto fullRows = [&](const TextMask& m) {
    std::vector<int> rows;
    for (int y = 0; y < m.Height(); ++y) {
      bool full = true;
      for (int x = hb.x0; x <= hb.x1 && full; ++x) full = m.IsText(x, y);
      if (full) rows.push_back(y);
    }
    return rows;
  };
  ASSERT_TRUE(fullRows(plain).empty());

  f.Style = LogoFont::kUnderline;
  const std::vector<int> under = fullRows(Draw(f, "H  H"));
  ASSERT_FALSE(under.empty());
  EXPECT_GT(under.front(), hb.y1);  // below the baseline
  EXPECT_LT(under.back(), hb.y1 + 8);
  // The line starts at the text origin, not at the first ink.
  const TextMask underlined = Draw(f, "H  H");
  EXPECT_TRUE(underlined.IsText(10, under.front()));
  EXPECT_FALSE(underlined.IsText(9, under.front()));

  f.Style = LogoFont::kStrikeOut;
  const std::vector<int> strike = fullRows(Draw(f, "H  H"));
  ASSERT_FALSE(strike.empty());
  EXPECT_GT(strike.front(), hb.y0 + 3);  // through the middle of the capitals
  EXPECT_LT(strike.back(), hb.y1 - 3);
}

TEST_F(RealFontTest, StylesAndHeavyNamesChangeTheWeight) {
  LogoFont regular = FontOfHeight(-27, "Arial");
  LogoFont bold = regular;
  bold.Style = LogoFont::kBold;
  LogoFont black = FontOfHeight(-27, "Arial Black");
  LogoFont italic = regular;
  italic.Style = LogoFont::kItalic;
  const std::string text = "Logo text";
  const size_t r = Draw(regular, text).CountText();
  EXPECT_GT(Draw(bold, text).CountText(), r * 6 / 5);
  EXPECT_GT(Draw(black, text).CountText(), r * 6 / 5);
  EXPECT_FALSE(SameMask(Draw(regular, text), Draw(italic, text)));
}

TEST_F(RealFontTest, StylesMissingFromTheFileAreSynthesised) {
  // A family installed in one style only: bold and italic come from the same file.
  for (const char* family : {"DejaVu Math TeX Gyre", "OpenSymbol", "Noto Sans Math"}) {
    LogoFont regular = FontOfHeight(-27, family), bold = regular, italic = regular;
    bold.Style = LogoFont::kBold;
    italic.Style = LogoFont::kItalic;
    const std::string file = ResolvedFontFile(regular);
    if (file.find("Math") == std::string::npos && file.find("opens") == std::string::npos) continue;
    if (ResolvedFontFile(bold) != file || ResolvedFontFile(italic) != file) continue;
    const std::string text = "Logo text";
    const TextMask r = Draw(regular, text, 10, -30);
    EXPECT_GT(Draw(bold, text, 10, -30).CountText(), r.CountText() * 6 / 5) << family;
    EXPECT_FALSE(SameMask(r, Draw(italic, text, 10, -30))) << family;
    return;
  }
  GTEST_SKIP() << "no single-style family installed";
}

TEST_F(RealFontTest, BytesAreWindows1252) {
  // 0x80 is the euro sign; 0x81 is undefined and has no glyph of its own.
  const LogoFont f = FontOfHeight(-27);
  EXPECT_FALSE(SameMask(Draw(f, "\x80"), Draw(f, "\x81")));
  // 0xE9 is e with acute accent: the e plus an accent above it.
  const Box e = Extent(Draw(f, "e")), eAcute = Extent(Draw(f, "\xE9"));
  EXPECT_EQ(e.y1, eAcute.y1);
  EXPECT_LT(eAcute.y0, e.y0 - 3);
}

TEST_F(RealFontTest, UnusualFontsAndTextsDrawWithoutHarm) {
  struct Case {
    const char* name;
    LogoFont font;
    std::string text;
  } cases[] = {
      {"missing family", FontOfHeight(-27, "No Such Family Qx9"), "Fallback"},
      {"empty family", FontOfHeight(-27, ""), "Fallback"},
      {"height 0", FontOfHeight(0), "Default size"},
      {"huge em", FontOfHeight(-1000000), "W"},
      {"huge cell", FontOfHeight(1000000), "W"},
      {"one pixel", FontOfHeight(-1), "tiny"},
      {"every style", [] { LogoFont f = FontOfHeight(-27); f.Style = 0xFF; return f; }(), "Styled"},
      {"symbol set", [] { LogoFont f = FontOfHeight(-27); f.Charset = 2; return f; }(), "abc"},
      {"longer than the logo", FontOfHeight(-27), std::string(3000, 'W')},
      {"all bytes", FontOfHeight(-12), [] { std::string s; for (int c = 1; c < 256; ++c) s += static_cast<char>(c); return s; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextMask m(758, 85);
    EXPECT_TRUE(DrawMaskText(m, c.font, c.text, 600, 80));
    TextMask origin(758, 85);
    EXPECT_TRUE(DrawMaskText(origin, c.font, c.text, 0, 0));
    if (std::abs(c.font.Height()) < 1000) {  // larger glyphs start below the mask
      EXPECT_GT(origin.CountText(), 0u);
    }
  }
}

// The default logo: the white text wholly outlined by its black border.
TEST_F(RealFontTest, DefaultLogoHasReadableTextWithAWholeBorder) {
  ShopProject p;
  newdib(p.LogoPicture, 80, 33, 24, nullptr, 0);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 80; ++x) setpixel(p.LogoPicture, x, y, 0x3366CC);
  LogoReCreate(p);
  const ImageRecord& img = p.LogoImage;
  const uint32_t white = 0xFFFFFF, black = 0;
  int text = 0;
  for (int y = 0; y < 83; ++y)
    for (int x = 0; x < 558; ++x) {
      if (getpixel(img, x, y) != white) continue;
      ++text;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const uint32_t n = getpixel(img, x + dx, y + dy);
          ASSERT_TRUE(n == white || n == black) << x + dx << "," << y + dy;
        }
    }
  EXPECT_GT(text, 1000);
  for (int y = 0; y < 85; ++y)
    for (int x = 0; x < 758; ++x)
      if (getpixel(img, x, y) == white) {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 15);
      }
}

}  // namespace
}  // namespace marlevo
