/*
 * Checks text conversions on single-byte characters, and price-style formatting with either
 * decimal separator.
 */
#include "project/TextConversions.h"

#include <gtest/gtest.h>

namespace marlevo {
namespace {

TEST(TextConversionsTest, UmlautsBecomeEntitiesAndHtmlStays) {
  // The literal is split because a hex escape swallows following hex digits: \xDF and e would
  // merge.
  EXPECT_EQ(HtmlUmlauts("Gr\xF6\xDF" "e"), "Gr&ouml;&szlig;e");
  EXPECT_EQ(HtmlUmlauts("<b>\xC4</b>"), "<b>&Auml;</b>");
  EXPECT_EQ(HtmlUmlauts("\xD6\xDC\xE4\xFC & \"q\" \xE9"), "&Ouml;&Uuml;&auml;&uuml; & \"q\" \xE9");
  EXPECT_EQ(CommaToPoint("1,2,3"), "1.2.3");
  EXPECT_EQ(SeparatorToPoint("4,90", ','), "4.90");
  EXPECT_EQ(SeparatorToPoint("4,90", '.'), "4,90");
  EXPECT_EQ(MaskQuotes("a\"b\"\""), "a\xFF" "b\xFF\xFF");
  EXPECT_EQ(UnmaskQuotes("a\xFF" "b"), "a\"b");
}

TEST(TextConversionsTest, TwoDecimalsRoundsTheFifteenDigitValue) {
  struct Case {
    double value;
    const char* point;
  };
  // 1.005 is stored slightly below its decimal value, so rounding the binary value directly would
  // give 1.00; fifteen digits restore 1.005, hence 1.01. Negatives that round to zero lose their
  // sign.
  const Case cases[] = {
      {0, "0.00"},          {5, "5.00"},         {12.5, "12.50"},     {1.005, "1.01"},
      {2.675, "2.68"},      {0.005, "0.01"},     {0.004, "0.00"},     {-0.004, "0.00"},
      {-1.5, "-1.50"},      {99.995, "100.00"},  {999999999, "999999999.00"},
      {123456789012.345, "123456789012.35"},     {-0.0, "0.00"},      {1e-300, "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwoDecimals(c.value, '.'), c.point) << c.value;
    std::string comma = c.point;
    // Two decimals put the separator third from the end: index 2 in 12.50.
    comma[comma.size() - 3] = ',';
    EXPECT_EQ(TwoDecimals(c.value, ','), comma) << c.value;
  }
}

}  // namespace
}  // namespace marlevo
