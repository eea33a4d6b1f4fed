/*
 * Tests the export of orders as CSV: the text built from orders in memory, the check of day
 * strings, and the command that writes a period of the book to a file. The first test cuts the
 * text into lines and fields and finds columns by their header names. The last one fills a book,
 * runs the program in the same folder and checks exit codes and files.
 */
#include "orders/OrderCsv.h"

#include <gtest/gtest.h>

#include "OrdersSupport.h"
#include "orders/OrderBook.h"
#include "tests/support/CliRun.h"

namespace marlevo {
namespace {

using testing::SampleOrder;

// The rest after the last separator is kept even when empty, so n separators give n + 1 pieces.
// Quotes mean nothing here, and `sep` must not be empty, or the loop would not end.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + sep.size()) out.push_back(s.substr(start, at - start));
  out.push_back(s.substr(start));
  return out;
}

TEST(OrderCsv, OneLinePerOrderLineWithPointAmountsAndTheInvoiceNumber) {
  Order a = SampleOrder(1);
  a.invoiceNumber = 17;
  a.invoiceDate = "2026-12-31 09:00:00";
  Order b = SampleOrder(2);
  b.customer.company = "Muster; Söhne \"GmbH\"";
  b.lines.resize(1);
  // The amount is below one unit, so its sign cannot come from the whole part, which is 0.
  b.lines[0].price = -5;  // a credit line keeps its sign
  const std::vector<std::string> lines = Split(OrdersCsv({a, b}), "\r\n");
  ASSERT_EQ(lines.size(), 5u);  // header, 2 + 1 lines, and the empty rest after the last CR LF
  EXPECT_EQ(lines.back(), "");
  const std::vector<std::string> head = Split(lines[0], ";");
  // The name must stand in the header; for any other the result is an index past the end of the
  // row.
  auto col = [&](const std::string& name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
  const std::vector<std::string> first = Split(lines[1], ";");
  EXPECT_EQ(first[col("order")], a.number);
  EXPECT_EQ(first[col("invoice")], "17");
  EXPECT_EQ(first[col("quantity")], "2");
  EXPECT_EQ(first[col("unit_price")], "11.90");
  EXPECT_EQ(first[col("line_total")], "23.80");
  EXPECT_EQ(first[col("vat_rate")], "19.00");
  // VAT is contained in the price: 23.80 / 1.19 = 20.00, which leaves 3.80.
  EXPECT_EQ(first[col("line_vat")], "3.80");
  EXPECT_EQ(first[col("order_total")], "50.10");
  // The company holds a semicolon and quotes, so it must be quoted with its inner quotes doubled.
  // Split would cut it in two, so this row is mostly matched as text.
  EXPECT_NE(lines[3].find(";\"Muster; Söhne \"\"GmbH\"\"\";"), std::string::npos) << lines[3];
  EXPECT_NE(lines[2].find(";B-7;Kochbuch;1;21.40;21.40;7.00;1.40;"), std::string::npos) << lines[2];
  // 2 * -0.05 = -0.10; the net is -0.08 after rounding, so the VAT is -0.02.
  EXPECT_NE(lines[3].find(";2;-0.05;-0.10;19.00;-0.02;"), std::string::npos) << lines[3];
  EXPECT_EQ(Split(lines[3], ";")[col("invoice")], "");
}

TEST(OrderCsv, DaysAreRealDates) {
  // 2000 is a leap year because 400 divides it; 1900 below is not.
  for (const char* ok : {"2026-12-31", "2024-02-29", "2000-02-29"}) EXPECT_TRUE(ValidDay(ok)) << ok;
  for (const char* bad : {"2026-02-29", "1900-02-29", "2026-13-01", "2026-1-01", "2026-12-32", "2026/12/01", "2026-12-01x",
                          "", "+026-12-01", "2026-04-31"})
    EXPECT_FALSE(ValidDay(bad)) << bad;
}

TEST(OrderCsv, TheCommandExportsAPeriodOfTheBook) {
  testing::TempFolder tmp;
  {
    OrderBook book;
    ASSERT_TRUE(book.Open(tmp / "shop.shp.orders", true).ok());
    int added = 0;
    // Orders 1 and 4 lie one day outside the exported period, 2 and 3 exactly on its ends.
    ASSERT_TRUE(book.AddAll({SampleOrder(1, "2026-11-30"), SampleOrder(2, "2026-12-01"), SampleOrder(3, "2026-12-31"),
                             SampleOrder(4, "2027-01-01")},
                            added)
                    .ok());
  }
  auto run = [&](const std::string& args) {
    return testing::RunInFolder(tmp.path(), std::string("'") + MARLEVO_EXE + "' --export-orders shop.shp " + args);
  };
  testing::RunResult r = run("2026-12-01 2026-12-31 out.csv");
  ASSERT_EQ(r.status, 0) << r.err;
  // Two lines for each of the two orders make 4.
  EXPECT_NE(r.out.find("Exported 2 orders (4 lines)"), std::string::npos) << r.out;
  const std::string csv = testing::ReadBytes(tmp.path() / "out.csv");
  EXPECT_NE(csv.find(SampleOrder(2, "2026-12-01").number), std::string::npos);
  EXPECT_NE(csv.find(SampleOrder(3, "2026-12-31").number), std::string::npos);
  EXPECT_EQ(csv.find(SampleOrder(1, "2026-11-30").number), std::string::npos);
  EXPECT_EQ(csv.find(SampleOrder(4, "2027-01-01").number), std::string::npos);
  // Days in the wrong order, a day in another format and a missing day are all usage errors with
  // status 2, and no file may be written.
  for (const char* bad : {"2026-12-31 2026-12-01 x.csv", "2026-12-01 31.12.2026 x.csv", "2026-12-01 x.csv"}) {
    r = run(bad);
    EXPECT_EQ(r.status, 2) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x.csv"));
  // No book: a message, no book made.
  r = testing::RunInFolder(tmp.path(), std::string("'") + MARLEVO_EXE + "' --export-orders other.shp 2026-01-01 2026-12-31 y.csv");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "other.shp.orders"));
}

}  // namespace
}  // namespace marlevo
