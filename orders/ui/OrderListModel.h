// The order list of the Orders page: a table model over the order book that
// loads only the rows the view asks for, a block at a time, so a book of
// any size opens at once. Filter and sort run in the book; the model keeps
// the count and the blocks it has read until the next Reload.
#pragma once

#include <QAbstractTableModel>
#include <map>
#include <vector>

#include "orders/OrderBook.h"

namespace marlevo::ui {

class OrderListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Number, Date, Customer, Total, Payment, State, ColumnCount };

  explicit OrderListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows `book` (not owned; null shows nothing).
  void SetBook(OrderBook* book);
  void SetFilter(const OrderFilter& filter);
  // Reads the count again and forgets the rows read; the error, if any.
  Status Reload();
  // The order number of a row, "" outside the list.
  std::string NumberAt(int row) const;
  // The row of `number` among the rows read so far, or -1.
  int RowOf(const std::string& number) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // The text of a state in the window's language.
  static QString StateText(OrderState state);

 private:
  static constexpr int kBlock = 256;
  const OrderRow* RowAt(int row) const;

  OrderBook* book_ = nullptr;
  OrderFilter filter_;
  OrderColumn sortColumn_ = OrderColumn::Date;
  bool descending_ = true;
  int count_ = 0;
  mutable std::map<int, std::vector<OrderRow>> blocks_;
};

}  // namespace marlevo::ui
