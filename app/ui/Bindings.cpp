// The two-way bindings of the main window: each control shows its project
// member when the project is shown, and writes it back when the user edits it.
#include "app/ui/MainForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "app/ui/PageParts.h"
#include "project/ui/HtmlColorComboBox.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

// Sets up both directions: the signal handler carries edits into the project, and the function
// added to showers_ carries the project's value into the control. Both look up project_ each time
// they run instead of keeping a reference to one project.
QLineEdit* TMainForm::BindText(QLineEdit* edit, std::string ShopProject::*member) {
  // Typing and texts set by the program (a folder picker) both count.
  connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& t) {
    // setText sends textChanged too. Without this test, merely showing a project would write its
    // texts back and mark it modified.
    if (showing_) return;
    (*project_).*member = FromQ(t);
    project_->MarkModified();
  });
  showers_.push_back([this, edit, member] { edit->setText(ToQ((*project_).*member)); });
  return edit;
}

// The signal carries no text, so the handler reads the memo itself. MemoFromQ and MemoToQ must
// stay a pair, or a text would change between showing and editing.
QPlainTextEdit* TMainForm::BindMemo(QPlainTextEdit* memo, std::string ShopProject::*member) {
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, member] {
    if (showing_) return;
    (*project_).*member = MemoFromQ(memo->toPlainText());
    project_->MarkModified();
  });
  showers_.push_back([this, memo, member] { memo->setPlainText(MemoToQ((*project_).*member)); });
  return memo;
}

void TMainForm::BindCheck(QAbstractButton* box, bool ShopProject::*member) {
  connect(box, &QAbstractButton::toggled, this, [this, member](bool on) {
    if (showing_) return;
    (*project_).*member = on;
    project_->MarkModified();
  });
  showers_.push_back([this, box, member] { box->setChecked((*project_).*member); });
}

// Like BindCheck, but the value lives in the project's Extensions under `key` instead of in a
// member.
void TMainForm::BindExtensionCheck(QAbstractButton* box, ExtKey key) {
  connect(box, &QAbstractButton::toggled, this, [this, key](bool on) {
    if (showing_) return;
    project_->Extensions.SetBool(key, on);
    project_->MarkModified();
  });
  showers_.push_back([this, box, key] { box->setChecked(project_->Extensions.GetBool(key)); });
}

QLineEdit* TMainForm::BindExtensionText(QLineEdit* edit, ExtKey key) {
  connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& t) {
    if (showing_) return;
    project_->Extensions.Set(key, FromQ(t));
    project_->MarkModified();
  });
  showers_.push_back([this, edit, key] { edit->setText(ToQ(project_->Extensions.Get(key))); });
  return edit;
}

QComboBox* TMainForm::BindExtensionCombo(QComboBox* box, ExtKey key) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, box, key](int i) {
    // The index is -1 when the box has no current item, and then there is no data to store.
    if (showing_ || i < 0) return;
    // The item's data is stored, not its caption, so the saved value does not depend on the
    // language shown.
    project_->Extensions.Set(key, FromQ(box->itemData(i).toString()));
    project_->MarkModified();
  });
  showers_.push_back([this, box, key] {
    // A stored value that is not in the list shows the first entry. While showing_ is set the
    // project keeps its own value, until the user picks another.
    const int i = box->findData(ToQ(project_->Extensions.Get(key)));
    box->setCurrentIndex(i < 0 ? 0 : i);
  });
  return box;
}

void TMainForm::BindSpin(QSpinBox* spin, int32_t ShopProject::*member) {
  connect(spin, &QSpinBox::valueChanged, this, [this, member](int v) {
    if (showing_) return;
    (*project_).*member = v;
    project_->MarkModified();
  });
  // setValue clamps to the spin box's range. With a range of 1 to 10000 a stored 0 shows as 1, and
  // the project keeps 0 until an edit.
  showers_.push_back([this, spin, member] { spin->setValue((*project_).*member); });
}

void TMainForm::BindColour(THtmlColorComboBox* box, ColourSetting ShopProject::*member) {
  // The colour's value and its HTML text are stored and shown together, so that the two halves of
  // a ColourSetting stay in step.
  connect(box, &THtmlColorComboBox::OnChange, this, [this, box, member] {
    if (showing_) return;
    ((*project_).*member) = ColourSetting{box->ColorValue(), box->HTMLcolor()};
    project_->MarkModified();
  });
  showers_.push_back([this, box, member] {
    box->setColorValue(((*project_).*member).value);
    box->setHTMLcolor(((*project_).*member).html);
  });
}

}  // namespace marlevo::ui
