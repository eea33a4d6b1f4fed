/*
 * Holds the rules for an order's states and the arithmetic and text forms of its amounts and
 * dates. The functions keep no state; the table of keys and the transition rules are the single
 * source for the order book's checks.
 */
#include "orders/Order.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace marlevo {

namespace {
// Indexed by the value of OrderState, so the order must match the enum. The keys are stored in
// books: changing one makes existing rows unreadable as that state.
constexpr const char* kStateKeys[kOrderStateCount] = {"new", "paid", "shipped", "done", "cancelled"};
}

const char* OrderStateKey(OrderState state) { return kStateKeys[static_cast<int>(state)]; }

std::optional<OrderState> OrderStateFromKey(const std::string& key) {
  for (int i = 0; i < kOrderStateCount; ++i)
    if (key == kStateKeys[i]) return static_cast<OrderState>(i);
  return std::nullopt;
}

bool StateChangeAllowed(OrderState from, OrderState to) {
  using S = OrderState;
  // Staying in the same state is not a change and is refused too.
  switch (from) {
    case S::New: return to == S::Paid || to == S::Shipped || to == S::Cancelled;
    case S::Paid: return to == S::Shipped || to == S::Cancelled;
    case S::Shipped: return to == S::Done;
    case S::Done:
    case S::Cancelled: return false;
  }
  return false;
}

std::vector<OrderState> NextStates(OrderState from) {
  std::vector<OrderState> out;
  for (int i = 0; i < kOrderStateCount; ++i)
    if (StateChangeAllowed(from, static_cast<OrderState>(i))) out.push_back(static_cast<OrderState>(i));
  return out;
}

std::string CentsText(int64_t cents) {
  // Negating in unsigned arithmetic also works for the smallest int64_t. The sign is printed apart
  // because -5 cents has 0 whole units: "-0.05".
  const uint64_t a = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "", static_cast<unsigned long long>(a / 100),
                static_cast<unsigned long long>(a % 100));
  return buf;
}

int64_t VatWithin(int64_t gross, int rate) {
  // VAT is gross * rate / (10000 + rate). For 999 at 1900 that is 1898100 / 11900 = 159.504...,
  // and adding half the divisor before dividing gives 160.
  const int64_t num = (gross < 0 ? -gross : gross) * rate, den = 10000 + rate;
  const int64_t vat = (num * 2 + den) / (den * 2);
  return gross < 0 ? -vat : vat;
}

std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace marlevo
