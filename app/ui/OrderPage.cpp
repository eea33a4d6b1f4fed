// The Order form page of the main window: the order mail, the receiver on the
// web space, and the lists of shipping kinds and payment options.
#include "app/ui/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/PageParts.h"
#include "generator/ui/PaymentOptionBox.h"
#include "project/OptionLists.h"
#include "project/ui/OptionForms.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

// Builds the order page and keeps its two option lists in step with the project. BuildOrderPage
// creates the controls, binds them to ShopProject members and has BuildOrderReceiverBox add a box
// whose values are bound to extension keys instead. The button handlers change project_->ordership
// or project_->orderpay directly, and on a true result OptionListChanged marks the project
// modified and refills both views. BuildOrderPage must run first, because it sets shipList_ and
// payList_, which the handlers and ShowOptionLists use.
void TMainForm::BuildOrderPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  auto* top = new QGridLayout;
  auto* mail = BindText(Named(new QLineEdit(area), "ordermail"), &ShopProject::ordermail);
  top->addWidget(Label(tr("Your eMail-Address:"), area, mail), 0, 0);
  top->addWidget(mail, 0, 1);
  v->addLayout(top);
  auto* hint = BindMemo(Named(new QPlainTextEdit(area), "orderhint"), &ShopProject::orderhint);
  // Room for three text lines plus 8 pixels, but at least 41: a line spacing of 15 gives 53, one
  // of 11 or less gives 41.
  hint->setFixedHeight(std::max(41, 3 * fontMetrics().lineSpacing() + 8));
  v->addWidget(Label(tr("Hint for the customer on the end of the form:"), area, hint));
  v->addWidget(hint);
  auto* news = Named(new QCheckBox(tr("Checkbox for newsletter subscription"), area), "NewsCheck");
  BindCheck(news, &ShopProject::NewsCheck);
  v->addWidget(news);
  BuildOrderReceiverBox(area, v);

  auto* inner = Named(new QTabWidget(area), "PageControl1");
  inner->setIconSize(QSize(16, 16));
  // Builds one tab, a button row above a list, and returns both page and view so the caller can
  // keep the view or add more controls. The texts arrive as untranslated QT_TR_NOOP literals and
  // go through tr() here; the raw tab text also serves as the page's object name, which therefore
  // stays the same in every language.
  auto makeListPage = [&](const char* tab, int icon, const char* list, std::pair<const char*, const char*> columns,
                          const char* add, const char* addName, const char* editName, const char* delName,
                          void (TMainForm::*onAdd)(), void (TMainForm::*onEdit)(), void (TMainForm::*onDel)()) {
    auto* page = new QWidget;
    page->setObjectName(tab);
    auto* pv = new QVBoxLayout(page);
    pv->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    auto* a = ThemedButton(page, addName, tr(add), "btn_add");
    auto* e = ThemedButton(page, editName, tr("Edit"), "btn_edit");
    auto* d = ThemedButton(page, delName, tr("Delete"), "btn_delete");
    for (auto* b : {a, e, d}) {
      b->setMinimumWidth(140);
      buttons->addWidget(b);
    }
    buttons->addStretch(1);
    pv->addLayout(buttons);
    auto* view = NewOptionListView(list, tr(columns.first), tr(columns.second), page);
    pv->addWidget(view, 1);
    connect(a, &QPushButton::clicked, this, onAdd);
    connect(e, &QPushButton::clicked, this, onEdit);
    connect(d, &QPushButton::clicked, this, onDel);
    // A double click runs the same handler as the Edit button. The handlers take no arguments, so
    // the clicked item is not passed on; they work from the view's selected row.
    connect(view, &QTreeWidget::itemDoubleClicked, this, onEdit);
    inner->addTab(page, Art(QString("tab%1").arg(icon)), tr(tab));
    return std::make_pair(page, view);
  };
  shipList_ = makeListPage(QT_TR_NOOP("Shipping kinds and payment options"), 8, "ordership",
                           {QT_TR_NOOP("Shipping"), QT_TR_NOOP("Shipping costs")}, QT_TR_NOOP("Add shipping kind"),
                           "AddShipBtn", "EditShipBtn", "DelShipBtn", &TMainForm::AddShipBtnClick,
                           &TMainForm::EditShipBtnClick, &TMainForm::DelShipBtnClick)
                  .second;
  // The page is kept here as well as the view, because the payment tab gets further controls below
  // its list.
  auto [payPage, payList] = makeListPage(QT_TR_NOOP("Payment options and payment costs"), 9, "orderpay",
                                         {QT_TR_NOOP("Payment option"), QT_TR_NOOP("Payment costs")},
                                         QT_TR_NOOP("Add payment option"), "addorderbtn",
                                         "editorderbtn", "deleteorderbtn", &TMainForm::addorderbtnClick,
                                         &TMainForm::editorderbtnClick, &TMainForm::deleteorderbtnClick);
  payList_ = payList;
  // The cast relies on makeListPage giving its page a QVBoxLayout; another layout type there would
  // make this invalid.
  auto* pv = static_cast<QVBoxLayout*>(payPage->layout());
  auto* checks = new QHBoxLayout;
  auto* kredit = Named(new QCheckBox(tr("Collect credit card information"), payPage), "kreditcheck");
  auto* bank = Named(new QCheckBox(tr("Collect bank account information"), payPage), "bankcheck");
  BindCheck(kredit, &ShopProject::kreditcheck);
  BindCheck(bank, &ShopProject::bankcheck);
  checks->addWidget(kredit);
  checks->addWidget(bank);
  checks->addStretch(1);
  pv->addLayout(checks);
  auto* cards = BindMemo(Named(new QPlainTextEdit(payPage), "cards"), &ShopProject::cards);
  cards->setFixedHeight(std::max(41, 3 * fontMetrics().lineSpacing() + 8));
  pv->addWidget(Label(tr("Credit card kinds:"), payPage, cards));
  pv->addWidget(cards);
  v->addWidget(inner, 1);
}

// Orders received by order.php on the web space, and the payment link.
void TMainForm::BuildOrderReceiverBox(QWidget* area, QVBoxLayout* v) {
  auto* box = Named(new QGroupBox(tr("Orders on the web space and paying online"), area), "OrderReceiverBox");
  auto* g = new QGridLayout(box);
  g->setVerticalSpacing(3);
  auto* receiver = Named(new QCheckBox(tr("Receive orders on my web space (PHP)"), box), "OrdersReceiverCheck");
  receiver->setToolTip(tr("The shop gets order.php, which mails each order to you after checking it against the "
                       "shop's prices. The web space needs PHP 7.4 or later with mail(). Without PHP the order "
                       "page sends the order with the shopper's e-mail program."));
  BindExtensionCheck(receiver, extkey::OrdersReceiver);
  auto* subject = BindExtensionText(Named(new QLineEdit(box), "OrdersSubjectEd"), extkey::OrdersSubject);
  subject->setPlaceholderText(tr("Order from the page title"));
  subject->setToolTip(tr("The subject of the order mail; the order number follows it, or stands at {order}."));
  auto* link = BindExtensionText(Named(new QLineEdit(box), "PaymentLinkEd"), extkey::PaymentLink);
  link->setPlaceholderText("https://pay.example.com/NAME/{amount}{currency}");
  link->setToolTip(tr("A web address where the shopper pays. {amount}, {currency} and {order} are replaced by the "
                   "total, the currency and the order number."));
  // The box gets a function instead of a reference, so project_ is looked up at each call and not
  // fixed when the page is built.
  auto* option = Named(new PaymentOptionBox([this]() -> const ShopProject& { return *project_; }, box),
                       "PaymentLinkOptionBox");
  option->setToolTip(tr("The payment option whose shoppers see the \"Pay now\" link."));
  // Together with the size policy below, this bases the box's width on 20 characters instead of
  // its longest entry, so a long option name cannot stretch the grid.
  option->setMinimumContentsLength(20);
  option->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The binding is to the text in the box, not to an index in the list. A QComboBox has a line
  // edit only while it is editable, so this box must stay editable.
  BindExtensionText(option->lineEdit(), extkey::PaymentLinkOption);
  // The pointer is captured by value because the local variable is gone by the time the function
  // runs.
  showers_.push_back([option] { option->Refill(); });
  g->addWidget(receiver, 0, 0, 1, 2);
  g->addWidget(Label(tr("Mail subject:"), box, subject), 0, 2);
  g->addWidget(subject, 0, 3);
  g->addWidget(Label(tr("Payment link:"), box, link), 1, 0);
  g->addWidget(link, 1, 1);
  g->addWidget(Label(tr("for the payment:"), box, option), 1, 2);
  g->addWidget(option, 1, 3);
  // The label columns have no stretch, so extra width goes to the two field columns at about 3 to
  // 2.
  g->setColumnStretch(1, 3);
  g->setColumnStretch(3, 2);
  v->addWidget(box);
}

// Refills both views from the project. Only the shown text is formatted; the stored Cost strings
// stay as they are.
void TMainForm::ShowOptionLists() {
  // Costs as money in the locale's notation, whichever mark they were stored with.
  auto rows = [](const std::vector<OptionEntry>& list) {
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& e : list) {
      double cost = 0;
      // A cost that cannot be parsed is shown exactly as stored, not as 0, so the user still sees
      // what was entered.
      const bool readable = ParseCost(e.Cost, DecimalSeparator(), cost).ok();
      r.emplace_back(e.Name, readable ? FormatCost(cost, DecimalSeparator()) : e.Cost);
    }
    return r;
  };
  FillOptionListView(shipList_, rows(project_->ordership));
  FillOptionListView(payList_, rows(project_->orderpay));
}

void TMainForm::AddShipBtnClick() {
  if (AddOption(project_->ordership, *versandForm_, DecimalSeparator())) OptionListChanged();
}
// The selected row is used as a position in project_->ordership. That holds because
// ShowOptionLists makes one row per entry in the same order; sorting or filtering the view alone
// would make this edit the wrong entry.
void TMainForm::EditShipBtnClick() {
  if (EditOption(project_->ordership, SelectedRow(shipList_), *versandForm_, prompter_, DecimalSeparator()))
    OptionListChanged();
}
void TMainForm::DelShipBtnClick() {
  if (DeleteOption(project_->ordership, SelectedRow(shipList_), prompter_, kDeleteShippingQuestion))
    OptionListChanged();
}
// Payment options use the same versandForm_ as shipping kinds; just the list passed in differs.
void TMainForm::addorderbtnClick() {
  if (AddOption(project_->orderpay, *versandForm_, DecimalSeparator())) OptionListChanged();
}
void TMainForm::editorderbtnClick() {
  if (EditOption(project_->orderpay, SelectedRow(payList_), *versandForm_, prompter_, DecimalSeparator()))
    OptionListChanged();
}
// Called only after an add, edit or delete returned true, so otherwise the project is not marked
// as modified. Any new handler that changes either list must end here too, or the views keep
// showing the old rows.
void TMainForm::OptionListChanged() {
  project_->MarkModified();
  ShowOptionLists();
}

void TMainForm::deleteorderbtnClick() {
  if (DeleteOption(project_->orderpay, SelectedRow(payList_), prompter_, kDeletePaymentQuestion))
    OptionListChanged();
}

}  // namespace marlevo::ui
