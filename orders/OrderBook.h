// The order book: every order the shop took, kept in one SQLite file beside
// the project ("PROJECT.shp.orders", readable by its owner only). The file
// carries its own schema version; an older book is brought up to date when
// it is opened, a newer one or a file that is no book of ours is refused,
// and a damaged file is refused with a message and left exactly as it is:
// the book never replaces or recreates a file it could not read.
// Order numbers are unique: adding an order the book already holds changes
// nothing. Invoice numbers count up from 1 without gaps, one per order, given
// when its first invoice is made.
// Failures come back as a Status whose message names the book and the reason.
// One OrderBook is used by one thread; two processes may share the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orders/Order.h"
#include "platform/Status.h"

struct sqlite3;

namespace marlevo {

// The schema version this program writes.
constexpr int kOrderBookVersion = 2;

// The book of a project: its path with ".orders" appended.
std::string OrderBookPath(const std::string& projectPath);

// A row of the order list: what the list shows of one order.
struct OrderRow {
  std::string number, date, customer, payment, currency;
  int64_t total = 0;
  OrderState state = OrderState::New;
};

enum class OrderColumn { Number, Date, Customer, Total, Payment, State };

struct OrderFilter {
  std::optional<OrderState> state;  // only orders in this state
  std::string text;                 // found in number, name, company, e-mail, place or article
};

class OrderBook {
 public:
  OrderBook();
  ~OrderBook();
  OrderBook(const OrderBook&) = delete;
  OrderBook& operator=(const OrderBook&) = delete;

  // Opens the book at `path`. A missing file is made (mode 0600) when
  // `create`, else it is an error. An older schema is migrated in one
  // transaction.
  Status Open(const std::string& path, bool create);
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // The schema version of the open book (kOrderBookVersion after Open).
  int Version();

  // Adds the orders in one transaction: all of them are stored, or none.
  // `added` counts those that were new; an order whose number the book
  // holds already is passed over.
  Status AddAll(const std::vector<Order>& orders, int& added);
  // Whether the book holds the order numbered `number`.
  Status Has(const std::string& number, bool& found);
  // The whole order with its lines and changes. An unknown number is an error.
  Status Get(const std::string& number, Order& order);
  // Moves the order to `to` with the date and note of the change; refused
  // when the order's state does not lead there.
  Status ChangeState(const std::string& number, OrderState to, const std::string& note, const std::string& date);
  // The order's invoice number and date, given now (the next number, dated
  // `date`) when the order has none yet. A cancelled order gets none.
  Status GiveInvoiceNumber(const std::string& number, const std::string& date, int64_t& invoiceNumber,
                           std::string& invoiceDate);

  // Orders matching the filter.
  Status Count(const OrderFilter& filter, int64_t& count);
  // Orders in `state`.
  Status CountInState(OrderState state, int64_t& count);
  // Up to `limit` rows from `offset` of the filtered list sorted by `column`.
  Status Rows(const OrderFilter& filter, OrderColumn column, bool descending, int64_t offset, int limit,
              std::vector<OrderRow>& rows);
  // The whole orders taken on the days from `from` to `to` (both
  // "YYYY-MM-DD", inclusive), oldest first.
  Status OrdersBetween(const std::string& from, const std::string& to, std::vector<Order>& orders);

  void Close();

 private:
  Status Fail(const std::string& what);
  Status Exec(const char* sql);
  Status Migrate(int from);
  Status LoadLinesAndChanges(int64_t id, Order& order);

  sqlite3* db_ = nullptr;
  std::string path_;
};

// Creates a book at `path` with the schema as it stood at `version`
// (1 <= version <= kOrderBookVersion), as older programs wrote it.
Status CreateOrderBookAtVersion(const std::string& path, int version);

}  // namespace marlevo
