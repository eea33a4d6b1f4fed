/*
 * Fills an editable combo box with the current project's payment option names each time it opens,
 * holding signals back so that listeners notice no change of text.
 */
#include "generator/ui/PaymentOptionBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "project/ShopProject.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

PaymentOptionBox::PaymentOptionBox(std::function<const ShopProject&()> project, QWidget* parent)
    : QComboBox(parent), project_(std::move(project)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void PaymentOptionBox::Refill() {
  const QString text = currentText();
  // Refilling changes the text on its way; the setting keeps what it was.
  const QSignalBlocker block(lineEdit());
  const QSignalBlocker blockBox(this);
  clear();
  for (const OptionEntry& o : project_().orderpay) addItem(ToQ(o.Name));
  // A name that is not listed gives index -1, which clears the field; setEditText then restores
  // it.
  setCurrentIndex(findText(text));
  setEditText(text);
}

void PaymentOptionBox::showPopup() {
  Refill();
  QComboBox::showPopup();
}

}  // namespace marlevo::ui
