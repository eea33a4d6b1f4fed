// The order form's settings for orders received on the web space and for
// paying online: "Receive orders on my web space (PHP)", the order mail's
// subject, the payment link and the payment option it belongs to. They are
// extension settings of the project (orders.receiver, orders.subject,
// payment.link, payment.link.option); the box shows and edits them and
// keeps nothing of its own.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace marlevo {
class ShopProject;
}

namespace marlevo::ui {

// The payment option chooser: an editable list of the project's payment
// options, refilled whenever it opens, since the list beside it may have
// changed.
class PaymentOptionBox : public QComboBox {
  Q_OBJECT
 public:
  PaymentOptionBox(std::function<ShopProject&()> project, QWidget* parent);
  // Fills the list from the project's payment options, keeping the text.
  void Refill();
  void showPopup() override;

 private:
  std::function<ShopProject&()> project_;
};

class OrderSettingsBox : public QGroupBox {
  Q_OBJECT
 public:
  // `project` names the window's current project (it is replaced by File/New and Open).
  OrderSettingsBox(std::function<ShopProject&()> project, QWidget* parent);
  // Shows the settings of the current project.
  void Reload();

 private:
  std::function<ShopProject&()> project_;
  bool showing_ = false;
  QCheckBox* receiver_;
  QLineEdit* subject_;
  QLineEdit* link_;
  PaymentOptionBox* option_;
};

}  // namespace marlevo::ui
