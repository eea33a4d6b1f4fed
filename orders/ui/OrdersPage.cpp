/*
 * Runs the Orders page: it lists the book's orders with their details, fetches new ones, changes
 * their states, writes their documents and manages the order key. The page owns the open book and
 * lends it to the list model by plain pointer, so both have to change together. The handlers work
 * on the project's settings, the book and the current row, and then refresh the widgets through
 * ShowProject, UpdateKeyGroup, ReloadList or ShowSelected. Passwords, file names and the export
 * period come from function members that the constructor fills with dialogs.
 */
#include "orders/ui/OrdersPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "orders/Invoice.h"
#include "orders/OrderCsv.h"
#include "orders/OrderFetch.h"
#include "orders/OrderKeys.h"
#include "orders/ui/OrderListModel.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/UserDirs.h"
#include "project/ShopProject.h"
#include "publish/CertificatePins.h"
#include "publish/PublishTarget.h"
#include "publish/ui/PasswordStore.h"

namespace marlevo::ui {

namespace {

constexpr const char* kCaption = "Orders";

// Escapes order text before it goes into rich text: a customer name like "A<B" would otherwise be
// read as the start of a tag.
QString Html(const std::string& utf8) { return QString::fromStdString(utf8).toHtmlEscaped(); }

// 1990 cents in EUR read "19,90 EUR" in a German locale and "19.90 EUR" in an English one. The
// double serves the display only.
QString Money(int64_t cents, const std::string& currency) {
  return QLocale().toString(static_cast<double>(cents) / 100, 'f', 2) + " " + QString::fromStdString(currency);
}

}  // namespace

// Builds the widgets, connects them, sets the default dialogs and only then shows the project,
// because ShowProject reaches the model, the view and the search timer. It also calls the project
// function, which must therefore be able to give a project during construction.
OrdersPage::OrdersPage(std::function<ShopProject&()> project, Prompter& prompter, QWidget* parent)
    : QWidget(parent), project_(std::move(project)), prompter_(prompter) {
  setObjectName("OrdersPage");
  model_ = new OrderListModel(this);

  bookCheck_ = new QCheckBox(tr("Keep orders in the order book (the web space seals each order for fetching)"), this);
  bookCheck_->setObjectName("OrderBookCheck");
  keyLabel_ = new QLabel(this);
  keyLabel_->setObjectName("OrderKeyLabel");
  keyLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  exportKey_ = new QPushButton(tr("Export secret key..."), this);
  exportKey_->setObjectName("ExportKeyBtn");
  importKey_ = new QPushButton(tr("Import secret key..."), this);
  importKey_->setObjectName("ImportKeyBtn");
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(keyLabel_, 1);
  keyRow->addWidget(exportKey_);
  keyRow->addWidget(importKey_);

  fetch_ = new QPushButton(tr("Fetch orders"), this);
  fetch_->setObjectName("FetchOrdersBtn");
  state_ = new QComboBox(this);
  state_->setObjectName("OrdersStateCombo");
  // Minus one stands for no state filter; the other entries carry the number of their OrderState,
  // which ReloadList casts back.
  state_->addItem(tr("All orders"), -1);
  for (int i = 0; i < kOrderStateCount; ++i)
    state_->addItem(OrderListModel::StateText(static_cast<OrderState>(i)), i);
  filter_ = new QLineEdit(this);
  filter_->setObjectName("OrdersFilterEd");
  filter_->setPlaceholderText(tr("Search number, customer, e-mail, place, article"));
  filter_->setClearButtonEnabled(true);
  exportCsv_ = new QPushButton(tr("Export CSV..."), this);
  exportCsv_->setObjectName("ExportOrdersBtn");
  auto* tools = new QHBoxLayout;
  tools->addWidget(fetch_);
  tools->addWidget(state_);
  tools->addWidget(filter_, 1);
  tools->addWidget(exportCsv_);

  view_ = new QTableView(this);
  view_->setObjectName("OrdersView");
  // The model must be set before the selection model is connected below, because setModel gives
  // the view a new selection model.
  view_->setModel(model_);
  view_->setSortingEnabled(true);
  // Sets the header's arrow and the model's order together, newest first. No book is set yet, so
  // the reload this causes reads nothing.
  view_->sortByColumn(OrderListModel::Date, Qt::DescendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->verticalHeader()->hide();
  // Rows of one height: the view need not measure what it does not show.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setWordWrap(false);
  // Number and date on one line each, at any font size.
  const QFontMetrics metrics(view_->font());
  view_->horizontalHeader()->resizeSection(OrderListModel::Number, metrics.horizontalAdvance("20261231-WWWWWW") + 16);
  view_->horizontalHeader()->resizeSection(OrderListModel::Date, metrics.horizontalAdvance("2026-12-31 00:00") + 16);
  view_->horizontalHeader()->resizeSection(OrderListModel::Customer, metrics.horizontalAdvance("M") * 18);

  detail_ = new QTextBrowser(this);
  detail_->setObjectName("OrderDetailText");
  note_ = new QLineEdit(this);
  note_->setObjectName("StateNoteEd");
  note_->setPlaceholderText(tr("Note to the change (optional)"));
  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
  };
  paid_ = button(tr("Paid"), "PaidBtn");
  shipped_ = button(tr("Shipped"), "ShippedBtn");
  done_ = button(tr("Done"), "DoneBtn");
  cancel_ = button(tr("Cancel order"), "CancelOrderBtn");
  invoice_ = button(tr("Invoice"), "InvoiceBtn");
  delivery_ = button(tr("Delivery note"), "DeliveryNoteBtn");
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {paid_, shipped_, done_, cancel_}) actions->addWidget(b);
  actions->addStretch(1);
  actions->addWidget(invoice_);
  actions->addWidget(delivery_);
  auto* detailBox = new QWidget(this);
  auto* detailLayout = new QVBoxLayout(detailBox);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(detail_, 1);
  detailLayout->addWidget(note_);
  detailLayout->addLayout(actions);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(view_);
  split->addWidget(detailBox);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  status_ = new QLabel(this);
  status_->setObjectName("OrdersStatusLabel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bookCheck_);
  layout->addLayout(keyRow);
  layout->addLayout(tools);
  layout->addWidget(split, 1);
  layout->addWidget(status_);

  // The signal is clicked, not toggled: setChecked does not send it, so UpdateKeyGroup can set the
  // box without running the handler.
  connect(bookCheck_, &QCheckBox::clicked, this, &OrdersPage::OrderBookCheckClick);
  connect(exportKey_, &QPushButton::clicked, this, &OrdersPage::ExportKeyBtnClick);
  connect(importKey_, &QPushButton::clicked, this, &OrdersPage::ImportKeyBtnClick);
  connect(fetch_, &QPushButton::clicked, this, &OrdersPage::FetchOrdersBtnClick);
  connect(exportCsv_, &QPushButton::clicked, this, &OrdersPage::ExportOrdersBtnClick);
  connect(paid_, &QPushButton::clicked, this, [this] { ChangeStateClick(OrderState::Paid); });
  connect(shipped_, &QPushButton::clicked, this, [this] { ChangeStateClick(OrderState::Shipped); });
  connect(done_, &QPushButton::clicked, this, [this] { ChangeStateClick(OrderState::Done); });
  connect(cancel_, &QPushButton::clicked, this, [this] { ChangeStateClick(OrderState::Cancelled); });
  connect(invoice_, &QPushButton::clicked, this, [this] { DocumentClick(true); });
  connect(delivery_, &QPushButton::clicked, this, [this] { DocumentClick(false); });
  // Connected only after the box has been filled: adding the first entry changes the current index
  // and would call ReloadList before the search timer exists.
  connect(state_, &QComboBox::currentIndexChanged, this, &OrdersPage::ReloadList);
  // A search reads the whole book: it waits until the typing pauses.
  searchTimer_ = new QTimer(this);
  searchTimer_->setSingleShot(true);
  searchTimer_->setInterval(250);
  connect(searchTimer_, &QTimer::timeout, this, &OrdersPage::ReloadList);
  // Each change restarts the 250 ms wait, so typing "shirt" quickly leads to one search and not
  // five. Enter searches at once and stops the timer, so the same search does not run a second
  // time.
  connect(filter_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
  connect(filter_, &QLineEdit::returnPressed, this, [this] {
    searchTimer_->stop();
    ReloadList();
  });
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &OrdersPage::ShowSelected);

  // No value means the dialog was cancelled, an empty string that it was confirmed without a
  // password; FetchOrdersBtnClick gives up only on the first.
  askPassword = [this](const std::string& url, bool sftp) -> std::optional<std::string> {
    bool ok = false;
    const QString label = sftp ? tr("Password for %1\n(leave it empty to log in with your SSH key or agent)")
                                 : tr("Password for %1");
    const QString pw = QInputDialog::getText(this, tr("Fetch orders"), label.arg(QString::fromStdString(url)),
                                             QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return pw.toStdString();
  };
  chooseFile = [this](const QString& name, const QString& title, bool save, const QString& suggested) {
    QFileDialog dialog(this, title, suggested);
    dialog.setObjectName(name);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
  askPeriod = [this](QString& from, QString& to) {
    QDialog dialog(this);
    dialog.setObjectName("ExportPeriodDialog");
    dialog.setWindowTitle(tr("Export orders"));
    auto* form = new QFormLayout(&dialog);
    // Going back by the day number less one gives the first of the month: on the 17th this adds 1
    // - 17 = -16 days.
    auto* first = new QDateEdit(QDate::currentDate().addDays(1 - QDate::currentDate().day()), &dialog);
    auto* last = new QDateEdit(QDate::currentDate(), &dialog);
    first->setCalendarPopup(true);
    last->setCalendarPopup(true);
    form->addRow(tr("From:"), first);
    form->addRow(tr("To:"), last);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return false;
    from = first->date().toString(Qt::ISODate);
    to = last->date().toString(Qt::ISODate);
    return true;
  };
  ShowProject();
}

OrdersPage::~OrdersPage() = default;

std::string OrdersPage::ProjectPath() const { return project_().SavedFileName; }

// Closes the book of the project shown before and opens the current one's, if the project is
// saved, the setting is on and the file exists. A missing book is no error here;
// FetchOrdersBtnClick opens one when it is needed.
void OrdersPage::ShowProject() {
  const ShopProject& p = project_();
  // The model lets go first: reset destroys the book, and the model would be left with a dangling
  // pointer.
  model_->SetBook(nullptr);
  book_.reset();
  const std::string path = ProjectPath();
  if (!path.empty() && p.Extensions.GetBool("orders.book") && FileExists(OrderBookPath(path))) {
    auto book = std::make_unique<OrderBook>();
    // After a failed open the book stays null and the page acts as if there were none, with an
    // empty list and no export.
    if (Status st = book->Open(OrderBookPath(path), false); !st) prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    else book_ = std::move(book);
  }
  model_->SetBook(book_.get());
  UpdateKeyGroup();
  ReloadList();
}

// Tells three cases apart: no usable key, a key whose secret key is here, and a key whose secret
// key is missing. A damaged key text counts as no key. Only the second case allows an export. The
// fetch button follows the setting alone, since its handler looks for the key again.
void OrdersPage::UpdateKeyGroup() {
  const ShopProject& p = project_();
  const bool on = p.Extensions.GetBool("orders.book");
  bookCheck_->setChecked(on);
  std::array<unsigned char, 32> publicKey{};
  const bool hasKey = ParsePublicKey(p.Extensions.Get("orders.key"), publicKey).ok();
  OrderKeyPair keys;
  const bool secretHere = hasKey && FindSecretKey(publicKey, keys).ok();
  if (!hasKey) keyLabel_->setText(tr("No order key yet: turning the order book on makes one."));
  else if (secretHere)
    keyLabel_->setText(tr("Order key %1").arg(QString::fromStdString(KeyFingerprint(publicKey))));
  else
    keyLabel_->setText(tr("Order key %1: its secret key is not on this computer. Import it from the computer that "
                          "made it.")
                           .arg(QString::fromStdString(KeyFingerprint(publicKey))));
  exportKey_->setEnabled(secretHere);
  importKey_->setEnabled(true);
  fetch_->setEnabled(on);
  exportCsv_->setEnabled(book_ != nullptr);
}

void OrdersPage::ReloadList() {
  // This reload covers a search that is still waiting, so the timer need not fire.
  searchTimer_->stop();
  OrderFilter f;
  const int state = state_->currentData().toInt();
  if (state >= 0) f.state = static_cast<OrderState>(state);
  f.text = filter_->text().trimmed().toStdString();
  // Read before SetFilter, whose model reset clears the view's current row.
  const std::string keep = SelectedNumber();
  model_->SetFilter(f);
  // Minus one means unknown: there is no book, or the count failed. The signal goes out only when
  // the number differs from the one kept.
  int64_t fresh = -1;
  if (book_ && !book_->CountInState(OrderState::New, fresh)) fresh = -1;
  if (static_cast<int>(fresh) != newCount_) {
    newCount_ = static_cast<int>(fresh);
    emit NewCountChanged(newCount_);
  }
  if (!keep.empty()) {
    model_->NumberAt(0);  // the first block, where a kept order usually is
    // The order is found only among rows read since the reset, so the list may be left without a
    // selection.
    const int row = model_->RowOf(keep);
    if (row >= 0) view_->selectRow(row);
  }
  status_->setText(book_ ? tr("%n order(s) shown", "", model_->rowCount()) : tr("No orders fetched yet."));
  // A model reset clears the current row without sending currentRowChanged, so the details must be
  // refreshed by hand.
  ShowSelected();
}

std::string OrdersPage::SelectedNumber() const {
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return current.isValid() ? model_->NumberAt(current.row()) : std::string();
}

// Reads the order from the book each time, so the state and invoice number shown are the stored
// ones. The state buttons start disabled, and only those that NextStates allows are enabled. A
// delivery note needs just a readable order; an invoice also needs one that is not cancelled.
void OrdersPage::ShowSelected() {
  Order o;
  const std::string number = SelectedNumber();
  const bool have = book_ && !number.empty() && book_->Get(number, o).ok();
  for (QPushButton* b : {paid_, shipped_, done_, cancel_}) b->setEnabled(false);
  invoice_->setEnabled(have && o.state != OrderState::Cancelled);
  delivery_->setEnabled(have);
  if (!have) {
    detail_->clear();
    return;
  }
  for (OrderState next : NextStates(o.state)) {
    if (next == OrderState::Paid) paid_->setEnabled(true);
    if (next == OrderState::Shipped) shipped_->setEnabled(true);
    if (next == OrderState::Done) done_->setEnabled(true);
    if (next == OrderState::Cancelled) cancel_->setEnabled(true);
  }
  const Customer& c = o.customer;
  QString html = "<h3>" + tr("Order %1").arg(Html(o.number)) + " &middot; " + OrderListModel::StateText(o.state) + "</h3>";
  // The optional fields (company, country, phone) bring their own line break, so an empty one
  // leaves no blank line.
  html += "<p>" + Html(c.name) + (c.company.empty() ? "" : "<br>" + Html(c.company)) + "<br>" + Html(c.street) +
          "<br>" + Html(c.zipCity) + (c.country.empty() ? "" : "<br>" + Html(c.country)) + "<br>" + Html(c.email) +
          (c.phone.empty() ? "" : "<br>" + Html(c.phone)) + "</p>";
  html += "<table cellspacing=4>";
  for (const OrderLine& l : o.lines)
    html += "<tr><td align=right>" + QString::number(l.quantity) + " &times;</td><td>" + Html(l.name) +
            (l.article.empty() ? "" : " (" + Html(l.article) + ")") + "</td><td align=right>" +
            Money(l.sum(), o.currency) + "</td></tr>";
  if (!o.shipping.empty())
    html += "<tr><td></td><td>" + tr("Shipping: %1").arg(Html(o.shipping)) + "</td><td align=right>" +
            Money(o.shippingCost, o.currency) + "</td></tr>";
  if (!o.payment.empty())
    html += "<tr><td></td><td>" + tr("Payment: %1").arg(Html(o.payment)) + "</td><td align=right>" +
            Money(o.paymentCost, o.currency) + "</td></tr>";
  html += "<tr><td></td><td><b>" + tr("Total") + "</b></td><td align=right><b>" + Money(o.total, o.currency) +
          "</b></td></tr></table>";
  // Escaping comes before the line breaks become tags; the other way round the "<br>" itself would
  // be escaped and shown as text.
  auto lines = [](const std::string& text) {
    QString t = Html(text);
    t.replace("\r\n", "<br>");
    return t;
  };
  if (!c.message.empty()) html += "<p><b>" + tr("Message:") + "</b><br>" + lines(c.message) + "</p>";
  if (!c.details.empty()) html += "<p><b>" + tr("Payment details:") + "</b><br>" + lines(c.details) + "</p>";
  // Invoice number zero means that none has been given; the date is cut to its ten-character day.
  if (o.invoiceNumber) html += "<p>" + tr("Invoice %1 of %2").arg(o.invoiceNumber).arg(Html(o.invoiceDate.substr(0, 10))) + "</p>";
  html += "<p>";
  for (const StateChange& ch : o.changes)
    html += Html(ch.date.substr(0, 16)) + " " + OrderListModel::StateText(ch.state) +
            (ch.note.empty() ? "" : ": " + Html(ch.note)) + "<br>";
  html += "</p>";
  detail_->setHtml(html);
}

void OrdersPage::ChangeStateClick(OrderState to) {
  const std::string number = SelectedNumber();
  if (!book_ || number.empty()) return;
  if (to == OrderState::Cancelled &&
      prompter_.Ask(tr("Cancel order %1? A cancelled order cannot be shipped or invoiced any more.")
                        .arg(QString::fromStdString(number))
                        .toStdString(),
                    kCaption, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
    return;
  if (Status st = book_->ChangeState(number, to, note_->text().toStdString(), NowUtc()); !st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  // Cleared only after success, so a failed change keeps the note for another try.
  note_->clear();
  ReloadList();
}

// Both documents take this path. The status guards each step, so the first failure skips the rest
// and supplies the message.
void OrdersPage::DocumentClick(bool invoice) {
  const std::string number = SelectedNumber();
  if (!book_ || number.empty()) return;
  const OrderDocumentKind kind = invoice ? OrderDocumentKind::Invoice : OrderDocumentKind::DeliveryNote;
  Order o;
  Status st = book_->Get(number, o);
  // Has to run before the path and the PDF are made: it fills the invoice number and date in the
  // order that both are built from.
  if (st && invoice) st = book_->GiveInvoiceNumber(number, NowUtc(), o.invoiceNumber, o.invoiceDate);
  const std::string path = st ? OrderPdfPath(ProjectPath(), o, kind) : "";
  if (st) st = WriteOrderPdf(o, TraderOf(project_()), kind, path);
  if (!st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  status_->setText(tr("Written: %1").arg(QString::fromStdString(path)));
  // Reads the order again so that a newly given invoice number appears in the details.
  ShowSelected();
  // The document is already written at this point, so a viewer that fails is reported separately
  // and the status text stays.
  if (opener)
    if (Status shown = opener->Open(path); !shown) prompter_.Show(shown.message(), kCaption, MessageIcon::Error);
}

void OrdersPage::ExportOrdersBtnClick() {
  if (!book_) return;
  QString from, to;
  if (!askPeriod(from, to)) return;
  // Dates given the wrong way round are swapped: 2026-12-31 to 2026-12-01 becomes 1 to 31
  // December. Comparing them as text works because ISO dates sort like the days they name.
  if (to < from) std::swap(from, to);
  const QString suggested = QString::fromStdString(FolderOf(ProjectPath())) + "orders-" + from + "-" + to + ".csv";
  const QString file = chooseFile("ExportOrdersDialog", tr("Export orders"), true, suggested);
  if (file.isEmpty()) return;
  std::vector<Order> orders;
  Status st = book_->OrdersBetween(from.toStdString(), to.toStdString(), orders);
  if (st) st = WriteOrdersCsv(orders, file.toStdString());
  if (!st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  status_->setText(tr("%n order(s) exported to %1", "", static_cast<int>(orders.size())).arg(file));
}

// Makes a key only when the project names none. Turning the book off leaves the key in the
// project, so turning it on again uses the same one.
void OrdersPage::OrderBookCheckClick(bool on) {
  ShopProject& p = project_();
  if (on && p.Extensions.Get("orders.key").empty()) {
    OrderKeyPair keys;
    Status st = MakeOrderKeyPair(keys);
    // The secret key is kept before the project names its public key.
    if (st) st = SaveOrderKeyFile(keys, OrderKeyPath(keys.publicKey));
    if (!st) {
      prompter_.Show(st.message(), kCaption, MessageIcon::Error);
      // The click has already ticked the box, so it is cleared by hand; the setting itself was not
      // touched.
      bookCheck_->setChecked(false);
      return;
    }
    p.Extensions.Set("orders.key", PublicKeyText(keys.publicKey));
  }
  p.Extensions.SetBool("orders.book", on);
  p.MarkModified();
  if (on)
    if (Status st = CheckOrderKeyForBuild(p.Extensions.Get("orders.key")); !st)
      prompter_.Show(st.message(), kCaption, MessageIcon::Warning);
  ShowProject();
}

void OrdersPage::ExportKeyBtnClick() {
  std::array<unsigned char, 32> publicKey{};
  OrderKeyPair keys;
  Status st = ParsePublicKey(project_().Extensions.Get("orders.key"), publicKey);
  if (st) st = FindSecretKey(publicKey, keys);
  if (!st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  std::string bare = KeyFingerprint(publicKey);
  std::erase(bare, ' ');
  const QString file = chooseFile("ExportKeyDialog", tr("Export secret key"), true,
                                  QString::fromStdString(UserHomeFolder() + bare + ".key"));
  if (file.isEmpty()) return;
  // A file that holds anything but this same key pair is not replaced, even if the user agreed to
  // overwrite it in the file dialog.
  if (Status saved = SaveOrderKeyFile(keys, file.toStdString()); !saved) {
    prompter_.Show(saved.message(), kCaption, MessageIcon::Error);
    return;
  }
  prompter_.Show(tr("The secret key is in %1. Whoever holds this file can read the orders: keep it safe, and remove "
                    "it once the other computer has imported it.")
                     .arg(file)
                     .toStdString(),
                 kCaption, MessageIcon::Information);
}

void OrdersPage::ImportKeyBtnClick() {
  const QString file = chooseFile("ImportKeyDialog", tr("Import secret key"), false, QString());
  if (file.isEmpty()) return;
  OrderKeyPair keys;
  if (Status st = LoadOrderKeyFile(file.toStdString(), keys); !st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  ShopProject& p = project_();
  std::array<unsigned char, 32> projectKey{};
  const bool hasKey = ParsePublicKey(p.Extensions.Get("orders.key"), projectKey).ok();
  // With a usable project key only the matching pair is taken. Where the project's key is missing
  // or damaged, the imported one takes its place further down.
  if (hasKey && projectKey != keys.publicKey) {
    prompter_.Show(tr("The key in %1 (%2) is not this shop's order key (%3).")
                       .arg(file, QString::fromStdString(KeyFingerprint(keys.publicKey)),
                            QString::fromStdString(KeyFingerprint(projectKey)))
                       .toStdString(),
                   kCaption, MessageIcon::Error);
    return;
  }
  // The pair goes into the key folder before the project names its public key, as when a new key
  // is made. Importing a pair that is already there succeeds.
  if (Status st = SaveOrderKeyFile(keys, OrderKeyPath(keys.publicKey)); !st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  if (!hasKey) {
    p.Extensions.Set("orders.key", PublicKeyText(keys.publicKey));
    p.MarkModified();
  }
  UpdateKeyGroup();
}

// Gathers what a fetch needs in turn: saved project, address, key pair, password, accepted
// certificate key and open book. It stops at the first that is missing; a cancelled password
// question ends it without a message. FetchOrders then makes the connection, and afterwards the
// list, the key group and the status line are refreshed even if the fetch failed.
void OrdersPage::FetchOrdersBtnClick() {
  ShopProject& p = project_();
  const std::string path = ProjectPath();
  if (path.empty()) {
    prompter_.Show(tr("Save the project first: its order book is kept beside the project file.").toStdString(),
                   kCaption, MessageIcon::Information);
    return;
  }
  const std::string url = Cp1252ToUtf8(p.Extensions.Get("publish.url"));
  PublishTarget target;
  if (url.empty()) {
    prompter_.Show(tr("The project names no web space: set the publish address on the Create shop page.").toStdString(),
                   kCaption, MessageIcon::Error);
    return;
  }
  if (Status st = ParsePublishTarget(url, target); !st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  std::array<unsigned char, 32> publicKey{};
  OrderKeyPair keys;
  Status st = ParsePublicKey(p.Extensions.Get("orders.key"), publicKey);
  // Looked up before the network is used: without the secret key none of the downloaded orders
  // could be opened.
  if (st) st = FindSecretKey(publicKey, keys);
  if (!st) {
    prompter_.Show(st.message(), kCaption, MessageIcon::Error);
    return;
  }
  const std::string where = target.Url();
  ConnectOptions connect;
  std::optional<std::string> password = SecretServiceStore().Lookup(where);
  if (!password) {
    password = askPassword(where, target.protocol == PublishProtocol::Sftp);
    if (!password) return;
  }
  // An empty password leaves the option at its default; for SFTP the question offers this as the
  // way to log in by SSH key or agent.
  if (!password->empty()) connect.password = *password;
  // The FTPS certificate key this user accepted for the server.
  if (target.protocol == PublishProtocol::Ftps)
    if (Status pin = LoadCertificatePin(target, connect.pinnedKey); !pin) {
      prompter_.Show(pin.message(), kCaption, MessageIcon::Error);
      return;
    }
  connect.acceptUnknownKey = [this](const std::string& what, const std::string& server, const std::string& fp) {
    const QString question = tr("The %1 of %2 is not known yet. Its fingerprint is\n%3\nIs this the server's key? "
                                "Fetch only if its provider confirms it.")
                                 .arg(QString::fromStdString(what), QString::fromStdString(server),
                                      QString::fromStdString(fp));
    return prompter_.Ask(question.toStdString(), kCaption, MessageIcon::Question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
  };
  // The book is opened only now, so a fetch given up at the password question leaves no new book
  // file behind.
  if (!book_) {
    auto book = std::make_unique<OrderBook>();
    if (Status opened = book->Open(OrderBookPath(path), true); !opened) {
      prompter_.Show(opened.message(), kCaption, MessageIcon::Error);
      return;
    }
    book_ = std::move(book);
    model_->SetBook(book_.get());
  }
  // Nothing returns between here and the line that enables the button again; a return added in
  // between would leave it off.
  fetch_->setEnabled(false);
  status_->setText(tr("Fetching orders from %1...").arg(QString::fromStdString(where)));
  std::unique_ptr<Transport> transport = makeTransport(target, connect);
  // The window repaints while the orders come in, at most every 50 ms.
  QElapsedTimer shown;
  // The first call finds no running clock and is shown. Later calls within 50 ms are skipped,
  // except when done equals total, so the final count appears. User input is held back, so no
  // click runs another handler while FetchOrders is using the book.
  const auto progress = [this, &where, &shown](int done, int total) {
    if (shown.isValid() && shown.elapsed() < 50 && done < total) return;
    shown.start();
    status_->setText(tr("Fetching orders from %1: %2 of %3 files...").arg(QString::fromStdString(where)).arg(done).arg(total));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // FetchOrders shows its own messages, so a failed fetch needs none here; only ok and the number
  // added are used below.
  const FetchResult r = FetchOrders(*transport, where, keys, *book_, prompter_, progress);
  // A certificate the user accepted now is trusted next time, as by a publish.
  if (const std::string accepted = transport->AcceptedKey(); !accepted.empty())
    if (Status pin = SaveCertificatePin(target, accepted); !pin) prompter_.Show(pin.message(), kCaption, MessageIcon::Error);
  fetch_->setEnabled(true);
  ReloadList();
  UpdateKeyGroup();
  // Written last because ReloadList puts its own text into the status line.
  if (r.ok) status_->setText(tr("%n new order(s) fetched.", "", r.added));
}

}  // namespace marlevo::ui
