// The chooser of the payment option that the payment link belongs to: an
// editable list of the project's payment options, refilled whenever it
// opens, since the list on the same page may have changed meanwhile. Its
// text is the option's name, as the setting payment.link.option keeps it.
#pragma once

#include <QComboBox>
#include <functional>

namespace marlevo {
class ShopProject;
}

namespace marlevo::ui {

class PaymentOptionBox : public QComboBox {
  Q_OBJECT
 public:
  // `project` names the window's current project (File/New and Open replace it).
  PaymentOptionBox(std::function<const ShopProject&()> project, QWidget* parent);
  // Fills the list from the project's payment options, keeping the text.
  void Refill();
  void showPopup() override;

 private:
  std::function<const ShopProject&()> project_;
};

}  // namespace marlevo::ui
