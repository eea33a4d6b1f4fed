// THtmlColorComboBox: a drop-down list of sixteen named colours plus a
// "More..." slot that opens the colour dialog. It keeps the colour as a
// colour value (ColorValue, 0x00BBGGRR) and as an HTML text (HTMLcolor) and
// keeps both, and the selected entry, in step. Each entry is drawn as a
// framed swatch and the colour's name in the chosen language.
#pragma once

#include <QColorDialog>
#include <QComboBox>
#include <QPointer>
#include <QString>

#include "project/Colours.h"

namespace marlevo::ui {

enum class TCLanguage { lgEnglish, lgDeutsch, lgFrensh };

class THtmlColorComboBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kEntryCount = 17;
  static constexpr int kCustomEntry = 16;

  explicit THtmlColorComboBox(QWidget* parent = nullptr);

  // The language new boxes start with (English unless the window speaks another).
  static void setDefaultLanguage(TCLanguage language) { defaultLanguage_ = language; }

  TCLanguage Language() const { return language_; }
  void setLanguage(TCLanguage language);
  // The HTML text as stored: upper-cased, "#000000" by default.
  const std::string& HTMLcolor() const { return html_; }
  // Derives the value from the text (an unreadable text is ignored); does not emit OnChange.
  void setHTMLcolor(const std::string& text);
  ColourValue ColorValue() const { return value_; }
  // Selects the entry of the value and writes its HTML text; does not emit OnChange.
  void setColorValue(ColourValue value);

  // The identifier an entry stores as its item text: the colour's name, or
  // "$" and the eight hexadecimal digits 00BBGGRR for an unnamed colour.
  static QString ColorIdentifier(ColourValue value);
  // The name shown for an entry in a language.
  static QString EntryName(int entry, TCLanguage language);
  // The colour of an entry (entry 16 is the current ColorValue).
  ColourValue EntryColour(int entry) const;
  // The item text (identifier) of an entry.
  QString EntryItemText(int entry) const;

  // The colour dialog while it is open, else null.
  QPointer<QColorDialog> ColorDlg;

 signals:
  // The user picked an entry (also when the colour dialog was cancelled),
  // after ColorValue was updated.
  void OnChange();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FillList();
  void EntryPicked(int index);

  static inline TCLanguage defaultLanguage_ = TCLanguage::lgEnglish;
  TCLanguage language_ = defaultLanguage_;
  std::string html_ = "#000000";
  ColourValue value_ = 0;
};

}  // namespace marlevo::ui
