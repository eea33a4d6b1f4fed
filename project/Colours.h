// Colour values and their HTML colour texts (#RRGGBB). A colour value is
// 0x00BBGGRR (red in the low byte) or one of the system's symbolic colour
// constants (0x80000000 | index), which resolve through a fixed table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlevo {

using ColourValue = uint32_t;

// System colour constants the colour combo boxes can meet.
constexpr ColourValue clScrollBar = 0x80000000;
constexpr ColourValue clBackground = 0x80000001;
constexpr ColourValue clWindow = 0x80000005;
constexpr ColourValue clWindowText = 0x80000008;
constexpr ColourValue clBtnFace = 0x8000000F;
constexpr ColourValue clBtnShadow = 0x80000010;
constexpr ColourValue clHighlight = 0x8000000D;
constexpr ColourValue clHighlightText = 0x8000000E;

// A plain 0x00BBGGRR value; system constants resolve through the table.
ColourValue ColorToRGB(ColourValue value);

// "#RRGGBB" in upper case.
std::string HtmlTextOfColour(ColourValue value);

// A colour setting as the window and the generator keep it: the value and its HTML text.
struct ColourSetting {
  ColourValue value = 0;
  std::string html = "#000000";

  static ColourSetting FromValue(ColourValue v) { return {v, HtmlTextOfColour(v)}; }
  void SetValue(ColourValue v) {
    value = v;
    html = HtmlTextOfColour(v);
  }
  // The text-to-value conversion with its position rule; an unreadable text changes nothing.
  void SetHtml(std::string_view text);
};

inline uint8_t RedOf(ColourValue c) { return static_cast<uint8_t>(c & 0xFF); }
inline uint8_t GreenOf(ColourValue c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
inline uint8_t BlueOf(ColourValue c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

}  // namespace marlevo
