// The Orders page: the order book of the current project. The list (number,
// date, customer, total, payment, state) sorts by any column and filters by
// state and text; the detail of the chosen order shows its lines and
// history; buttons move it to its next states (with an optional note) and
// make its invoice or delivery note, which the desktop's viewer shows and
// prints. "Fetch orders" takes the sealed orders from the web space over the
// publish connection. The switch "Keep orders in the order book" makes the
// order key when it is first turned on; the page shows the key's
// fingerprint and exports or imports its secret key for a second computer.
// Everything goes through the core (orders/); messages through the prompter.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orders/OrderBook.h"
#include "platform/Prompter.h"
#include "platform/ShellOpen.h"
#include "publish/Transport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class QTimer;

namespace marlevo {
class ShopProject;
}

namespace marlevo::ui {

class OrderListModel;

class OrdersPage : public QWidget {
  Q_OBJECT
 public:
  // `project` names the window's current project.
  OrdersPage(std::function<ShopProject&()> project, Prompter& prompter, QWidget* parent = nullptr);
  ~OrdersPage() override;

  // Shows the book of the project as it now is (after New, Open, Save as):
  // the book beside its file, or none for an untitled project or one
  // without the order book.
  void ShowProject();
  // Orders in the state "new"; -1 when no book is open.
  int NewCount() const { return newCount_; }

  // The buttons.
  void FetchOrdersBtnClick();
  void ChangeStateClick(OrderState to);
  void DocumentClick(bool invoice);
  void ExportOrdersBtnClick();
  void OrderBookCheckClick(bool on);
  void ExportKeyBtnClick();
  void ImportKeyBtnClick();

  // Replaceable for tests: the connection, the password question (nothing:
  // cancelled), file choices ("" cancelled), the period of an export, and
  // the opener of the PDFs.
  std::function<std::unique_ptr<Transport>(const PublishTarget&, ConnectOptions)> makeTransport = MakeTransport;
  std::function<std::optional<std::string>(const std::string& url, bool sftp)> askPassword;
  std::function<QString(const QString& objectName, const QString& title, bool save, const QString& suggested)>
      chooseFile;
  std::function<bool(QString& from, QString& to)> askPeriod;
  ShellOpener* opener = nullptr;

  OrderListModel* model() const { return model_; }

 signals:
  void NewCountChanged(int count);

 private:
  void ReloadList();
  void ShowSelected();
  void UpdateKeyGroup();
  std::string ProjectPath() const;
  std::string SelectedNumber() const;

  std::function<ShopProject&()> project_;
  Prompter& prompter_;
  std::unique_ptr<OrderBook> book_;
  OrderListModel* model_;
  int newCount_ = -1;

  QCheckBox* bookCheck_;
  QLabel* keyLabel_;
  QPushButton *exportKey_, *importKey_, *fetch_, *exportCsv_;
  QComboBox* state_;
  QLineEdit* filter_;
  QTableView* view_;
  QTextBrowser* detail_;
  QLineEdit* note_;
  QPushButton *paid_, *shipped_, *done_, *cancel_, *invoice_, *delivery_;
  QLabel* status_;
  QTimer* searchTimer_;
};

}  // namespace marlevo::ui
