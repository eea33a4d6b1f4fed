// The orders of a period for the accountant, as CSV: one line per order
// line, with the order's number, date, invoice number, customer, state,
// shipping and payment, and the line's quantity, prices and VAT. Amounts
// are written with a point and two decimals; fields are separated by
// semicolons and quoted where they hold one, a quote or a line break.
// UTF-8 with CR LF line ends, a header line first.
#pragma once

#include <string>
#include <vector>

#include "orders/Order.h"
#include "platform/Status.h"

namespace marlevo {

// Whether `day` is a real date of the form YYYY-MM-DD.
bool ValidDay(const std::string& day);

// The CSV text of `orders`.
std::string OrdersCsv(const std::vector<Order>& orders);

// Writes OrdersCsv(orders) to `path` by a safe save.
Status WriteOrdersCsv(const std::vector<Order>& orders, const std::string& path);

}  // namespace marlevo
