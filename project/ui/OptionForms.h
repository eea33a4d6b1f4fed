// The small dialogs of the name-and-value lists: TVersandForm edits one
// shipping kind or payment option, TPropEdForm one product property, and
// TPropertiesForm shows a product's properties as a working copy.
#pragma once

#include <QDialog>
#include <QDoubleSpinBox>
#include <QTreeWidget>
#include <vector>

#include "platform/Prompter.h"
#include "project/OptionLists.h"

class QLineEdit;
class QPushButton;

namespace marlevo::ui {

// A floating-point spin edit without limits that shows its value in the
// locale's notation with no more decimals than it needs ("5", "4,5"), or,
// for an amount of money, with two ("5,00", "14,50"). What is typed is read
// by the project's one rule for amounts (project/MoneyText.h), in every
// locale: "4.90" and "4,90" are 4.9, "1.234,50" and "1,234.50" 1234.5. A
// text that is no amount, or an ambiguous one, stays as typed when the
// field loses the focus, with the reason beside it, and is never turned
// into another amount; the dialog's OK refuses it (TypedOk).
class TFloatSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit TFloatSpinEdit(QWidget* parent = nullptr, bool money = false);
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  // Leaves a refused text as it is: the spin box's own fixup drops the
  // locale's group separator, which turns "1.234" into 1234 in German.
  void fixup(QString& input) const override;
  // The number being typed, or value() while the text is none.
  double TypedValue() const;
  // Why the typed text is no amount, in the window's language; "" when it is one.
  QString Refusal() const;
  // For a dialog's OK: true when the typed text is an amount; otherwise shows
  // the reason in a message box, puts the focus on the field and returns false.
  bool TypedOk(Prompter& prompter);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  char Mark() const;
  bool money_;
};

// A two-column list view in report style: whole rows selected, selection
// kept visible without the focus.
QTreeWidget* NewOptionListView(const QString& objectName, const QString& first, const QString& second,
                               QWidget* parent);
// The selected row of such a list, or -1.
int SelectedRow(QTreeWidget* list);
// Fills such a list with rows of two texts (Windows-1252), keeping the selected row when it still exists.
void FillOptionListView(QTreeWidget* list, const std::vector<std::pair<std::string, std::string>>& rows);

class TVersandForm : public QDialog, public OptionDialog {
  Q_OBJECT
 public:
  explicit TVersandForm(QWidget* parent = nullptr);

  void SetName(const std::string& name) override;
  std::string Name() const override;
  void SetCost(double cost) override;
  double Cost() const override;
  void SetOkEnabled(bool enabled) override;
  bool Run() override;

  QLineEdit* Edit1;
  TFloatSpinEdit* RxSpinEdit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 protected:
  void showEvent(QShowEvent* event) override;
  // OK with a cost that is no amount stays open, with the reason.
  void done(int result) override;
};

class TPropEdForm : public QDialog, public PropertyDialog {
  Q_OBJECT
 public:
  explicit TPropEdForm(QWidget* parent = nullptr);

  void SetFields(const std::string& name, const std::string& values) override;
  std::string Name() const override;
  std::string Values() const override;
  void SetOkEnabled(bool enabled) override;
  bool Run() override;

  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

 private:
  void FieldsChanged();
};

class TPropertiesForm : public QDialog {
  Q_OBJECT
 public:
  TPropertiesForm(TPropEdForm* editor, Prompter& prompter, QWidget* parent = nullptr);

  // The working copy the product dialog fills and takes back.
  void SetProperties(std::vector<ProductProperty> properties);
  const std::vector<ProductProperty>& Properties() const { return properties_; }

  void AddShipBtnClick();
  void EditShipBtnClick();
  void DelShipBtnClick();

  QTreeWidget* ordership;
  QPushButton* AddShipBtn;
  QPushButton* EditShipBtn;
  QPushButton* DelShipBtn;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 private:
  void Refresh();

  TPropEdForm* editor_;
  Prompter& prompter_;
  std::vector<ProductProperty> properties_;
};

}  // namespace marlevo::ui
