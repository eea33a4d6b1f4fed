/*
 * Checks that the order settings box and the extension settings of the project agree in both
 * directions. Reload() carries the project's values into the controls, and an edit in a control is
 * written straight back to the project. Filling the controls must not count as an edit, or
 * switching projects would leave keys in the new one.
 */
#include "generator/ui/OrderSettingsBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>

#include "GuiSupport.h"
#include "project/ShopProject.h"

namespace marlevo::ui {
namespace {

// The box gets a function, not a project, so a test can replace project while the box lives and
// then call Reload().
struct Box {
  std::unique_ptr<ShopProject> project = std::make_unique<ShopProject>();
  OrderSettingsBox box{[this]() -> ShopProject& { return *project; }, nullptr};
  QCheckBox* receiver = box.findChild<QCheckBox*>("OrdersReceiverCheck");
  QLineEdit* subject = box.findChild<QLineEdit*>("OrdersSubjectEd");
  QLineEdit* link = box.findChild<QLineEdit*>("PaymentLinkEd");
  PaymentOptionBox* option = box.findChild<PaymentOptionBox*>("PaymentLinkOptionBox");
};

TEST(OrderSettingsBox, EditsGoIntoTheProjectAsWindows1252) {
  Box b;
  b.project->orderpay = {{"I pay with credit card", "0"}, {"I pay on bill", "0"}};
  b.box.Reload();
  b.receiver->setChecked(true);
  b.subject->setText(QString::fromUtf8("Bestellung f\u00fcr {shop}"));
  b.link->setText("https://pay.example.com/x/{amount}{currency}");
  b.option->showPopup();
  b.option->hidePopup();
  ASSERT_EQ(b.option->count(), 2);
  b.option->setCurrentIndex(1);
  const ExtensionSettings& e = b.project->Extensions;
  EXPECT_EQ(e.Get("orders.receiver"), "1");
  EXPECT_EQ(e.Get("orders.subject"), "Bestellung f\xFCr {shop}");
  EXPECT_EQ(e.Get("payment.link"), "https://pay.example.com/x/{amount}{currency}");
  EXPECT_EQ(e.Get("payment.link.option"), "I pay on bill");
}

TEST(OrderSettingsBox, ShowingAnotherProjectWritesNothingIntoIt) {
  Box b;
  b.project->Extensions.Set("payment.link.option", "I will send cash");
  b.project->Extensions.Set("orders.receiver", "1");
  b.box.Reload();
  EXPECT_TRUE(b.receiver->isChecked());
  EXPECT_EQ(b.option->currentText(), "I will send cash");
  // The next project (File/New, Open) holds none of the keys: the controls
  // show the defaults and the project stays without the keys.
  b.project = std::make_unique<ShopProject>();
  b.box.Reload();
  EXPECT_FALSE(b.receiver->isChecked());
  EXPECT_EQ(b.option->currentText(), "");
  EXPECT_EQ(b.link->text(), "");
  // Has() is asked because even a key with an empty value would be an unwanted write.
  for (const char* key : {"orders.receiver", "orders.subject", "payment.link", "payment.link.option"})
    EXPECT_FALSE(b.project->Extensions.Has(key)) << key;
}

}  // namespace
}  // namespace marlevo::ui
