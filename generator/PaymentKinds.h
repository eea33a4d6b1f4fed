// Which payment options need data from the shopper: paying by credit card
// (the order names the card type; the trader asks for the payment) or by
// direct debit (the bank fields become required). The shop knows an option
// only by the name the trader gave it, so the kind is read from that name;
// an option of neither kind needs nothing beyond the address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "project/ShopProject.h"

namespace marlevo {

enum class PaymentKind { kOther, kCard, kDebit };

// The kind of the payment option named `name` (Windows-1252): "credit card",
// "creditcard", "Kreditkarte" mean kCard, "direct debit", "Lastschrift",
// "Bankeinzug", "SEPA" kDebit, in any letter case.
PaymentKind PaymentKindOf(std::string_view name);

// The kinds of the options in list order, as the order page reads them:
// "card", "debit" or "" for each, joined by commas.
std::string PaymentKindList(const std::vector<OptionEntry>& options);

}  // namespace marlevo
