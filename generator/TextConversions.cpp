/*
 * Converts single-byte text byte by byte and formats amounts with two decimals. Each function
 * returns a new string and shares no state. The umlaut codes are those of Windows-1252, so text
 * already turned into UTF-8 must not come here.
 */
#include "generator/TextConversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marlevo {

std::string HtmlUmlauts(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    switch (static_cast<unsigned char>(ch)) {
      case 0xC4: out += "&Auml;"; break;
      case 0xD6: out += "&Ouml;"; break;
      case 0xDC: out += "&Uuml;"; break;
      case 0xE4: out += "&auml;"; break;
      case 0xF6: out += "&ouml;"; break;
      case 0xFC: out += "&uuml;"; break;
      case 0xDF: out += "&szlig;"; break;
      default: out += ch;
    }
  }
  return out;
}

namespace {
std::string ReplaceByte(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}
}  // namespace

std::string CommaToPoint(std::string_view text) { return ReplaceByte(text, ',', '.'); }

std::string SeparatorToPoint(std::string_view text, char decimalSeparator) {
  return ReplaceByte(text, decimalSeparator, '.');
}

// UnmaskQuotes restores the text only if it held no 0xFF byte before.
std::string MaskQuotes(std::string_view text) { return ReplaceByte(text, '"', static_cast<char>(0xFF)); }

std::string UnmaskQuotes(std::string_view text) { return ReplaceByte(text, static_cast<char>(0xFF), '"'); }

std::string TwoDecimals(double value, char decimalSeparator) {
  if (!std::isfinite(value)) value = 0;
  // Large amounts keep at most 15 significant digits.
  if (std::fabs(value) >= 1e13) {
    char sig[64];
    // One digit before the point and 14 behind it: 12345678901234567 becomes 12345678901234600.
    std::snprintf(sig, sizeof sig, "%.14e", value);
    value = std::strtod(sig, nullptr);
  }
  // The largest double has 309 digits before the point, so 400 bytes are enough.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string out(buf);
  // -0.004 rounds to "-0.00". The comparison must come before the point is exchanged, or "-0,00"
  // would slip through.
  if (out == "-0.00") out = "0.00";
  for (char& c : out)
    if (c == '.') c = decimalSeparator;
  return out;
}

}  // namespace marlevo
