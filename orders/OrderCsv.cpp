/*
 * Turns orders into CSV text and saves it to a path. OrdersCsv goes through the orders and their
 * lines, gathers the values of a row as strings and passes them through Field before joining them.
 * WriteOrdersCsv hands the finished text to a SafeFileWriter. ValidDay stands apart: it checks a
 * day string and takes no part in the writing.
 */
#include "orders/OrderCsv.h"

#include <cstdio>

#include "platform/Files.h"

namespace marlevo {

namespace {

// Doubles the quotes inside a quoted field, so a;"b" becomes "a;""b""".
std::string Field(const std::string& s) {
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// The rate counts hundredths of a percent: 750 gives 7.50.
std::string Rate(int rate) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%02d", rate / 100, rate % 100);
  return buf;
}

}  // namespace

bool ValidDay(const std::string& d) {
  int y, m, day;
  char tail;
  // The length is tested first, so the fixed positions can be read. The trailing %c makes sscanf
  // return 4 when anything follows the day.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-' || std::sscanf(d.c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &tail) != 3)
    return false;
  // sscanf also takes blanks and signs as part of a number, so "2024- 1-05" gets this far and is
  // refused here.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (d[i] < '0' || d[i] > '9') return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || day < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February 2024 allows 28 + 1 days, February 1900 only 28.
  return day <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string OrdersCsv(const std::vector<Order>& orders) {
  std::string out =
      "order;date;invoice;invoice_date;state;customer;company;zip_city;country;email;currency;article;item;"
      "quantity;unit_price;line_total;vat_rate;line_vat;shipping;shipping_cost;payment;payment_cost;order_total\r\n";
  for (const Order& o : orders) {
    // An order without lines gives no row. Shipping, payment and order total repeat on every row
    // of an order, so adding up those columns counts them once per line.
    for (const OrderLine& l : o.lines) {
      // The values stand in the order of the header's columns; a new column has to go into both at
      // the same place.
      const std::string fields[] = {o.number,
                                    o.date,
                                    o.invoiceNumber ? std::to_string(o.invoiceNumber) : "",
                                    o.invoiceDate,
                                    OrderStateKey(o.state),
                                    o.customer.name,
                                    o.customer.company,
                                    o.customer.zipCity,
                                    o.customer.country,
                                    o.customer.email,
                                    o.currency,
                                    l.article,
                                    l.name,
                                    std::to_string(l.quantity),
                                    CentsText(l.price),
                                    CentsText(l.sum()),
                                    Rate(l.vatRate),
                                    CentsText(VatWithin(l.sum(), l.vatRate)),
                                    o.shipping,
                                    CentsText(o.shippingCost),
                                    o.payment,
                                    CentsText(o.paymentCost),
                                    CentsText(o.total)};
      bool first = true;
      for (const std::string& f : fields) {
        if (!first) out += ';';
        first = false;
        out += Field(f);
      }
      out += "\r\n";
    }
  }
  return out;
}

Status WriteOrdersCsv(const std::vector<Order>& orders, const std::string& path) {
  SafeFileWriter out;
  Status st = out.Open(path, StreamTarget::kWriteInto);
  if (st) st = out.Write(OrdersCsv(orders));
  // Commit is reached only when opening and writing both succeeded.
  if (st) st = out.Commit();
  if (!st) return Status::Error("The file " + path + " could not be written: " + st.message());
  return Status::Ok();
}

}  // namespace marlevo
