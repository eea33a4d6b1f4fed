#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <optional>

namespace marlevo {
namespace {

struct CodecCase {
  std::string cp1252;
  std::string utf8;
  std::optional<std::string> back = {};  // what utf8 gives when that is not cp1252
};

// Names a failing case by its UTF-8 text rather than by its bytes in memory.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.utf8); }

class Cp1252RoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp1252RoundTrip, BothDirections) {
  EXPECT_EQ(Cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().back.value_or(GetParam().cp1252));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252RoundTrip,
    ::testing::Values(CodecCase{"plain ASCII", "plain ASCII"},
                      CodecCase{"Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},        // Größe
                      CodecCase{"\x80 5", "\xE2\x82\xAC 5"},                         // euro sign
                      CodecCase{"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},  // curly quotes
                      CodecCase{"\xFF", "\xC3\xBF"},                                  // the masked quote byte
                      // Undefined bytes show as C1 controls, which come back as references.
                      CodecCase{"\x81\x8D", "\xC2\x81\xC2\x8D", "&#129;&#141;"},
                      CodecCase{"", ""}));

TEST(Cp1252, CharacterOutsideTheCodePageBecomesNumericReference) {
  EXPECT_EQ(Utf8ToCp1252("\xC5\x82\xC3\xB3" "d\xC5\xBA"), "&#322;\xF3" "d&#378;");  // łódź
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "&#128512;");                      // an emoji
  // C1 controls have no byte: 0x80 would be read back as the euro sign.
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80" "a\xC2\x8D\xC2\x9F"), "&#128;a&#141;&#159;");
  EXPECT_EQ(Utf8ToCp1252("\x7F\xC2\xA0"), "\x7F\xA0");  // their neighbours keep their bytes
}

TEST(Cp1252, MalformedUtf8KeepsItsBytes) {
  // A lone continuation byte and a truncated sequence pass through unchanged.
  EXPECT_EQ(Utf8ToCp1252("a\x80" "b"), "a\x80" "b");
  EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x\xC3");
  // An overlong encoding of '/' is not decoded.
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");
  // Encoded surrogates are not characters: a lone high and low one, and a
  // pair encoded as two three-byte sequences.
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "\xED\xA0\x80");
  EXPECT_EQ(Utf8ToCp1252("\xED\xBF\xBF"), "\xED\xBF\xBF");
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\xBD\xED\xB8\x80"), "\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(Utf8ToCp1252("\xED\x9F\xBF\xEE\x80\x80"), "&#55295;&#57344;");  // their neighbours are characters
}

TEST(Cp1252, DisplayTurnsOwnReferencesBackAndKeepsTheBytesOnTheWayBack) {
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"Tee &#937; &#26085;&#26412;", "Tee \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},  // Tee Ω 日本
      {"&#128512;!", "\xF0\x9F\x98\x80!"},
      {"Gr\xF6\xDF" "e \x80", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"},
      // References our encoder never writes stay as the trader typed them.
      {"&#169; &#65; &#0937; &#x3A9; &#937 &#; &#55296; &#1114112; &#99999999999;",
       "&#169; &#65; &#0937; &#x3A9; &#937 &#; &#55296; &#1114112; &#99999999999;"},
      {"&&#937;", "&\xCE\xA9"},
      {"&#", "&#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToDisplayUtf8(c.stored), c.shown) << c.stored;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToDisplayUtf8(c.stored)), c.stored) << c.stored;
  }
  // Every defined byte comes back as itself (the five undefined ones come
  // back as references of their C1 controls, as typed controls do).
  std::string everyByte;
  for (int b = 1; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) everyByte += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToDisplayUtf8(everyByte)), everyByte);
  EXPECT_EQ(Cp1252ToDisplayUtf8("&#129;"), "\xC2\x81");
}

}  // namespace
}  // namespace marlevo
