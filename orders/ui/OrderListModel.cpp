/*
 * Feeds the order table by reading the book in blocks of 256 rows when the view asks for a cell.
 * The count is read at each reset and tells the view how many rows there are; the cell texts go
 * through one row lookup that fills the block cache. A change of book, filter or sort order ends
 * in Reload, which empties that cache, because a row number may then mean another order.
 */
#include "orders/ui/OrderListModel.h"

#include <QLocale>

namespace marlevo::ui {

QString OrderListModel::StateText(OrderState state) {
  switch (state) {
    case OrderState::New: return tr("new");
    case OrderState::Paid: return tr("paid");
    case OrderState::Shipped: return tr("shipped");
    case OrderState::Done: return tr("done");
    case OrderState::Cancelled: return tr("cancelled");
  }
  return {};
}

// The model keeps the plain pointer, so the owner must pass null or another book before it
// destroys this one.
void OrderListModel::SetBook(OrderBook* book) {
  book_ = book;
  Reload();
}

void OrderListModel::SetFilter(const OrderFilter& filter) {
  filter_ = filter;
  Reload();
}

Status OrderListModel::Reload() {
  beginResetModel();
  blocks_.clear();
  int64_t count = 0;
  Status st;
  if (book_) st = book_->Count(filter_, count);
  count_ = st ? static_cast<int>(count) : 0;
  endResetModel();
  return st;
}

// Row 600 lies in block 2 (rows 512 to 767) at place 88. The pointer lasts only until a later call
// loads another block or Reload runs, so use it at once. A block that could not be read is kept as
// empty, and its cells stay blank until it is dropped or reloaded.
const OrderRow* OrderListModel::RowAt(int row) const {
  if (!book_ || row < 0 || row >= count_) return nullptr;
  const int block = row / kBlock;
  auto it = blocks_.find(block);
  if (it == blocks_.end()) {
    std::vector<OrderRow> rows;
    if (!book_->Rows(filter_, sortColumn_, descending_, static_cast<int64_t>(block) * kBlock, kBlock, rows)) rows.clear();
    // Keep a bounded number of blocks: the view shows a few at a time.
    if (blocks_.size() >= 64) blocks_.erase(blocks_.begin());
    // Inserted after the old block is erased, so the new block is never the one dropped. At most
    // 64 blocks, 16384 rows, are held.
    it = blocks_.emplace(block, std::move(rows)).first;
  }
  const size_t at = static_cast<size_t>(row % kBlock);
  return at < it->second.size() ? &it->second[at] : nullptr;
}

std::string OrderListModel::NumberAt(int row) const {
  const OrderRow* r = RowAt(row);
  return r ? r->number : std::string();
}

int OrderListModel::RowOf(const std::string& number) const {
  for (const auto& [block, rows] : blocks_)
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].number == number) return block * kBlock + static_cast<int>(i);
  return -1;
}

int OrderListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }
int OrderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
  // The alignment does not depend on the row's content, so it is answered without reading from the
  // book.
  if (role == Qt::TextAlignmentRole && index.column() == Total)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const OrderRow* r = RowAt(index.row());
  if (!r) return {};
  switch (index.column()) {
    case Number: return QString::fromStdString(r->number);
    // Cuts off the seconds: "2026-12-31 15:11:50" is shown as "2026-12-31 15:11".
    case Date: return QString::fromStdString(r->date.substr(0, 16));
    case Customer: return QString::fromStdString(r->customer);
    case Total:
      return QLocale().toString(static_cast<double>(r->total) / 100, 'f', 2) + " " + QString::fromStdString(r->currency);
    case Payment: return QString::fromStdString(r->payment);
    case State: return StateText(r->state);
  }
  return {};
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Number: return tr("Number");
    case Date: return tr("Date");
    case Customer: return tr("Customer");
    case Total: return tr("Total");
    case Payment: return tr("Payment");
    case State: return tr("State");
  }
  return {};
}

void OrderListModel::sort(int column, Qt::SortOrder order) {
  // The entries must stand in the order of the Column enum, since the column number is the index.
  static constexpr OrderColumn kColumns[] = {OrderColumn::Number, OrderColumn::Date,    OrderColumn::Customer,
                                             OrderColumn::Total,  OrderColumn::Payment, OrderColumn::State};
  if (column < 0 || column >= ColumnCount) return;
  sortColumn_ = kColumns[column];
  descending_ = order == Qt::DescendingOrder;
  Reload();
}

}  // namespace marlevo::ui
