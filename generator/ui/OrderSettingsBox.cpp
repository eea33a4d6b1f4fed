/*
 * Builds the group box and ties its fields to the extension settings of whichever project
 * project_() returns at that moment. Each edit goes straight to that project through store or the
 * check box's handler. Reload carries the values the other way with showing_ set, so that filling
 * the fields writes nothing back. The constructor never calls project_(), so the fields stay empty
 * until Reload runs, and it has to run again when the project is replaced.
 */
#include "generator/ui/OrderSettingsBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "project/ShopProject.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

PaymentOptionBox::PaymentOptionBox(std::function<ShopProject&()> project, QWidget* parent)
    : QComboBox(parent), project_(std::move(project)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void PaymentOptionBox::Refill() {
  const QString text = currentText();
  // clear and the first addItem change the current text on their way. OrderSettingsBox stores each
  // currentTextChanged, so without the block opening the list could overwrite the setting with
  // another option's name.
  const QSignalBlocker block(this);
  clear();
  for (const OptionEntry& o : project_().orderpay) addItem(ToQ(o.Name));
  setCurrentIndex(findText(text));
  // findText gives -1 for a name that is not in the list, and index -1 empties the edit field;
  // putting the text back keeps such a name.
  setEditText(text);
}

void PaymentOptionBox::showPopup() {
  Refill();
  QComboBox::showPopup();
}

OrderSettingsBox::OrderSettingsBox(std::function<ShopProject&()> project, QWidget* parent)
    : QGroupBox("Orders on the web space and paying online", parent), project_(std::move(project)) {
  setObjectName("OrderSettingsBox");
  auto* g = new QGridLayout(this);
  g->setVerticalSpacing(3);
  receiver_ = new QCheckBox("Receive orders on my web space (PHP)", this);
  receiver_->setObjectName("OrdersReceiverCheck");
  receiver_->setToolTip("The shop gets order.php, which mails each order to you after checking it against the "
                        "shop's prices. The web space needs PHP 7.4 or later with mail(). Without PHP the order "
                        "page sends the order with the shopper's e-mail program.");
  subject_ = new QLineEdit(this);
  subject_->setObjectName("OrdersSubjectEd");
  subject_->setToolTip("The subject of the order mail; the order number follows it. Empty: \"Order from\" and the "
                       "page title.");
  link_ = new QLineEdit(this);
  link_->setObjectName("PaymentLinkEd");
  link_->setPlaceholderText("https://pay.example.com/NAME/{amount}{currency}");
  link_->setToolTip("A web address where the shopper pays. {amount}, {currency} and {order} are replaced by the "
                    "total, the currency and the order number.");
  // Takes the member, since the parameter project was already moved from in the initialiser list.
  option_ = new PaymentOptionBox(project_, this);
  option_->setObjectName("PaymentLinkOptionBox");
  option_->setToolTip("The payment option whose shoppers see the \"Pay now\" link.");
  option_->setMinimumContentsLength(20);
  option_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  g->addWidget(receiver_, 0, 0, 1, 2);
  g->addWidget(label("Mail subject:", subject_), 0, 2);
  g->addWidget(subject_, 0, 3);
  g->addWidget(label("Payment link:", link_), 1, 0);
  g->addWidget(link_, 1, 1, 1, 1);
  g->addWidget(label("for the payment:", option_), 1, 2);
  g->addWidget(option_, 1, 3);
  g->setColumnStretch(1, 3);
  g->setColumnStretch(3, 2);

  // The handlers below keep copies of this lambda and pass string literals as keys, so nothing in
  // them refers to the constructor's locals.
  auto store = [this](const char* key, const QString& value) {
    if (!showing_) project_().Extensions.Set(key, FromQ(value));
  };
  connect(receiver_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) project_().Extensions.SetBool("orders.receiver", on);
  });
  connect(subject_, &QLineEdit::textChanged, this, [store](const QString& t) { store("orders.subject", t); });
  connect(link_, &QLineEdit::textChanged, this, [store](const QString& t) { store("payment.link", t); });
  connect(option_, &QComboBox::currentTextChanged, this,
          [store](const QString& t) { store("payment.link.option", t); });
}

void OrderSettingsBox::Reload() {
  showing_ = true;
  const ShopProject& p = project_();
  receiver_->setChecked(p.Extensions.GetBool("orders.receiver"));
  subject_->setText(ToQ(p.Extensions.Get("orders.subject")));
  subject_->setPlaceholderText(ToQ("Order from " + p.CaptionEd));
  link_->setText(ToQ(p.Extensions.Get("payment.link")));
  // The text goes in before Refill, which keeps the text it finds and selects the entry that
  // matches it.
  option_->setEditText(ToQ(p.Extensions.Get("payment.link.option")));
  option_->Refill();
  showing_ = false;
}

}  // namespace marlevo::ui
