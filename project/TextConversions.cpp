#include "project/TextConversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marlevo {

std::string HtmlUmlauts(std::string_view text) {
  // Most texts hold none of the seven letters: copy the runs between them whole.
  auto entity = [](unsigned char c) -> const char* {
    switch (c) {
      case 0xC4: return "&Auml;";
      case 0xD6: return "&Ouml;";
      case 0xDC: return "&Uuml;";
      case 0xE4: return "&auml;";
      case 0xF6: return "&ouml;";
      case 0xFC: return "&uuml;";
      case 0xDF: return "&szlig;";
      default: return nullptr;
    }
  };
  std::string out;
  out.reserve(text.size() + 16);
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0xC4) continue;
    if (const char* e = entity(c)) {
      out.append(text, run, i - run);
      out += e;
      run = i + 1;
    }
  }
  out.append(text, run, std::string_view::npos);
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

std::string MaskQuotes(std::string_view text) { return ReplaceByte(text, '"', static_cast<char>(0xFF)); }

std::string UnmaskQuotes(std::string_view text) { return ReplaceByte(text, static_cast<char>(0xFF), '"'); }

std::string TwoDecimals(double value, char decimalSeparator) {
  if (!std::isfinite(value)) value = 0;
  // The amount is first taken to 15 significant digits and that decimal
  // text is rounded half up to two decimals, so 1.005 gives 1.01 although
  // its binary value lies a little below.
  // The same text as printf's "%.14e" (both round correctly), made faster.
  char sci[64];
  const std::to_chars_result made = std::to_chars(sci, sci + sizeof sci - 1, std::fabs(value),
                                                  std::chars_format::scientific, 14);
  *made.ptr = '\0';
  std::string digits;
  for (const char* c = sci; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
  // digits[i] stands for 10^(exponent - i); the hundredths are digit `last`.
  const int last = exponent + 2;
  std::string cents;  // value x 100 as decimal digits
  if (last >= 0) {
    for (int i = 0; i <= last; ++i) cents += i < static_cast<int>(digits.size()) ? digits[i] : '0';
    if (last + 1 < static_cast<int>(digits.size()) && digits[last + 1] >= '5') {
      int i = static_cast<int>(cents.size()) - 1;
      while (i >= 0 && cents[i] == '9') cents[i--] = '0';
      if (i >= 0)
        ++cents[i];
      else
        cents.insert(cents.begin(), '1');
    }
  } else if (last == -1 && digits[0] >= '5') {
    cents = "1";
  }
  const size_t first = cents.find_first_not_of('0');
  cents = first == std::string::npos ? "0" : cents.substr(first);
  while (cents.size() < 3) cents.insert(cents.begin(), '0');
  std::string out;
  if (value < 0 && cents != "000") out += '-';
  out.append(cents, 0, cents.size() - 2);
  out += decimalSeparator;
  out.append(cents, cents.size() - 2, 2);
  return out;
}

}  // namespace marlevo
