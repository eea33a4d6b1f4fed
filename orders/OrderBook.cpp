/*
 * Keeps orders in a SQLite file, from creating and upgrading the schema to filtered lists and
 * invoice numbers. Open must succeed before the other methods are used: it checks that the file is
 * a book, then lets Migrate bring it to the current version. Writes run inside a Transaction,
 * which undoes them on an early return, and Statement wraps the queries. Reading an order takes
 * its own row first, then its lines and state history through LoadLinesAndChanges. Errors become a
 * Status through Fail, which takes the reason from the connection.
 */
#include "orders/OrderBook.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

namespace marlevo {

namespace {

// "MLOB" in the file's header: a SQLite file without it is not a book.
constexpr int kApplicationId = 0x4D4C4F42;

// Each step brings the schema from version i to i + 1.
constexpr const char* kMigrations[] = {
    // 1: orders, their lines and the history of their states.
    "CREATE TABLE orders("
    " id INTEGER PRIMARY KEY, number TEXT NOT NULL UNIQUE, date TEXT NOT NULL,"
    " language TEXT NOT NULL, currency TEXT NOT NULL,"
    " shipping TEXT NOT NULL, shipping_cost INTEGER NOT NULL,"
    " payment TEXT NOT NULL, payment_cost INTEGER NOT NULL,"
    " goods INTEGER NOT NULL, total INTEGER NOT NULL,"
    " name TEXT NOT NULL, company TEXT NOT NULL, street TEXT NOT NULL, zipcity TEXT NOT NULL,"
    " country TEXT NOT NULL, email TEXT NOT NULL, phone TEXT NOT NULL, message TEXT NOT NULL,"
    " details TEXT NOT NULL,"
    " state TEXT NOT NULL);"
    "CREATE TABLE lines("
    " order_id INTEGER NOT NULL REFERENCES orders(id), pos INTEGER NOT NULL,"
    " name TEXT NOT NULL, article TEXT NOT NULL, price INTEGER NOT NULL,"
    " quantity INTEGER NOT NULL, vat_rate INTEGER NOT NULL, PRIMARY KEY(order_id, pos));"
    "CREATE TABLE changes("
    " order_id INTEGER NOT NULL REFERENCES orders(id), seq INTEGER NOT NULL,"
    " state TEXT NOT NULL, date TEXT NOT NULL, note TEXT NOT NULL, PRIMARY KEY(order_id, seq));"
    "CREATE INDEX orders_date ON orders(date);"
    "CREATE INDEX orders_state ON orders(state, date);",
    // 2: invoices, numbered without gaps.
    "ALTER TABLE orders ADD COLUMN invoice_number INTEGER;"
    "ALTER TABLE orders ADD COLUMN invoice_date TEXT NOT NULL DEFAULT '';"
    "CREATE UNIQUE INDEX orders_invoice ON orders(invoice_number) WHERE invoice_number IS NOT NULL;",
};
// A new migration step and the version constant have to be raised together. Books in use have run
// the existing steps already, so a schema change belongs in a new step at the end.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kOrderBookVersion);

// A prepared statement, finalized when it goes.
class Statement {
 public:
  // When preparing fails, st_ stays null and ok() is false; finalizing a null statement does
  // nothing.
  Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr); }
  ~Statement() { sqlite3_finalize(st_); }
  bool ok() const { return rc_ == SQLITE_OK; }
  // Parameters count from 1, while the result columns read by Text, Int and Null count from 0.
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  // Ready to run again with new values.
  void Reset() {
    // The reset has to come first: SQLite refuses to bind to a statement that has been stepped and
    // not reset. Clearing turns old values into NULL, so none carries over to the next row.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return sqlite3_step(st_); }
  // NULL becomes an empty string. The text is fetched before its length, so that the length counts
  // the bytes of the UTF-8 form.
  std::string Text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))) : std::string();
  }
  int64_t Int(int i) const { return sqlite3_column_int64(st_, i); }
  bool Null(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

 private:
  sqlite3_stmt* st_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// Rolls back on leaving unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    // IMMEDIATE takes the write lock at once instead of at the first write. What a method reads
    // after this cannot be changed by another process before it commits.
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool ok() const { return ok_; }
  bool Commit() {
    // After a failed commit done_ stays false, and the destructor rolls back.
    done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return done_;
  }

 private:
  sqlite3* db_;
  bool ok_ = false, done_ = false;
};

// A key that names no state reads as New.
OrderState StateOf(const std::string& key) { return OrderStateFromKey(key).value_or(OrderState::New); }

// LIKE pattern for `text` anywhere, with '\' escaping the pattern's own characters.
std::string ContainsPattern(const std::string& text) {
  // Searching for 50% gives the pattern %50\%%, where only the outer signs are wildcards. The
  // ESCAPE clauses in FilterClause name the backslash that makes this work.
  std::string p = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

// The WHERE clause of a filter; its parameters are bound by BindFilter.
std::string FilterClause(const OrderFilter& f) {
  // Conditions are collected with a leading " AND", and the first four characters are cut off at
  // the end: a state alone gives " WHERE state = ?1". The parameters are numbered so that ?2 can
  // stand in several places and be bound once, and so that the numbers stay fixed when a condition
  // is absent.
  std::string where;
  if (f.state) where += " AND state = ?1";
  if (!f.text.empty())
    where += " AND (number LIKE ?2 ESCAPE '\\' OR name LIKE ?2 ESCAPE '\\' OR company LIKE ?2 ESCAPE '\\'"
             " OR email LIKE ?2 ESCAPE '\\' OR zipcity LIKE ?2 ESCAPE '\\'"
             " OR id IN (SELECT order_id FROM lines WHERE article LIKE ?2 ESCAPE '\\' OR name LIKE ?2 ESCAPE '\\'))";
  return where.empty() ? "" : " WHERE" + where.substr(4);
}

// The tests must mirror those in FilterClause, or a condition would be left without its value.
void BindFilter(Statement& st, const OrderFilter& f) {
  if (f.state) st.Bind(1, std::string(OrderStateKey(*f.state)));
  if (!f.text.empty()) st.Bind(2, ContainsPattern(f.text));
}

// SQL cannot take a column name as a bound parameter, so the name is put into the query text. It
// comes from this fixed list, not from input.
const char* ColumnSql(OrderColumn c) {
  switch (c) {
    case OrderColumn::Number: return "number";
    case OrderColumn::Date: return "date";
    case OrderColumn::Customer: return "name";
    case OrderColumn::Total: return "total";
    case OrderColumn::Payment: return "payment";
    case OrderColumn::State: return "state";
  }
  return "date";
}

// ReadOrderColumns reads these by position, so both change together. The id comes first for the
// callers, which need it to load the lines and changes.
constexpr const char* kOrderColumns =
    "id, number, date, language, currency, shipping, shipping_cost, payment, payment_cost, goods, total,"
    " name, company, street, zipcity, country, email, phone, message, details, state, invoice_number, invoice_date";

// Fills what the orders table holds; lines and changes need LoadLinesAndChanges.
void ReadOrderColumns(const Statement& st, Order& o) {
  o.number = st.Text(1);
  o.date = st.Text(2);
  o.language = st.Text(3);
  o.currency = st.Text(4);
  o.shipping = st.Text(5);
  o.shippingCost = st.Int(6);
  o.payment = st.Text(7);
  o.paymentCost = st.Int(8);
  o.goods = st.Int(9);
  o.total = st.Int(10);
  // Aggregate initialization: columns 11 to 19 follow the order in which Customer declares its
  // fields, from name to details.
  o.customer = {st.Text(11), st.Text(12), st.Text(13), st.Text(14), st.Text(15),
                st.Text(16), st.Text(17), st.Text(18), st.Text(19)};
  o.state = StateOf(st.Text(20));
  // An order without an invoice has NULL here, which keeps it out of the unique index; in memory
  // that is 0.
  o.invoiceNumber = st.Null(21) ? 0 : st.Int(21);
  o.invoiceDate = st.Text(22);
}

// Makes the file itself, so that it is the owner's only from the start
// (SQLite gives its journal the same mode).
Status CreateEmptyFile(const std::string& path) {
  // O_EXCL makes the call fail when the path already exists, so an existing file is neither
  // emptied nor taken over.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Status::Error("The order book " + path + " cannot be created: " + SystemErrorText(errno) + ".");
  ::close(fd);
  return Status::Ok();
}

}  // namespace

// The suffix is added to the full name, extension included: "shop.x" becomes "shop.x.orders".
std::string OrderBookPath(const std::string& projectPath) { return projectPath + ".orders"; }

OrderBook::OrderBook() = default;
OrderBook::~OrderBook() { Close(); }

void OrderBook::Close() {
  // The _v2 form accepts statements that are not finalized yet and frees the connection once they
  // are. Clearing db_ makes a second Close harmless.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// sqlite3_errmsg describes the latest call on the connection, so this must run before another call
// or Close. In a return statement that holds: the Status is built before the local Transaction
// rolls back. A null db_ means SQLite could not allocate the connection.
Status OrderBook::Fail(const std::string& what) {
  const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
  return Status::Error("The order book " + path_ + " " + what + ": " + reason + ".");
}

Status OrderBook::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("cannot be written");
  return Status::Ok();
}

int OrderBook::Version() {
  Statement st(db_, "PRAGMA user_version");
  return st.ok() && st.Step() == SQLITE_ROW ? static_cast<int>(st.Int(0)) : -1;
}

// Replaces a book that is already open. It goes from the file system to the SQLite header to the
// schema, and a file that proves to be something else, damaged or too new is refused before
// anything is written to it.
Status OrderBook::Open(const std::string& path, bool create) {
  Close();
  path_ = path;
  bool fresh = false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Only a missing file is created, and only on request; other causes, such as a directory
    // without access, are reported.
    if (errno != ENOENT || !create)
      return Status::Error("The order book " + path + " cannot be opened: " + SystemErrorText(errno) + ".");
    if (Status st = CreateEmptyFile(path); !st) return st;
    fresh = true;
  } else if (!S_ISREG(info.st_mode)) {
    return Status::Error("The order book " + path + " is not a regular file.");
  }
  // Never SQLITE_OPEN_CREATE: a file that went away meanwhile is not made anew here.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // Even a failed open normally yields a handle, which holds the message and must still be
    // closed, in this order.
    Status st = Fail("cannot be opened");
    Close();
    return st;
  }
  // Waits up to 5000 ms for another process's lock instead of failing at once. Set before the
  // first query, since reading can meet a lock too.
  sqlite3_busy_timeout(db_, 5000);
  // Finer error codes for failures; SQLITE_OK, SQLITE_ROW and SQLITE_DONE, which the code compares
  // with, stay the same.
  sqlite3_extended_result_codes(db_, 1);

  // Reading the header is where a file that is no database shows.
  int64_t appId = 0;
  {
    Statement st(db_, "PRAGMA application_id");
    if (!st.ok() || st.Step() != SQLITE_ROW) {
      // The message is built while the connection is open, as it quotes sqlite3_errmsg.
      Status s = Status::Error("The order book " + path + " is damaged and cannot be read (" + sqlite3_errmsg(db_) +
                               "). It is left as it is; restore it from a backup.");
      Close();
      return s;
    }
    appId = st.Int(0);
  }
  // Besides a file made just now, an existing one counts as new when it has no application id,
  // version 0 and no tables. That covers an empty file left by a run that stopped right after
  // creating it. A foreign database that sets no id still has tables and falls through to the
  // refusal.
  int version = Version();
  if (fresh || (appId == 0 && version == 0 && [&] {
        Statement st(db_, "SELECT count(*) FROM sqlite_master");
        return st.ok() && st.Step() == SQLITE_ROW && st.Int(0) == 0;
      }())) {
    // An empty file: a new book.
    if (Status st = Exec("PRAGMA application_id = 1296846658"); !st) return st;
    // Sends the new book through all migrations below.
    version = 0;
  } else if (appId != kApplicationId) {
    Close();
    return Status::Error("The file " + path + " is not an order book of Marlevo. It is left as it is.");
  }
  // A later schema may hold things this code would not keep up, so the book is refused rather than
  // written to.
  if (version > kOrderBookVersion) {
    Close();
    return Status::Error("The order book " + path + " was written by a newer Marlevo (version " +
                         std::to_string(version) + "). Open it with that version.");
  }
  // SQLite keeps this setting per connection, not in the file, and ignores it inside a
  // transaction, so it is set on opening and before Migrate begins one.
  if (Status st = Exec("PRAGMA foreign_keys = ON"); !st) return st;
  if (version < kOrderBookVersion) {
    if (Status st = Migrate(version); !st) {
      Close();
      return st;
    }
  }
  return Status::Ok();
}

Status OrderBook::Migrate(int from) {
  // All steps share one transaction: if the second fails, the first is undone as well and the book
  // keeps its old version.
  Transaction t(db_);
  if (!t.ok()) return Fail("cannot be brought up to date");
  // Another process may have migrated it while this one waited for the lock.
  for (int v = Version(); v < kOrderBookVersion; ++v) {
    // kMigrations[v] leads from version v to v + 1, so a book at version 1 runs only the second
    // entry.
    if (sqlite3_exec(db_, kMigrations[v], nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail("cannot be brought up to date from version " + std::to_string(v));
    const std::string set = "PRAGMA user_version = " + std::to_string(v + 1);
    if (sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail("cannot be brought up to date");
  }
  if (!t.Commit()) return Fail("cannot be brought up to date from version " + std::to_string(from));
  return Status::Ok();
}

// Runs only the first `version` steps: version 1 gives a book without the invoice columns, which
// Open then migrates. The path must not exist yet.
Status CreateOrderBookAtVersion(const std::string& path, int version) {
  if (version < 1 || version > kOrderBookVersion) return Status::Error("no such schema version");
  if (Status st = CreateEmptyFile(path); !st) return st;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return Status::Error("cannot open " + path);
  }
  // The number is kApplicationId in decimal; if the two differed, Open would take the file for a
  // foreign one.
  std::string sql = "PRAGMA application_id = 1296846658;";
  for (int v = 0; v < version; ++v) sql += kMigrations[v];
  sql += "PRAGMA user_version = " + std::to_string(version) + ";";
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close_v2(db);
  return ok ? Status::Ok() : Status::Error("cannot write " + path);
}

// Adds the orders the book does not hold yet, all or none. Numbers already present are passed over
// with their stored data untouched, so the same list can be given again.
Status OrderBook::AddAll(const std::vector<Order>& orders, int& added) {
  // Stays 0 on failure; the real count is handed out only after the commit.
  added = 0;
  Transaction t(db_);
  if (!t.ok()) return Fail("cannot be written");
  // The three statements are prepared once and reset for each row. OR IGNORE lets a number that
  // exists be skipped without ending the batch. The state is fixed to 'new', whatever the given
  // order says.
  Statement ins(db_,
                "INSERT OR IGNORE INTO orders(number, date, language, currency, shipping, shipping_cost, payment,"
                " payment_cost, goods, total, name, company, street, zipcity, country, email, phone, message, details,"
                " state) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19,"
                " 'new')");
  Statement line(db_, "INSERT INTO lines VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  Statement change(db_, "INSERT INTO changes VALUES(?1, 0, 'new', ?2, '')");
  if (!ins.ok() || !line.ok() || !change.ok()) return Fail("cannot be written");
  int count = 0;
  for (const Order& o : orders) {
    const Customer& c = o.customer;
    ins.Reset();
    ins.Bind(1, o.number).Bind(2, o.date).Bind(3, o.language).Bind(4, o.currency).Bind(5, o.shipping)
        .Bind(6, o.shippingCost).Bind(7, o.payment).Bind(8, o.paymentCost).Bind(9, o.goods).Bind(10, o.total)
        .Bind(11, c.name).Bind(12, c.company).Bind(13, c.street).Bind(14, c.zipCity).Bind(15, c.country)
        .Bind(16, c.email).Bind(17, c.phone).Bind(18, c.message).Bind(19, c.details);
    if (ins.Step() != SQLITE_DONE) return Fail("cannot be written");
    if (sqlite3_changes(db_) == 0) continue;  // the book holds this number already
    // Valid only after a row went in: after an ignored insert it would still name an earlier row.
    // It is read before the lines are added because those inserts change it.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    for (size_t pos = 0; pos < o.lines.size(); ++pos) {
      const OrderLine& l = o.lines[pos];
      line.Reset();
      line.Bind(1, id).Bind(2, static_cast<int64_t>(pos)).Bind(3, l.name).Bind(4, l.article).Bind(5, l.price)
          .Bind(6, static_cast<int64_t>(l.quantity)).Bind(7, static_cast<int64_t>(l.vatRate));
      if (line.Step() != SQLITE_DONE) return Fail("cannot be written");
    }
    // The history starts at seq 0 with the order's own date, not the time of adding.
    change.Reset();
    change.Bind(1, id).Bind(2, o.date);
    if (change.Step() != SQLITE_DONE) return Fail("cannot be written");
    ++count;
  }
  if (!t.Commit()) return Fail("cannot be written");
  added = count;
  return Status::Ok();
}

// `found` is set only on success; a failed read leaves it alone.
Status OrderBook::Has(const std::string& number, bool& found) {
  Statement st(db_, "SELECT 1 FROM orders WHERE number = ?1");
  if (!st.ok()) return Fail("cannot be read");
  st.Bind(1, number);
  const int rc = st.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail("cannot be read");
  found = rc == SQLITE_ROW;
  return Status::Ok();
}

// Replaces both lists of `o`. The queries sort by pos and seq because SQL promises no order by
// itself, and Order expects the oldest change first.
Status OrderBook::LoadLinesAndChanges(int64_t id, Order& o) {
  o.lines.clear();
  o.changes.clear();
  Statement l(db_, "SELECT name, article, price, quantity, vat_rate FROM lines WHERE order_id = ?1 ORDER BY pos");
  if (!l.ok()) return Fail("cannot be read");
  l.Bind(1, id);
  int rc;
  while ((rc = l.Step()) == SQLITE_ROW)
    o.lines.push_back({l.Text(0), l.Text(1), l.Int(2), static_cast<int>(l.Int(3)), static_cast<int>(l.Int(4))});
  // The loop also ends on an error, so anything but SQLITE_DONE means the list may be cut short.
  if (rc != SQLITE_DONE) return Fail("cannot be read");
  Statement c(db_, "SELECT state, date, note FROM changes WHERE order_id = ?1 ORDER BY seq");
  if (!c.ok()) return Fail("cannot be read");
  c.Bind(1, id);
  while ((rc = c.Step()) == SQLITE_ROW) o.changes.push_back({StateOf(c.Text(0)), c.Text(1), c.Text(2)});
  if (rc != SQLITE_DONE) return Fail("cannot be read");
  return Status::Ok();
}

Status OrderBook::Get(const std::string& number, Order& order) {
  Statement st(db_, std::string("SELECT ") + kOrderColumns + " FROM orders WHERE number = ?1");
  if (!st.ok()) return Fail("cannot be read");
  st.Bind(1, number);
  const int rc = st.Step();
  if (rc == SQLITE_DONE) return Status::Error("The order book holds no order " + number + ".");
  if (rc != SQLITE_ROW) return Fail("cannot be read");
  // Cleared only once the row is found, so an unknown number leaves the caller's order as it was.
  order = Order{};
  ReadOrderColumns(st, order);
  return LoadLinesAndChanges(st.Int(0), order);
}

Status OrderBook::ChangeState(const std::string& number, OrderState to, const std::string& note,
                              const std::string& date) {
  // Opened before the state is read: the check and the update then see the same state, even with a
  // second process at work.
  Transaction t(db_);
  if (!t.ok()) return Fail("cannot be written");
  Statement st(db_, "SELECT id, state FROM orders WHERE number = ?1");
  if (!st.ok()) return Fail("cannot be read");
  st.Bind(1, number);
  const int rc = st.Step();
  if (rc == SQLITE_DONE) return Status::Error("The order book holds no order " + number + ".");
  if (rc != SQLITE_ROW) return Fail("cannot be read");
  const int64_t id = st.Int(0);
  const OrderState from = StateOf(st.Text(1));
  // The message uses the stored keys, for example "is done and cannot become paid". Leaving here
  // rolls back a transaction that wrote nothing.
  if (!StateChangeAllowed(from, to))
    return Status::Error("Order " + number + " is " + OrderStateKey(from) + " and cannot become " +
                         OrderStateKey(to) + ".");
  Statement up(db_, "UPDATE orders SET state = ?1 WHERE id = ?2");
  up.Bind(1, std::string(OrderStateKey(to))).Bind(2, id);
  if (up.Step() != SQLITE_DONE) return Fail("cannot be written");
  // The next seq is one above the order's highest: after 0 and 1 comes 2. The aggregate yields a
  // row even without earlier changes, and coalesce then gives -1 + 1 = 0. State and history commit
  // together, so they cannot drift apart.
  Statement ch(db_,
               "INSERT INTO changes SELECT ?1, coalesce(max(seq), -1) + 1, ?2, ?3, ?4 FROM changes WHERE order_id = ?1");
  ch.Bind(1, id).Bind(2, std::string(OrderStateKey(to))).Bind(3, date).Bind(4, note);
  if (ch.Step() != SQLITE_DONE) return Fail("cannot be written");
  if (!t.Commit()) return Fail("cannot be written");
  return Status::Ok();
}

// Asking again returns the number and date given the first time; the new `date` is then ignored.
Status OrderBook::GiveInvoiceNumber(const std::string& number, const std::string& date, int64_t& invoiceNumber,
                                    std::string& invoiceDate) {
  // One write transaction: two processes cannot take the same number, and
  // a number is only used when the order has it.
  Transaction t(db_);
  if (!t.ok()) return Fail("cannot be written");
  Statement st(db_, "SELECT id, state, invoice_number, invoice_date FROM orders WHERE number = ?1");
  if (!st.ok()) return Fail("cannot be read");
  st.Bind(1, number);
  const int rc = st.Step();
  if (rc == SQLITE_DONE) return Status::Error("The order book holds no order " + number + ".");
  if (rc != SQLITE_ROW) return Fail("cannot be read");
  // Tested before the state, so an order cancelled after its invoice was made still gets its
  // number back. Nothing was written, so the missing commit loses nothing.
  if (!st.Null(2)) {
    invoiceNumber = st.Int(2);
    invoiceDate = st.Text(3);
    return Status::Ok();
  }
  if (StateOf(st.Text(1)) == OrderState::Cancelled)
    return Status::Error("Order " + number + " is cancelled and gets no invoice.");
  const int64_t id = st.Int(0);
  // One above the highest number in use: 1 in a book without invoices, 42 after 41. A counter kept
  // outside the transaction could leave a gap when the update fails.
  Statement next(db_, "SELECT coalesce(max(invoice_number), 0) + 1 FROM orders");
  if (!next.ok() || next.Step() != SQLITE_ROW) return Fail("cannot be read");
  const int64_t n = next.Int(0);
  Statement up(db_, "UPDATE orders SET invoice_number = ?1, invoice_date = ?2 WHERE id = ?3");
  up.Bind(1, n).Bind(2, date).Bind(3, id);
  if (up.Step() != SQLITE_DONE) return Fail("cannot be written");
  if (!t.Commit()) return Fail("cannot be written");
  // Handed out only after the commit, so the caller never prints a number the book did not keep.
  invoiceNumber = n;
  invoiceDate = date;
  return Status::Ok();
}

// Uses the same clause as Rows, so for an unchanged book the count matches the full length of that
// list.
Status OrderBook::Count(const OrderFilter& filter, int64_t& count) {
  Statement st(db_, "SELECT count(*) FROM orders" + FilterClause(filter));
  if (!st.ok()) return Fail("cannot be read");
  BindFilter(st, filter);
  if (st.Step() != SQLITE_ROW) return Fail("cannot be read");
  count = st.Int(0);
  return Status::Ok();
}

Status OrderBook::CountInState(OrderState state, int64_t& count) {
  OrderFilter f;
  f.state = state;
  return Count(f, count);
}

// Gives one page of the list. The limit and offset are always ?3 and ?4, whether or not the filter
// uses ?1 and ?2. The id as second sort key settles ties, so equal dates or totals keep a fixed
// order and no row shows up on two pages of an unchanged book. The customer column joins name and
// company with a comma when both exist; otherwise the empty one adds nothing.
Status OrderBook::Rows(const OrderFilter& filter, OrderColumn column, bool descending, int64_t offset, int limit,
                       std::vector<OrderRow>& rows) {
  rows.clear();
  const std::string dir = descending ? " DESC" : " ASC";
  Statement st(db_, "SELECT number, date, CASE WHEN company <> '' AND name <> '' THEN name || ', ' || company"
                    " ELSE name || company END, payment, currency, total, state FROM orders" +
                        FilterClause(filter) + " ORDER BY " + ColumnSql(column) + dir + ", id" + dir +
                        " LIMIT ?3 OFFSET ?4");
  if (!st.ok()) return Fail("cannot be read");
  BindFilter(st, filter);
  st.Bind(3, static_cast<int64_t>(limit)).Bind(4, offset);
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW)
    rows.push_back({st.Text(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4), st.Int(5), StateOf(st.Text(6))});
  if (rc != SQLITE_DONE) return Fail("cannot be read");
  return Status::Ok();
}

// Both days are inclusive and given as "YYYY-MM-DD". '~' sorts after the space and the digits, so
// with `to` 2026-12-31 the bound "2026-12-31~" lies above "2026-12-31 23:59:59" and below
// "2027-01-01". The start needs no suffix, as a longer text sorts after its own beginning.
Status OrderBook::OrdersBetween(const std::string& from, const std::string& to, std::vector<Order>& orders) {
  orders.clear();
  // Dates are "YYYY-MM-DD HH:MM:SS": a day's orders sort below the next day.
  Statement st(db_, std::string("SELECT ") + kOrderColumns +
                        " FROM orders WHERE date >= ?1 AND date < ?2 || '~' ORDER BY date, id");
  if (!st.ok()) return Fail("cannot be read");
  st.Bind(1, from).Bind(2, to);
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) {
    Order o;
    ReadOrderColumns(st, o);
    // The outer query stays on its row while the inner ones run on the same connection. On failure
    // `orders` keeps those read so far.
    if (Status s = LoadLinesAndChanges(st.Int(0), o); !s) return s;
    orders.push_back(std::move(o));
  }
  if (rc != SQLITE_DONE) return Fail("cannot be read");
  return Status::Ok();
}

}  // namespace marlevo
