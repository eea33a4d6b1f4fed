// The codec between the project's 8-bit Windows-1252 text and UTF-8, used
// at the edges only: widgets, file names, command-line arguments, terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlevo {

// Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, which Utf8ToCp1252 turns into references rather than those bytes.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character that Windows-1252 cannot hold becomes
// an HTML numeric character reference such as "&#322;", so nothing is lost;
// so does a C1 control (U+0080..U+009F, "&#128;"), whose byte means another
// character or none in Windows-1252. Malformed UTF-8 bytes, encoded
// surrogates among them, are taken as Windows-1252 bytes as they stand.
std::string Utf8ToCp1252(std::string_view text);

// Windows-1252 bytes to UTF-8 as the user sees the text in a widget: a
// reference exactly as Utf8ToCp1252 writes it ("&#937;", for a character
// that Windows-1252 cannot hold) becomes its character again. Any other
// reference ("&#169;", "&#0937;", "&#x3A9;") stays as typed, so
// Utf8ToCp1252 of the result gives back the same bytes.
std::string Cp1252ToDisplayUtf8(std::string_view text);
// The same text as code points, for drawing it (the logo's text).
std::u32string Cp1252ToDisplayCodePoints(std::string_view text);

// The Unicode code point of one Windows-1252 byte (undefined bytes as above).
uint32_t Cp1252CodePoint(unsigned char byte);

// Appends one code point (below U+110000) to `out` as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace marlevo
