/*
 * Builds the modal edit dialogs and the controls they share: a spin box that reads its text with
 * ReadMoney instead of Qt's own parser, a two-column list, and labelled fields above OK and
 * Cancel. Model text passes through ToQ on its way into a widget and through FromQ on its way out.
 * TPropertiesForm hands its vector to AddProperty, EditProperty and DeleteProperty and redraws the
 * list when they return true. A row number in the list is a position in that vector, so both must
 * keep the same order.
 */
#include "project/ui/OptionForms.h"

#include <QCoreApplication>

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cfloat>

#include "platform/ui/QtServices.h"
#include "project/MoneyText.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent, bool money) : QDoubleSpinBox(parent), money_(money) {
  // The decimals also round what setValue stores, not just what is shown: a money field given
  // 4.999 holds 5.00.
  setDecimals(money ? 2 : 12);
  setRange(-1e15, 1e15);
  setSingleStep(1);
  setAccelerated(true);
}

// FormatCost takes the separator as a single char, so a locale whose decimal point is longer or
// not ASCII falls back to '.'. This asks the widget's own locale, not the default one that
// DecimalSeparator() reads.
char TFloatSpinEdit::Mark() const {
  const QString point = locale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

QString TFloatSpinEdit::textFromValue(double value) const {
  if (money_) return QString::fromStdString(FormatCost(value, Mark()));
  // Fifteen significant digits are what a double holds reliably, and 'g' drops trailing zeros, so
  // 4.5 does not show the twelve decimals set above.
  return locale().toString(value, 'g', 15);
}

double TFloatSpinEdit::valueFromText(const QString& text) const {
  // Starting from the current value gives that value back when ReadMoney refuses the text and
  // leaves v alone.
  double v = value();
  ReadMoney(FromQ(text.trimmed()), v);
  return v;
}

// Parses the text itself, so the range is not applied here; Refusal checks it.
double TFloatSpinEdit::TypedValue() const { return valueFromText(cleanText()); }

QValidator::State TFloatSpinEdit::validate(QString& input, int&) const {
  double v = 0;
  // These are the same two tests as in Refusal. Keep them in step, or a text could be acceptable
  // here and still be refused when the field is left.
  if (ReadMoney(FromQ(input.trimmed()), v).ok() && v >= minimum() && v <= maximum()) return QValidator::Acceptable;
  // Anything else may be typed: it is refused with its reason when the
  // field is left, rather than keys being swallowed without a word.
  return QValidator::Intermediate;
}

void TFloatSpinEdit::fixup(QString&) const {}

QString TFloatSpinEdit::Refusal() const {
  const QString typed = cleanText().trimmed();
  double v = 0;
  const Status read = ReadMoney(FromQ(typed), v);
  if (!read.ok()) {
    const QString why = QString::fromStdString(read.message());
    // The ambiguous case is recognised by the English wording of ReadMoney's message. If that
    // wording changes, a text such as "1.234" gets the general message below instead.
    if (why.contains(QLatin1String(" is ambiguous")))
      return tr("\"%1\" is ambiguous: it may be a whole number or one with decimals. Write the amount with two decimals.")
          .arg(typed);
    return tr("\"%1\" is not an amount. Type digits with a decimal comma or point, such as 4,90 or 4.90.").arg(typed);
  }
  if (v < minimum() || v > maximum())
    return tr("\"%1\" is outside the range from %2 to %3.").arg(typed, textFromValue(minimum()), textFromValue(maximum()));
  return {};
}

bool TFloatSpinEdit::TypedOk(Prompter& prompter) {
  const QString why = Refusal();
  if (why.isEmpty()) return true;
  // Clicking OK may already have taken the focus from the field and put up the tooltip with the
  // same reason; it must not linger beside the message box.
  QToolTip::hideText();
  prompter.Show(why.toStdString(), "Error", MessageIcon::Error);
  setFocus(Qt::OtherFocusReason);
  // With the whole text selected, the next key typed replaces the refused amount.
  selectAll();
  return false;
}

void TFloatSpinEdit::focusOutEvent(QFocusEvent* event) {
  const QString why = Refusal();
  if (why.isEmpty()) {
    QToolTip::hideText();
    QDoubleSpinBox::focusOutEvent(event);
    return;
  }
  // The spin box would put its last value back in silence: the text stays
  // as typed, and the reason is shown at the field.
  lineEdit()->event(event);
  // Calls QWidget's handler and skips the spin box's, so editingFinished is not emitted for a
  // refused text.
  QWidget::focusOutEvent(event);
  QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent* event) {
  // Enter on a refused text goes to the dialog (whose OK refuses it) without
  // the spin box putting its last value back first.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Refusal().isEmpty()) {
    // A key event counts as handled unless it is ignored; without this call Enter would stop here
    // and the dialog's default button would not see it.
    event->ignore();
    return;
  }
  QDoubleSpinBox::keyPressEvent(event);
}

QTreeWidget* NewOptionListView(const QString& objectName, const QString& first, const QString& second,
                               QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(objectName);
  list->setColumnCount(2);
  list->setHeaderLabels({first, second});
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  // A stretched last section would override the width set for the second column below.
  list->header()->setStretchLastSection(false);
  list->header()->resizeSection(0, 200);
  list->header()->resizeSection(1, 200);
  // The selection stays visible when the list loses the focus.
  QPalette pal = list->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  list->setPalette(pal);
  return list;
}

// Every row is a top-level item and the list allows one selection, so the first selected item
// gives the row. It asks for the selection, not the current item, which can exist without being
// selected.
int SelectedRow(QTreeWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}

void FillOptionListView(QTreeWidget* list, const std::vector<std::pair<std::string, std::string>>& rows) {
  // Must be read before clear(), which deletes the items and the selection with them.
  const int selected = SelectedRow(list);
  list->clear();
  // Each item appends itself to the list given as its parent and is owned by it, so no pointer is
  // kept.
  for (const auto& [a, b] : rows) new QTreeWidgetItem(list, {ToQ(a), ToQ(b)});
  // The selection returns by position, not by content. With row 1 of three selected and removed,
  // the row that moves up is selected; with row 2 removed, 2 < 2 fails and nothing is selected.
  if (selected >= 0 && selected < list->topLevelItemCount()) {
    list->topLevelItem(selected)->setSelected(true);
    list->setCurrentItem(list->topLevelItem(selected));
  }
}

namespace {

// The program's own glyph when its pictures are loaded, else the style's.
QPushButton* StandardButton(QWidget* parent, const QString& name, const QString& caption, QStyle::StandardPixmap icon,
                            const char* glyph = nullptr) {
  // For "btn_add" the path is ":/marlevo/btn_add.png". The leading colon names a Qt resource, so
  // exists() is false when the pictures are not built in.
  const QString own = glyph ? QStringLiteral(":/marlevo/%1.png").arg(QLatin1String(glyph)) : QString();
  auto* b = new QPushButton(!own.isEmpty() && QFile::exists(own) ? QIcon(own) : parent->style()->standardIcon(icon),
                            caption, parent);
  b->setObjectName(name);
  return b;
}

// A field under its label, added to `layout`.
template <typename W>
W* LabelledField(QDialog* dialog, QVBoxLayout* layout, const QString& label, const char* name, W* field) {
  auto* l = new QLabel(label, dialog);
  field->setObjectName(name);
  l->setBuddy(field);
  layout->addWidget(l);
  layout->addWidget(field);
  return field;
}

// The OK and Cancel buttons at the bottom right of a small edit dialog.
void AddOkCancel(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
  auto* buttons = new QHBoxLayout;
  // A free function has no tr(), so the captions name the context TVersandForm; both dialogs that
  // use this helper share those translations.
  ok = StandardButton(dialog, "BitBtn1", QCoreApplication::translate("TVersandForm", "OK"), QStyle::SP_DialogOkButton);
  cancel = StandardButton(dialog, "BitBtn2", QCoreApplication::translate("TVersandForm", "Cancel"), QStyle::SP_DialogCancelButton);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // accept and reject both end in the dialog's virtual done(), which is where TVersandForm checks
  // the cost.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

TVersandForm::TVersandForm(QWidget* parent) : QDialog(parent) {
  setObjectName("VersandForm");
  setWindowTitle(tr("Edit shipping or payment option"));
  auto* layout = new QVBoxLayout(this);
  Edit1 = LabelledField(this, layout, tr("Shipping/Payment option"), "Edit1", new QLineEdit(this));
  Edit1->setMinimumWidth(280);
  RxSpinEdit1 =
      LabelledField(this, layout, tr("Shipping costs/payment costs:"), "RxSpinEdit1", new TFloatSpinEdit(this, true));
  AddOkCancel(this, layout, BitBtn1, BitBtn2);
  // Wide enough for its title beside the title bar's buttons.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);
  // Only the name switches the button; the cost is checked on closing. Setting a text equal to the
  // present one sends no textChanged and leaves the button as it was, which SetOkEnabled can
  // settle.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { BitBtn1->setEnabled(!t.isEmpty()); });
}

void TVersandForm::SetName(const std::string& name) { Edit1->setText(ToQ(name)); }
std::string TVersandForm::Name() const { return FromQ(Edit1->text()); }
void TVersandForm::SetCost(double cost) { RxSpinEdit1->setValue(cost); }
double TVersandForm::Cost() const {
  // A value still being typed counts as it stands.
  return RxSpinEdit1->TypedValue();
}
void TVersandForm::SetOkEnabled(bool enabled) { BitBtn1->setEnabled(enabled); }
bool TVersandForm::Run() { return exec() == QDialog::Accepted; }

// OK, Enter, Cancel and Escape all come through here. Returning without QDialog::done keeps the
// modal loop running, so the dialog stays open; a cancel skips the check and can always leave.
void TVersandForm::done(int result) {
  QtPrompter prompter(this);
  if (result == QDialog::Accepted && !RxSpinEdit1->TypedOk(prompter)) return;
  QDialog::done(result);
}

void TVersandForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Edit1->setFocus();
}

TPropEdForm::TPropEdForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PropEdForm");
  setWindowTitle(tr("Add/edit property"));
  auto* layout = new QVBoxLayout(this);
  Edit1 = LabelledField(this, layout, tr("Name of property (size, color...)"), "Edit1", new QLineEdit(this));
  Edit1->setMinimumWidth(320);
  Edit2 = LabelledField(this, layout, tr("Possible values, seperated by commas (red, green, blue)"), "Edit2",
                        new QLineEdit(this));
  AddOkCancel(this, layout, BitBtn1, BitBtn2);
  // Nothing has been typed yet, so FieldsChanged has not run to decide this.
  BitBtn1->setEnabled(false);
  connect(Edit1, &QLineEdit::textChanged, this, &TPropEdForm::FieldsChanged);
  connect(Edit2, &QLineEdit::textChanged, this, &TPropEdForm::FieldsChanged);
}

void TPropEdForm::FieldsChanged() {
  BitBtn1->setEnabled(PropertyOkAllowed(FromQ(Edit1->text()), FromQ(Edit2->text())));
}

// Each setText that changes a field runs FieldsChanged. The first may judge the new name with the
// old values, but the second then judges both new texts.
void TPropEdForm::SetFields(const std::string& name, const std::string& values) {
  Edit1->setText(ToQ(name));
  Edit2->setText(ToQ(values));
}
std::string TPropEdForm::Name() const { return FromQ(Edit1->text()); }
std::string TPropEdForm::Values() const { return FromQ(Edit2->text()); }
void TPropEdForm::SetOkEnabled(bool enabled) { BitBtn1->setEnabled(enabled); }
bool TPropEdForm::Run() {
  // The dialog is still hidden here; Qt remembers the focus request and grants it when exec shows
  // the window.
  Edit1->setFocus();
  return exec() == QDialog::Accepted;
}

// The editor is dereferenced by the Add and Edit handlers, so it must not be null, and both it and
// the prompter must outlive this dialog.
TPropertiesForm::TPropertiesForm(TPropEdForm* editor, Prompter& prompter, QWidget* parent)
    : QDialog(parent), editor_(editor), prompter_(prompter) {
  setObjectName("PropertiesForm");
  setWindowTitle(tr("Product properties"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  AddShipBtn = StandardButton(this, "AddShipBtn", tr("Add property"), QStyle::SP_FileDialogNewFolder, "btn_add");
  EditShipBtn = StandardButton(this, "EditShipBtn", tr("Edit"), QStyle::SP_FileDialogDetailedView, "btn_edit");
  DelShipBtn = StandardButton(this, "DelShipBtn", tr("Delete"), QStyle::SP_TrashIcon, "btn_delete");
  row->addWidget(AddShipBtn);
  row->addWidget(EditShipBtn);
  row->addWidget(DelShipBtn);
  row->addStretch();
  layout->addLayout(row);
  ordership = NewOptionListView("ordership", tr("Product property"), tr("Possible values"), this);
  layout->addWidget(ordership);
  auto* bottom = new QHBoxLayout;
  OkBtn = StandardButton(this, "OkBtn", tr("OK"), QStyle::SP_DialogOkButton);
  CancelBtn = StandardButton(this, "CancelBtn", tr("&Cancel"), QStyle::SP_DialogCancelButton);
  bottom->addStretch();
  bottom->addWidget(OkBtn);
  bottom->addWidget(CancelBtn);
  layout->addLayout(bottom);
  resize(460, 300);
  connect(AddShipBtn, &QPushButton::clicked, this, &TPropertiesForm::AddShipBtnClick);
  connect(EditShipBtn, &QPushButton::clicked, this, &TPropertiesForm::EditShipBtnClick);
  connect(DelShipBtn, &QPushButton::clicked, this, &TPropertiesForm::DelShipBtnClick);
  // The item and column are dropped: the double click has already selected its row, which
  // EditShipBtnClick looks up.
  connect(ordership, &QTreeWidget::itemDoubleClicked, this, &TPropertiesForm::EditShipBtnClick);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPropertiesForm::SetProperties(std::vector<ProductProperty> properties) {
  properties_ = std::move(properties);
  // Clearing first drops the selection; otherwise Refresh would carry the row selected for the
  // previous list over to the new one.
  ordership->clear();
  Refresh();
}

void TPropertiesForm::Refresh() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& p : properties_) rows.emplace_back(p.Name, p.Values);
  FillOptionListView(ordership, rows);
}

void TPropertiesForm::AddShipBtnClick() {
  if (AddProperty(properties_, *editor_)) Refresh();
}

void TPropertiesForm::EditShipBtnClick() {
  // With no row selected the index passed on is -1.
  if (EditProperty(properties_, SelectedRow(ordership), *editor_)) Refresh();
}

void TPropertiesForm::DelShipBtnClick() {
  if (DeleteProperty(properties_, SelectedRow(ordership), prompter_)) Refresh();
}

}  // namespace marlevo::ui
