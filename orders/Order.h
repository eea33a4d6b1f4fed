// One order as the book keeps it: what the customer bought, at which prices,
// with which shipping and payment, where it goes, and how far its handling
// has come. Amounts are whole cents of the shop's currency; VAT rates are
// hundredths of a percent (1900 is 19 %). Texts are UTF-8, as the order
// receiver wrote them. Dates are UTC, "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlevo {

// The states of an order's handling, in their usual order.
enum class OrderState { New = 0, Paid = 1, Shipped = 2, Done = 3, Cancelled = 4 };

constexpr int kOrderStateCount = 5;

// The state's key as the book stores it: "new", "paid", "shipped", "done", "cancelled".
const char* OrderStateKey(OrderState state);
// The state named by `key`, or nothing.
std::optional<OrderState> OrderStateFromKey(const std::string& key);
// Whether an order in `from` may go to `to`. New may be paid, shipped (paid
// on delivery or by invoice) or cancelled; paid may be shipped or
// cancelled; shipped becomes done; done and cancelled are final.
bool StateChangeAllowed(OrderState from, OrderState to);
// The states an order in `from` may go to, in their usual order.
std::vector<OrderState> NextStates(OrderState from);

struct OrderLine {
  std::string name;     // with the chosen properties, "Shirt (Size: M)"
  std::string article;  // article number, may be empty
  int64_t price = 0;    // one piece, gross
  int quantity = 0;
  int vatRate = 0;      // hundredths of a percent
  int64_t sum() const { return price * quantity; }
};

struct Customer {
  std::string name, company, street, zipCity, country, email, phone;
  std::string message;  // lines separated by "\r\n"
  std::string details;  // payment details the customer gave (bank, card kind), lines as above
};

struct StateChange {
  OrderState state = OrderState::New;
  std::string date;
  std::string note;
};

struct Order {
  std::string number;     // "YYYYMMDD-XXXXXX", unique in the book
  std::string date;       // when the receiver took it
  std::string language;   // of the shop: "en" or "de"
  std::string currency;
  std::vector<OrderLine> lines;
  std::string shipping;   // name of the chosen shipping kind, "" for none
  int64_t shippingCost = 0;
  std::string payment;    // name of the chosen payment option, "" for none
  int64_t paymentCost = 0;
  int64_t goods = 0;      // sum of the lines
  int64_t total = 0;      // goods + shipping + payment
  Customer customer;

  // Kept by the book:
  OrderState state = OrderState::New;
  std::vector<StateChange> changes;  // oldest first; the first is "new"
  int64_t invoiceNumber = 0;         // 0 while no invoice was made
  std::string invoiceDate;
};

// An amount as text with a point and two decimals, "-1234.50".
std::string CentsText(int64_t cents);

// The VAT held in the gross amount `gross` at `rate` (hundredths of a
// percent), rounded to the nearest cent, halves away from zero.
int64_t VatWithin(int64_t gross, int rate);

// The current time, UTC, in the book's form.
std::string NowUtc();

}  // namespace marlevo
