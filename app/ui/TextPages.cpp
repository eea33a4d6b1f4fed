// The text pages of the main window: welcome, contact and trading conditions.
#include "app/ui/MainForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/PageParts.h"

namespace marlevo::ui {

// Builds the welcome, contact and trading conditions pages, each laid out inside the area widget
// the caller hands in. The editors become children of that area, so Qt deletes them along with it.
// BindText, BindMemo and BindCheck tie them to the project through pointers to ShopProject
// members, so a page names the member and not one project's value.
void TMainForm::BuildWelcomePage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo1"), &ShopProject::Memo1);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  v->addWidget(memo);
}

void TMainForm::BuildContactPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* g = new QGridLayout;
  g->setVerticalSpacing(3);
  struct Field {
    const char* label;
    const char* name;
    std::string ShopProject::*member;
    int row, column;
  } fields[] = {
      {QT_TR_NOOP("eMail:"), "mailed", &ShopProject::mailed, 0, 0},
      {QT_TR_NOOP("Website:"), "webed", &ShopProject::webed, 1, 0},
      {QT_TR_NOOP("Phone:"), "teled", &ShopProject::teled, 2, 0},
      {QT_TR_NOOP("Fax:"), "faxed", &ShopProject::faxed, 3, 0},
      {QT_TR_NOOP("Company:"), "comped", &ShopProject::comped, 0, 2},
      {QT_TR_NOOP("Street:"), "stred", &ShopProject::stred, 1, 2},
      {QT_TR_NOOP("ZIP/City:"), "plzorted", &ShopProject::plzorted, 2, 2},
  };
  // The table's column holds the label and the next one the editor: "Company:" with column 2 fills
  // grid columns 2 and 3. The editor is made first because Label takes it as an argument.
  for (const Field& f : fields) {
    auto* edit = BindText(Named(new QLineEdit(area), f.name), f.member);
    g->addWidget(Label(tr(f.label), area, edit), f.row, f.column);
    g->addWidget(edit, f.row, f.column + 1);
  }
  g->setColumnStretch(1, 3);
  g->setColumnStretch(3, 4);
  g->setColumnMinimumWidth(2, 60);
  v->addLayout(g);
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo2"), &ShopProject::Memo2);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  v->addWidget(memo, 1);
}

void TMainForm::BuildConditionsPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* h = new QHBoxLayout;
  auto* no = Named(new QRadioButton(tr("Don't use General trading conditions - the law counts"), area), "NoAGBSCheck");
  auto* use = Named(new QRadioButton(tr("Use own conditions"), area), "UseAGBSCheck");
  auto* group = new QButtonGroup(area);
  group->addButton(no);
  group->addButton(use);
  h->addWidget(no);
  h->addWidget(use);
  h->addStretch(1);
  v->addLayout(h);
  BindCheck(use, &ShopProject::UseAGBSCheck);
  // The first button has no member of its own and shows the opposite of UseAGBSCheck. The callback
  // reads project_ when it runs, not when the page is built.
  showers_.push_back([this, no] { no->setChecked(!project_->UseAGBSCheck); });
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo3"), &ShopProject::Memo3);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  v->addWidget(memo, 1);
}

}  // namespace marlevo::ui
