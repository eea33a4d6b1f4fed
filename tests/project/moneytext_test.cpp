/*
 * Checks reading amounts typed with a comma or a point as decimal sign. The table runs each text
 * to one of three outcomes: a number, a text that is no number, or one that could mean two
 * different amounts. Failures must leave the output variable alone and name the text in the
 * message.
 */
#include "project/MoneyText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace marlevo {
namespace {

TEST(ReadMoney, ReadsEitherNotationAndRefusesWhatIsNoNumberOrAmbiguous) {
  enum Outcome { kNumber, kInvalid, kAmbiguous };
  // A single separator followed by three digits is ambiguous: "1,234" may be 1.234 or 1234.
  // "0,125" and "1234,567" are not, because no thousands grouping starts with 0 or with four
  // digits.
  struct Case {
    const char* text;
    Outcome outcome;
    double value;
  } cases[] = {
      {"12", kNumber, 12},
      {"4,90", kNumber, 4.9},
      {"4.90", kNumber, 4.9},
      {"1.234,50", kNumber, 1234.5},
      {"1,234.50", kNumber, 1234.5},
      {"1.234.567", kNumber, 1234567},
      {"1,234,567.00", kNumber, 1234567},
      {"12.345.678,9", kNumber, 12345678.9},
      {" -2,50\t", kNumber, -2.5},
      {"+3", kNumber, 3},
      {",5", kNumber, 0.5},
      {"0,125", kNumber, 0.125},
      {"1234,567", kNumber, 1234.567},
      {"1,2345", kNumber, 1.2345},
      {"4,9", kNumber, 4.9},
      {"1,234", kAmbiguous, 0},
      {"1.234", kAmbiguous, 0},
      {"-12,500", kAmbiguous, 0},
      {"999.999", kAmbiguous, 0},
      {"", kInvalid, 0},
      {"   ", kInvalid, 0},
      {"abc", kInvalid, 0},
      {"-", kInvalid, 0},
      {"5 EUR", kInvalid, 0},
      {"4,", kInvalid, 0},
      {"1.2.3", kInvalid, 0},
      {"1,23,456", kInvalid, 0},
      {"1234.567,00", kInvalid, 0},
      {"1,234.5.6", kInvalid, 0},
      {"1.234,5,6", kInvalid, 0},
      {",5.0", kInvalid, 0},
      {"1.5E2", kInvalid, 0},
      {"--5", kInvalid, 0},
      {"4;50", kInvalid, 0},
  };
  for (const Case& c : cases) {
    // No row expects -99, so finding it afterwards shows that a failed read wrote nothing.
    double v = -99;
    const Status s = ReadMoney(c.text, v);
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    switch (c.outcome) {
      case kNumber:
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_DOUBLE_EQ(v, c.value);
        break;
      case kInvalid:
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(v, -99);
        // The text is quoted as typed, surrounding blanks included.
        EXPECT_EQ(s.message(), std::string("'") + c.text + "' is not a valid floating point value");
        break;
      case kAmbiguous:
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(v, -99);
        EXPECT_NE(s.message().find("ambiguous"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.text), std::string::npos) << s.message();
        break;
    }
  }
}

TEST(ReadMoney, IgnoresTheProcessLocale) {
  // A German numeric locale must not turn "4.90" into 4 (strtod would).
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  double a = 0, b = 0;
  EXPECT_TRUE(ReadMoney("4.90", a).ok());
  EXPECT_TRUE(ReadMoney("1.234,50", b).ok());
  // The locale belongs to the whole process, so it is put back before other tests run.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_DOUBLE_EQ(a, 4.9);
  EXPECT_DOUBLE_EQ(b, 1234.5);
}

}  // namespace
}  // namespace marlevo
