// TAboutBox: the "Info" box with the program's picture, the maker's texts
// and the current year, made for one showing.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;

namespace marlevo::ui {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // `openWebSite` runs when the web button is pressed.
  TAboutBox(QWidget* parent, std::function<void()> openWebSite);

  // The copyright line with "XXXX" replaced by the year of the clock now.
  QLabel* CopyrightLabel() const { return copyright_; }

  // Replaces the first "XXXX" of `text` by `year` in four digits.
  static QString WithYear(QString text, int year);

 private:
  QLabel* copyright_ = nullptr;
};

}  // namespace marlevo::ui
