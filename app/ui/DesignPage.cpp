// The Design page of the main window: page texts, colours, currency and shop language.
#include "app/ui/MainForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/ui/PageParts.h"
#include "project/ui/HtmlColorComboBox.h"

namespace marlevo::ui {

// Lays out one grid on the given work area and ties its controls to the project. Each control is
// created, named, bound to a ShopProject member or extension key, and placed with its label. The
// four text edits fill the top rows; below a gap, the colour boxes stand to the left of the
// currency and shop language. The object names matter beyond this layout, because the tab order at
// the end finds most of the controls again by name.
void TMainForm::BuildDesignPage(QWidget* area) {
  auto* g = new QGridLayout(area);
  g->setContentsMargins(4, 4, 4, 4);
  g->setVerticalSpacing(4);
  int row = 0;
  // QT_TR_NOOP only marks the label for translation; tr(label) in the loop looks it up, so a new
  // row needs both.
  for (auto [label, name, member] : std::initializer_list<LabelledMember<std::string>>{
           {QT_TR_NOOP("Page title:"), "CaptionEd", &ShopProject::CaptionEd},
           {QT_TR_NOOP("Main caption:"), "SloganEd", &ShopProject::SloganEd},
           {QT_TR_NOOP("Description:"), "DescEd", &ShopProject::DescEd},
           {QT_TR_NOOP("Keywords"), "KeyEd", &ShopProject::KeyEd}}) {
    auto* edit = BindText(Named(new QLineEdit(area), name), member);
    g->addWidget(Label(tr(label), area, edit), row, 0);
    g->addWidget(edit, row, 1, 1, 3);
    ++row;
  }
  // The edits used rows 0 to 3, so the gap takes row 4 and row++ leaves 5 for both columns below.
  g->addItem(new QSpacerItem(1, 12), row++, 0);
  auto* colours = new QVBoxLayout;
  colours->setSpacing(2);
  for (auto [label, name, member] : std::initializer_list<LabelledMember<ColourSetting>>{
           {QT_TR_NOOP("Background color browser window:"), "WindowColorBox", &ShopProject::WindowColor},
           {QT_TR_NOOP("Background color menu:"), "MenuColorBox", &ShopProject::MenuColor},
           {QT_TR_NOOP("Background color left frame:"), "LeftFrameColorBox", &ShopProject::LeftFrameColor},
           {QT_TR_NOOP("Border color:"), "BorderColorBox", &ShopProject::BorderColor},
           {QT_TR_NOOP("Background color content:"), "ContentColorBox", &ShopProject::ContentColor}}) {
    auto* box = Named(new THtmlColorComboBox(area), name);
    box->setFixedWidth(201);
    BindColour(box, member);
    colours->addWidget(Label(tr(label), area, box));
    colours->addWidget(box);
    // Added to the spacing of 2, this keeps a label closer to its own box than to the one above.
    colours->addSpacing(6);
  }
  colours->addStretch(1);
  g->addLayout(colours, row, 0, 1, 2);
  auto* currency = new QVBoxLayout;
  currency->setSpacing(2);
  auto* waehr = BindText(Named(new QLineEdit(area), "WaehrED"), &ShopProject::WaehrED);
  waehr->setFixedWidth(121);
  currency->addWidget(Label(tr("Currency:"), area, waehr));
  currency->addWidget(waehr);
  // The language of every word the shop shows its visitors; each language
  // is named in itself, as a visitor of that language looks for it.
  auto* language = Named(new QComboBox(area), "ShopLanguageBox");
  // The first item also stands for a stored value that is not in the list, so the order matters.
  language->addItem("English", "en");
  language->addItem("Deutsch", "de");
  language->setFixedWidth(121);
  BindExtensionCombo(language, extkey::ShopLanguage);
  currency->addSpacing(6);
  currency->addWidget(Label(tr("Shop language:"), area, language));
  currency->addWidget(language);
  currency->addStretch(1);
  g->addLayout(currency, row, 2);
  // Spare width goes to column 3, which only the text edits span, so they widen with the window.
  g->setColumnStretch(3, 1);
  g->setRowStretch(row, 1);
  // Tab order: the four edits, the five colours, the currency.
  QWidget* order[] = {area->findChild<QWidget*>("CaptionEd"), area->findChild<QWidget*>("SloganEd"),
                      area->findChild<QWidget*>("DescEd"),    area->findChild<QWidget*>("KeyEd"),
                      area->findChild<QWidget*>("WindowColorBox"), area->findChild<QWidget*>("MenuColorBox"),
                      area->findChild<QWidget*>("LeftFrameColorBox"), area->findChild<QWidget*>("BorderColorBox"),
                      area->findChild<QWidget*>("ContentColorBox"), waehr, language};
  // Links neighbours pairwise, so a control renamed above must be renamed in the array too, or
  // findChild returns null and the chain breaks there.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace marlevo::ui
