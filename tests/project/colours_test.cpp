/*
 * Checks the conversion between colour numbers, which keep red in the lowest byte, and HTML text,
 * which writes red first. A setting holds both forms, and SetHtml has to keep them in step or
 * leave both alone.
 */
#include "project/Colours.h"

#include <gtest/gtest.h>

namespace marlevo {
namespace {

TEST(Colours, ValueToHtmlText) {
  // 52479 is hexadecimal 00CCFF: blue 00, green CC, red FF, which reads FFCC00 in HTML order.
  EXPECT_EQ(HtmlTextOfColour(52479), "#FFCC00");
  EXPECT_EQ(HtmlTextOfColour(16754350), "#AEA6FF");
  EXPECT_EQ(HtmlTextOfColour(0xFFFFFF), "#FFFFFF");
  EXPECT_EQ(HtmlTextOfColour(0), "#000000");
  EXPECT_EQ(HtmlTextOfColour(0x00112233), "#332211");
}

TEST(Colours, SystemColourResolvesToItsRgbValue) {
  // A system colour constant is not itself an RGB value, so it has to be resolved before its bytes
  // are taken apart.
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0u);
  EXPECT_EQ(HtmlTextOfColour(clBtnFace), "#F0F0F0");
  EXPECT_EQ(HtmlTextOfColour(clWindow), "#FFFFFF");
  EXPECT_EQ(HtmlTextOfColour(clHighlight), "#0078D7");
}

struct TextCase {
  const char* text;
  ColourValue value;
  const char* html;
};

TEST(Colours, HtmlTextToValue) {
  const TextCase cases[] = {
      {"#ffcc00", 52479, "#FFCC00"},
      {"", 0, "#000000"},
      {"#AEA6FF", 16754350, "#AEA6FF"},
      // The first character is not examined and positions are taken as they come.
      {"XFFCC00", 52479, "XFFCC00"},
      {"#FF", 0xFF, "#FF"},
      {"#", 0, "#"},
  };
  for (const TextCase& c : cases) {
    // The start value differs from each expected one, so a call that did nothing would be noticed.
    ColourSetting s = ColourSetting::FromValue(0x123456);
    s.SetHtml(c.text);
    EXPECT_EQ(s.value, c.value) << c.text;
    EXPECT_EQ(s.html, c.html) << c.text;
  }
}

TEST(Colours, UnreadableTextChangesNothing) {
  ColourSetting s = ColourSetting::FromValue(52479);
  for (const char* bad : {"#GGHHII", "#12345Z", "# 12345"}) {
    s.SetHtml(bad);
    EXPECT_EQ(s.value, 52479u) << bad;
    EXPECT_EQ(s.html, "#FFCC00") << bad;
  }
}

TEST(Colours, SameValueKeepsTheTextAsTyped) {
  ColourSetting s = ColourSetting::FromValue(0);
  s.SetHtml("#000000");
  EXPECT_EQ(s.html, "#000000");
  s.SetHtml("#00000");  // five digits: "$00" + "0" + "00" + "00" = 0, same value
  EXPECT_EQ(s.value, 0u);
  EXPECT_EQ(s.html, "#00000");
}

}  // namespace
}  // namespace marlevo
