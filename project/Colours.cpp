#include "project/Colours.h"

#include <array>
#include <cstdio>

namespace marlevo {
namespace {

// The Windows system colours of a standard light theme, by index (0x00BBGGRR).
constexpr std::array<ColourValue, 31> kSystemColours = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 desktop background
    0xD1B499,  // 2 active caption
    0xDBCDBF,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0xD77800,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
    0xB5B5B5,  // 25 (unused)
    0xCC6600,  // 26 hot light
    0xEAD1B9,  // 27 gradient active caption
    0xF2E4D7,  // 28 gradient inactive caption
    0xFF9933,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

bool ParseHex(std::string_view digits, ColourValue& out) {
  ColourValue v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | static_cast<ColourValue>(d);
  }
  out = v;
  return true;
}

std::string_view Range(std::string_view t, size_t from1, size_t count) {
  const size_t from = from1 - 1;
  if (from >= t.size()) return {};
  return t.substr(from, count);
}

}  // namespace

ColourValue ColorToRGB(ColourValue value) {
  if (value & 0x80000000u) {
    const ColourValue index = value & 0xFF;
    return index < kSystemColours.size() ? kSystemColours[index] : 0;
  }
  return value & 0x00FFFFFF;
}

std::string HtmlTextOfColour(ColourValue value) {
  const ColourValue rgb = ColorToRGB(value);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  return buf;
}

void ColourSetting::SetHtml(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.empty()) t = "#000000";
  // "$00" + BB + GG + RR taken by position; the first character is not examined.
  std::string digits = "00";
  digits += Range(t, 6, 2);
  digits += Range(t, 4, 2);
  digits += Range(t, 2, 2);
  ColourValue v;
  if (!ParseHex(digits, v)) return;  // silently ignored: text and value stay
  if (v != value) SetValue(v);
  html = t;
}

}  // namespace marlevo
