#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace marlevo {
namespace {

struct CodecCase {
  std::string cp1252;
  std::string utf8;
};

class Cp1252RoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Cp1252RoundTrip, BothDirections) {
  EXPECT_EQ(Cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252RoundTrip,
    ::testing::Values(CodecCase{"plain ASCII", "plain ASCII"},
                      CodecCase{"Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},        // Größe
                      CodecCase{"\x80 5", "\xE2\x82\xAC 5"},                         // euro sign
                      CodecCase{"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},  // curly quotes
                      CodecCase{"\xFF", "\xC3\xBF"},                                  // the masked quote byte
                      CodecCase{"\x81\x8D", "\xC2\x81\xC2\x8D"},                      // undefined bytes
                      CodecCase{"", ""}));

TEST(Cp1252, CharacterOutsideTheCodePageBecomesNumericReference) {
  EXPECT_EQ(Utf8ToCp1252("\xC5\x82\xC3\xB3" "d\xC5\xBA"), "&#322;\xF3" "d&#378;");  // łódź
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "&#128512;");                      // an emoji
}

TEST(Cp1252, MalformedUtf8KeepsItsBytes) {
  // A lone continuation byte and a truncated sequence pass through unchanged.
  EXPECT_EQ(Utf8ToCp1252("a\x80" "b"), "a\x80" "b");
  EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x\xC3");
  // An overlong encoding of '/' is not decoded.
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");
}

}  // namespace
}  // namespace marlevo
