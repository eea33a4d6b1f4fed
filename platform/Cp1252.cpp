#include "platform/Cp1252.h"

#include <array>
#include <cstdint>

namespace marlevo {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};


// The Windows-1252 byte of a code point, -1 when it has none. A C1 control
// (U+0080..U+009F) has none: its own byte stands for another character there
// ("\x80" is the euro sign) or for nothing.
int ByteOf(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  if (cp < 0xA0) return -1;
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t c = b(i);
  size_t len;
  uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The code point of a reference "&#NNN;" at text[i] as Utf8ToCp1252 writes
// one: decimal digits without a leading zero, a character Windows-1252
// cannot hold. Returns the reference's length, 0 when it is none such.
size_t OwnReferenceAt(std::string_view text, size_t i, uint32_t& cp) {
  if (text.compare(i, 2, "&#") != 0) return 0;
  size_t k = i + 2;
  uint32_t value = 0;
  while (k < text.size() && k - i < 10 && text[k] >= '0' && text[k] <= '9') {
    value = value * 10 + static_cast<uint32_t>(text[k] - '0');
    ++k;
  }
  if (k == i + 2 || text[i + 2] == '0' || k >= text.size() || text[k] != ';') return 0;
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || ByteOf(value) >= 0) return 0;
  cp = value;
  return k + 1 - i;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u32string Cp1252ToDisplayCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    if (text[i] == '&') {
      if (const size_t len = OwnReferenceAt(text, i, cp)) {
        out += static_cast<char32_t>(cp);
        i += len;
        continue;
      }
    }
    out += static_cast<char32_t>(Cp1252CodePoint(static_cast<uint8_t>(text[i++])));
  }
  return out;
}

std::string Cp1252ToDisplayUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char32_t cp : Cp1252ToDisplayCodePoints(text)) AppendUtf8(out, cp);
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) out += ch;
    else if (c < 0xA0) AppendUtf8(out, kHigh[c - 0x80]);
    else AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out += text[i++];
      continue;
    }
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {  // not UTF-8: keep the byte as it stands
      out += text[i++];
      continue;
    }
    i += len;
    const int byte = ByteOf(cp);
    if (byte >= 0) out += static_cast<char>(byte);
    else out += "&#" + std::to_string(cp) + ";";
  }
  return out;
}

uint32_t Cp1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

}  // namespace marlevo
