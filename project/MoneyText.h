// The one way a cost or price text of a project is read: the option lists'
// costs, the product dialog's price and VAT rate, imported prices. The same
// text gives the same number on every machine, whatever its locale, so the
// build, the window and what the pages and order.php receive agree.
#pragma once

#include <string_view>

#include "platform/Status.h"

namespace marlevo {

// Reads `text` as an amount and stores it in `value`; leaves `value` alone
// and fails with a message naming the text otherwise.
//
// Accepted: blanks around, an optional sign, digits, and at most one decimal
// mark, which may be ',' or '.': "12", "4,90", "4.90", ",5", "-2.50".
// Thousands groups of three digits are accepted with the other mark as
// their separator, or as the only mark when it occurs more than once:
// "1.234,50", "1,234.50", "1.234.567", "1,234,567.00".
// Refused as not a number: "", "abc", "5 EUR", "1.2.3", "4,", exponents.
// Refused as ambiguous: one mark followed by exactly three digits after one
// to three leading digits other than a lone 0 ("1,234", "1.234", "-12,500"),
// which is a thousands group in one notation and a decimal mark in the
// other. "0,125", "1234,567" and "1,2345" are not ambiguous.
Status ReadMoney(std::string_view text, double& value);

}  // namespace marlevo
