/*
 * Tests the order book, a SQLite file that keeps orders with their lines, their history of states
 * and their invoice numbers. Most tests open a new book in a temporary folder, add sample orders
 * in a batch and read them back through lookups, counts, lists and periods. Others write to the
 * file with plain SQLite calls to get an older, newer or foreign file, and then check what opening
 * it does. The rules held here are that states change only along a fixed table, a stored order is
 * not overwritten, and invoice numbers run without gaps.
 */
#include "orders/OrderBook.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "OrdersSupport.h"
#include "platform/Files.h"

namespace marlevo {
namespace {

using testing::SampleOrder;
using testing::TempFolder;

// EXPECT is used because ASSERT works only in functions that return void; a failed read marks the
// test as failed but lets it run on.
std::string Bytes(const std::string& path) {
  std::string s;
  EXPECT_TRUE(ReadWholeFile(path, s).ok());
  return s;
}

// Each pair of states is tried twice: against the plain rule function and against a real book. The
// two must agree, or the book would accept a change that the rule forbids.
TEST(OrderStates, TableOfChanges) {
  using S = OrderState;
  struct Case {
    S from, to;
    bool allowed;
  } cases[] = {
      {S::New, S::Paid, true},          {S::New, S::Shipped, true},        {S::New, S::Cancelled, true},
      {S::New, S::Done, false},         {S::New, S::New, false},           {S::Paid, S::Shipped, true},
      {S::Paid, S::Cancelled, true},    {S::Paid, S::New, false},          {S::Paid, S::Done, false},
      {S::Shipped, S::Done, true},      {S::Shipped, S::Cancelled, false}, {S::Shipped, S::Paid, false},
      {S::Done, S::Cancelled, false},   {S::Done, S::New, false},          {S::Cancelled, S::Shipped, false},
      {S::Cancelled, S::Paid, false},   {S::Cancelled, S::New, false},
  };
  TempFolder tmp;
  OrderBook book;
  ASSERT_TRUE(book.Open(tmp / "shop.shp.orders", true).ok());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(OrderStateKey(c.from)) + " -> " + OrderStateKey(c.to));
    EXPECT_EQ(StateChangeAllowed(c.from, c.to), c.allowed);
    // The book keeps to the same table: bring an order to `from`, then try.
    Order o = SampleOrder(++n);
    int added = 0;
    ASSERT_TRUE(book.AddAll({o}, added).ok());
    // The way to `from` may itself use only allowed changes, which is why Done is reached through
    // Shipped. New needs no step, since orders start there.
    const std::vector<S> way = c.from == S::Paid      ? std::vector<S>{S::Paid}
                               : c.from == S::Shipped ? std::vector<S>{S::Shipped}
                               : c.from == S::Done    ? std::vector<S>{S::Shipped, S::Done}
                               : c.from == S::Cancelled ? std::vector<S>{S::Cancelled}
                                                        : std::vector<S>{};
    for (S s : way) ASSERT_TRUE(book.ChangeState(o.number, s, "", "2026-12-31 09:00:00").ok());
    const Status st = book.ChangeState(o.number, c.to, "note", "2026-12-31 10:00:00");
    EXPECT_EQ(st.ok(), c.allowed) << st.message();
    Order back;
    ASSERT_TRUE(book.Get(o.number, back).ok());
    EXPECT_EQ(back.state, c.allowed ? c.to : c.from);
    // The history starts with one entry for New, and a refused change must add none. Shipped to
    // Done gives 1 + 1 + 1 = 3 entries; Done to New gives 1 + 2 + 0 = 3.
    EXPECT_EQ(back.changes.size(), 1 + way.size() + (c.allowed ? 1 : 0));
  }
}

TEST(OrderBook, KeepsOrdersWithLinesChangesAndNotes) {
  TempFolder tmp;
  const std::string path = OrderBookPath(tmp / "shop.shp");
  EXPECT_EQ(path, tmp / "shop.shp.orders");
  {
    // This book lives in its own block, so the checks below read from the file through a second
    // object and not from anything the first one kept in memory.
    OrderBook book;
    ASSERT_TRUE(book.Open(path, true).ok());
    int added = 0;
    ASSERT_TRUE(book.AddAll({SampleOrder(1), SampleOrder(2)}, added).ok());
    EXPECT_EQ(added, 2);
    ASSERT_TRUE(book.ChangeState(SampleOrder(1).number, OrderState::Paid, "Überweisung am 31.12.",
                                 "2026-12-31 08:00:00")
                    .ok());
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The file holds customers' names and addresses, so only its owner may read and write it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  OrderBook book;
  // With false as second argument the file must already be there; nothing is created.
  ASSERT_TRUE(book.Open(path, false).ok());
  EXPECT_EQ(book.Version(), kOrderBookVersion);
  Order o;
  ASSERT_TRUE(book.Get(SampleOrder(1).number, o).ok());
  const Order want = SampleOrder(1);
  EXPECT_EQ(o.customer.name, want.customer.name);
  // The line break inside the message must come back as CR LF, unchanged.
  EXPECT_EQ(o.customer.message, "Bitte klingeln.\r\nDanke!");
  ASSERT_EQ(o.lines.size(), 2u);
  EXPECT_EQ(o.lines[1].name, "Kochbuch");
  EXPECT_EQ(o.lines[1].vatRate, 700);
  EXPECT_EQ(o.lines[0].quantity, 2);
  EXPECT_EQ(o.total, want.total);
  EXPECT_EQ(o.shipping, "Post");
  ASSERT_EQ(o.changes.size(), 2u);
  // Adding an order writes the first history entry itself, dated with the order's own date.
  EXPECT_EQ(o.changes[0].state, OrderState::New);
  EXPECT_EQ(o.changes[0].date, want.date);
  EXPECT_EQ(o.changes[1].state, OrderState::Paid);
  EXPECT_EQ(o.changes[1].note, "Überweisung am 31.12.");
  EXPECT_EQ(o.changes[1].date, "2026-12-31 08:00:00");
  // An unknown number is an error for reading and for changing alike, not an empty result.
  EXPECT_FALSE(book.Get("20261230-ZZZZZZ", o).ok());
  EXPECT_FALSE(book.ChangeState("20261230-ZZZZZZ", OrderState::Paid, "", "").ok());
}

TEST(OrderBook, AnOrderNumberIsStoredOnce) {
  TempFolder tmp;
  OrderBook book;
  ASSERT_TRUE(book.Open(tmp / "b.orders", true).ok());
  int added = 0;
  ASSERT_TRUE(book.AddAll({SampleOrder(1)}, added).ok());
  ASSERT_TRUE(book.ChangeState(SampleOrder(1).number, OrderState::Paid, "", "2026-12-31 08:00:00").ok());
  // The same number again, in a batch with a new one and twice in itself.
  Order changed = SampleOrder(1);
  changed.customer.name = "Someone Else";
  // Of these three orders one is already stored and one is a repeat within the batch. The batch
  // still succeeds, and only the first SampleOrder(2) is added.
  ASSERT_TRUE(book.AddAll({changed, SampleOrder(2), SampleOrder(2)}, added).ok());
  // `added` was already 1 from the first call, so a 1 here also shows that it counts this call
  // alone and does not sum up.
  EXPECT_EQ(added, 1);
  int64_t count = 0;
  ASSERT_TRUE(book.Count({}, count).ok());
  EXPECT_EQ(count, 2);
  Order o;
  ASSERT_TRUE(book.Get(SampleOrder(1).number, o).ok());
  // The stored order wins: neither the changed name nor the state New of the incoming copy may
  // replace what the book holds.
  EXPECT_EQ(o.customer.name, SampleOrder(1).customer.name);
  EXPECT_EQ(o.state, OrderState::Paid);
}

TEST(OrderBook, InvoiceNumbersCountWithoutGaps) {
  TempFolder tmp;
  OrderBook book;
  ASSERT_TRUE(book.Open(tmp / "b.orders", true).ok());
  int added = 0;
  ASSERT_TRUE(book.AddAll({SampleOrder(1), SampleOrder(2), SampleOrder(3)}, added).ok());
  ASSERT_TRUE(book.ChangeState(SampleOrder(2).number, OrderState::Cancelled, "", "2026-12-31 08:00:00").ok());
  int64_t n = 0;
  std::string date;
  // Numbers follow the order in which invoices are asked for, not the order of adding, so the
  // third order gets 1.
  ASSERT_TRUE(book.GiveInvoiceNumber(SampleOrder(3).number, "2026-12-31 09:00:00", n, date).ok());
  EXPECT_EQ(n, 1);
  // A cancelled order takes no number, so none is skipped.
  EXPECT_FALSE(book.GiveInvoiceNumber(SampleOrder(2).number, "2026-12-31 09:01:00", n, date).ok());
  ASSERT_TRUE(book.GiveInvoiceNumber(SampleOrder(1).number, "2026-12-31 09:02:00", n, date).ok());
  EXPECT_EQ(n, 2);
  // A second invoice of the same order keeps its number and date.
  ASSERT_TRUE(book.GiveInvoiceNumber(SampleOrder(3).number, "2027-01-05 12:00:00", n, date).ok());
  EXPECT_EQ(n, 1);
  // The date that comes back is the one stored with the number, not the one passed in this time.
  EXPECT_EQ(date, "2026-12-31 09:00:00");
}

TEST(OrderBook, ListFiltersSortsAndPages) {
  TempFolder tmp;
  OrderBook book;
  ASSERT_TRUE(book.Open(tmp / "b.orders", true).ok());
  std::vector<Order> orders;
  // Orders 1 to 10 share one day in November. The other twenty fall on 1 to 9 December, as i % 9 +
  // 1 stays a single digit: 11 gives the 3rd, 18 the 1st.
  for (int i = 1; i <= 30; ++i) orders.push_back(SampleOrder(i, i <= 10 ? "2026-11-05" : "2026-12-0" + std::to_string(i % 9 + 1)));
  orders[4].customer.company = "Müller_GmbH";
  orders[7].lines[0].article = "SPECIAL-9";
  int added = 0;
  ASSERT_TRUE(book.AddAll(orders, added).ok());
  // The first five orders become Paid, which leaves 25 in New.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(book.ChangeState(orders[i].number, OrderState::Paid, "", "").ok());

  int64_t count = 0;
  OrderFilter paid;
  paid.state = OrderState::Paid;
  ASSERT_TRUE(book.Count(paid, count).ok());
  EXPECT_EQ(count, 5);
  ASSERT_TRUE(book.CountInState(OrderState::New, count).ok());
  EXPECT_EQ(count, 25);
  struct TextCase {
    std::string text;
    int64_t count;
  } texts[] = {{"Müller_GmbH", 1}, {"ller_G", 1}, {"_", 1}, {"%", 0}, {"SPECIAL-9", 1}, {"Erika Muster 2", 11},
               {orders[12].number, 1}, {"erika@example", 30}, {"' OR 1=1 --", 0}};
  for (const TextCase& t : texts) {
    OrderFilter f;
    f.text = t.text;
    ASSERT_TRUE(book.Count(f, count).ok());
    EXPECT_EQ(count, t.count) << t.text;
  }

  std::vector<OrderRow> rows;
  // Newest first, skipping 0 rows and taking at most 10. Two orders lie on each day from 9 down to
  // 5 December, so they fill this page and the next one starts on the 4th.
  ASSERT_TRUE(book.Rows({}, OrderColumn::Date, true, 0, 10, rows).ok());
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].date, rows[i].date);
  std::vector<OrderRow> page2;
  ASSERT_TRUE(book.Rows({}, OrderColumn::Date, true, 10, 10, page2).ok());
  ASSERT_EQ(page2.size(), 10u);
  EXPECT_LE(page2[0].date, rows.back().date);
  EXPECT_NE(page2[0].number, rows.back().number);
  // `rows` still holds ten entries from before; the size of 5 below shows that the call replaces
  // them.
  ASSERT_TRUE(book.Rows(paid, OrderColumn::Total, false, 0, 100, rows).ok());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].state, OrderState::Paid);
  // The list shows name and company joined in one column.
  EXPECT_EQ(rows[4].customer, "Erika Muster 5, Müller_GmbH");

  std::vector<Order> between;
  // Both end days belong to the period, so the same day twice means that whole day.
  ASSERT_TRUE(book.OrdersBetween("2026-11-05", "2026-11-05", between).ok());
  EXPECT_EQ(between.size(), 10u);
  ASSERT_TRUE(book.OrdersBetween("2026-12-01", "2026-12-02", between).ok());
  // Orders 18 and 27 fall on 1 December, 19 and 28 on the 2nd.
  EXPECT_EQ(between.size(), 4u);
  EXPECT_EQ(between[0].lines.size(), 2u);
}

TEST(OrderBook, AnOlderSchemaIsMigratedKeepingItsOrders) {
  TempFolder tmp;
  const std::string path = tmp / "old.orders";
  ASSERT_TRUE(CreateOrderBookAtVersion(path, 1).ok());
  {
    // An order as the first version of the book stored it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The values are given without column names, so their number and order must match the tables
    // of version 1 exactly.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO orders VALUES(1, '20261201-AAAAAA', '2026-12-01 10:00:00', 'en', 'EUR',"
                           " 'Post', 490, 'Invoice', 0, 1000, 1490, 'Ann', '', 'Road 1', '1000 Town', '', "
                           "'ann@example.org', '', '', '', 'shipped');"
                           "INSERT INTO lines VALUES(1, 0, 'Mug', 'M-1', 1000, 1, 1900);"
                           "INSERT INTO changes VALUES(1, 0, 'new', '2026-12-01 10:00:00', '');"
                           "INSERT INTO changes VALUES(1, 1, 'shipped', '2026-12-02 10:00:00', 'DHL');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  OrderBook book;
  ASSERT_TRUE(book.Open(path, false).ok());
  // Opening alone brings the file up to the current version.
  EXPECT_EQ(book.Version(), kOrderBookVersion);
  Order o;
  ASSERT_TRUE(book.Get("20261201-AAAAAA", o).ok());
  EXPECT_EQ(o.state, OrderState::Shipped);
  EXPECT_EQ(o.changes.size(), 2u);
  // 0 means that no invoice number has been given yet; the migrated order then takes the first
  // one, 1.
  EXPECT_EQ(o.invoiceNumber, 0);
  int64_t n = 0;
  std::string date;
  ASSERT_TRUE(book.GiveInvoiceNumber(o.number, "2026-12-03 10:00:00", n, date).ok());
  EXPECT_EQ(n, 1);
}

TEST(OrderBook, FilesThatAreNoBookAreRefusedAndLeftAsTheyAre) {
  TempFolder tmp;
  // A book whose pages were overwritten, a text file, a SQLite file of
  // another program, a book of a newer version.
  const std::string good = tmp / "good.orders";
  {
    OrderBook book;
    ASSERT_TRUE(book.Open(good, true).ok());
    int added = 0;
    ASSERT_TRUE(book.AddAll({SampleOrder(1)}, added).ok());
  }
  std::string damaged = Bytes(good);
  // A SQLite file begins with a header of 100 bytes, and this overwrites all of it while the rest
  // stays intact.
  for (size_t i = 0; i < 100; ++i) damaged[i] = static_cast<char>(0x5A ^ i);
  const std::string text = "Name;Total\nAnn;10\n";
  const std::string other = tmp / "other.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string newer = tmp / "newer.orders";
  ASSERT_TRUE(CreateOrderBookAtVersion(newer, kOrderBookVersion).ok());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    // SQLite leaves user_version to the application, and the book keeps its schema version there.
    // Only this number changes, so the refusal cannot come from the tables.
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  struct Case {
    std::string name, bytes, says;
  } cases[] = {{"damaged.orders", damaged, "damaged"},
               {"text.orders", text, "damaged"},
               {"other.orders", Bytes(other), "not an order book"},
               {"newer.orders", Bytes(newer), "newer Marlevo"}};
  for (const Case& c : cases) {
    const std::string path = tmp / c.name;
    // The stream is a temporary, so it is closed and the bytes are written by the end of this
    // statement, before the book opens the file.
    std::ofstream(path, std::ios::binary) << c.bytes;
    OrderBook book;
    // Creating is allowed here on purpose: even then a file that exists may not be replaced by an
    // empty book.
    const Status st = book.Open(path, true);
    EXPECT_FALSE(st.ok()) << c.name;
    EXPECT_NE(st.message().find(c.says), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(Bytes(path), c.bytes) << c.name << " was changed";
  }
  OrderBook none;
  EXPECT_FALSE(none.Open(tmp / "missing.orders", false).ok());
  // A failed opening must not leave an empty file behind.
  EXPECT_FALSE(FileExists(tmp / "missing.orders"));
}

TEST(OrderBook, TwoProcessesShareTheBook) {
  TempFolder tmp;
  const std::string path = tmp / "b.orders";
  // Two objects with the same file open stand for the two processes, each with its own connection.
  OrderBook window, fetch;
  ASSERT_TRUE(window.Open(path, true).ok());
  ASSERT_TRUE(fetch.Open(path, false).ok());
  int added = 0;
  ASSERT_TRUE(fetch.AddAll({SampleOrder(1)}, added).ok());
  int64_t count = 0;
  // `window` was opened before the order was added by `fetch`, so it has to look in the file again
  // to count it.
  ASSERT_TRUE(window.CountInState(OrderState::New, count).ok());
  EXPECT_EQ(count, 1);
  int64_t a = 0, b = 0;
  std::string date;
  ASSERT_TRUE(fetch.AddAll({SampleOrder(2)}, added).ok());
  ASSERT_TRUE(window.GiveInvoiceNumber(SampleOrder(1).number, "2026-12-31 10:00:00", a, date).ok());
  ASSERT_TRUE(fetch.GiveInvoiceNumber(SampleOrder(2).number, "2026-12-31 10:00:01", b, date).ok());
  EXPECT_EQ(a, 1);
  // The next invoice number comes from the shared file; a counter kept in each object would give 1
  // twice.
  EXPECT_EQ(b, 2);
}

}  // namespace
}  // namespace marlevo
