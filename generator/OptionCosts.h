// The costs of the shipping kinds and payment options as the pages and
// order.php receive them: read once by the build with the project's one
// money rule, so the basket, the order page and the receiver add up the
// same numbers whatever the locale of the machine that built the shop.
#pragma once

#include <string>
#include <vector>

#include "generator/OutputContext.h"
#include "project/ShopProject.h"

namespace marlevo {

// Each option's cost in cents. A cost text that cannot be read is reported,
// naming the option and the text, and counts as 0.
std::vector<long long> OptionCents(const std::vector<OptionEntry>& options, const char* listName,
                                   OutputContext& out);

// An amount in cents with two decimals and `mark` ("4.90", "-0,50").
std::string CentsText(long long cents, char mark);

// The costs as a JSON array of numbers ("[4.90,0.00]"), which the page
// script reads with JSON.parse and nothing can split wrongly.
std::string CostsJson(const std::vector<long long>& cents);

}  // namespace marlevo
