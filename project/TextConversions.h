// The small text conversions applied to values before they go into a page
// or a CSV file. All take and return Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace marlevo {

// Ä Ö Ü ä ö ü ß as HTML entities; every other byte, "<", ">", "&" and quotes included, is kept.
std::string HtmlUmlauts(std::string_view text);

// Every ',' becomes '.'.
std::string CommaToPoint(std::string_view text);

// Every occurrence of the decimal separator becomes '.'.
std::string SeparatorToPoint(std::string_view text, char decimalSeparator);

// Every '"' becomes the byte 0xFF, and back.
std::string MaskQuotes(std::string_view text);
std::string UnmaskQuotes(std::string_view text);

// A money amount or rate in fixed notation with exactly two decimals, no
// thousands separator and the given decimal separator ("12,50"); at most 15
// significant digits.
std::string TwoDecimals(double value, char decimalSeparator);

}  // namespace marlevo
