/*
 * Checks that a payment option's kind is found from wording inside its display name, English or
 * German and in either case, and that a list of options collapses into one comma-framed string of
 * kinds.
 */
#include "generator/PaymentKinds.h"

#include <gtest/gtest.h>

namespace marlevo {
namespace {

TEST(PaymentKinds, TheOptionNameDecidesWhatTheOrderPageAsksFor) {
  const struct {
    const char* name;
    PaymentKind kind;
  } cases[] = {
      {"I pay with credit card", PaymentKind::kCard},
      {"CREDIT CARD (Visa, Mastercard)", PaymentKind::kCard},
      {"Zahlung per Kreditkarte", PaymentKind::kCard},
      {"I pay with direct debit", PaymentKind::kDebit},
      {"SEPA-Lastschrift", PaymentKind::kDebit},
      {"Bankeinzug", PaymentKind::kDebit},
      {"I pay on bill", PaymentKind::kOther},
      {"Gift card", PaymentKind::kOther},
      {"", PaymentKind::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(PaymentKindOf(c.name), c.kind) << c.name;
  // Bill and Cash add nothing, so four options leave two entries; without options the result is
  // empty, not a lone comma.
  EXPECT_EQ(PaymentKindList({{"Bill", "0"}, {"I pay with credit card", "0"}, {"Lastschrift", "1"}, {"Cash", "0"}}),
            ",card,debit,");
  EXPECT_EQ(PaymentKindList({}), "");
}

}  // namespace
}  // namespace marlevo
