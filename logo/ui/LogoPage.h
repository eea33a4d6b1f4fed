// TLogoPage: the work area of the "Main logo" page. Its controls show and
// edit the logo settings of the project; every change renders the logo anew
// and repaints the preview PaintBox1, which shows LogoImage at its true size.
// Changes of the text wait for one second without typing (Timer1).
#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/Prompter.h"
#include "project/NewShop.h"
#include "project/ShopProject.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace marlevo::ui {

class THtmlColorComboBox;
class TViewPicForm;

// The hint of the text colour box beside "Font...".
inline constexpr const char* kFontColorHint = QT_TRANSLATE_NOOP("TLogoPage", "Text color");

// The logo font as a Qt font and back: family, size in points and the
// bold, italic, underline and strike-out bits. The colour and the other
// members of the logo font stay as they are.
QFont ToQFont(const LogoFont& font);
void ApplyQFont(LogoFont& font, const QFont& qfont);
// The font the font dialog opens on: the face the logo is drawn with, at its size.
QFont DialogFont(const LogoFont& logo);

// The preview: draws the project's LogoImage 1:1 at its top-left corner.
class TLogoPaintBox : public QWidget {
  Q_OBJECT
 public:
  TLogoPaintBox(const ShopProject& project, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ShopProject& project_;
};

class TLogoPage : public QWidget {
  Q_OBJECT
 public:
  // `render` is the logo renderer (LogoReCreate); `viewer` shows the logo picture.
  TLogoPage(ShopProject& project, Prompter& prompter, LogoRenderer render, TViewPicForm& viewer,
            QWidget* parent = nullptr);

  // Shows the project's logo settings anew (after New or Open) and repaints
  // the preview; nothing is rendered.
  void Reload();

  // Renders the logo from the settings and repaints the preview.
  void LogoReCreate();
  // Handlers.
  void FontBtnClick();
  void LogoTextChange();
  void Timer1Timer();
  void OpenLogoBtnClick();
  void ShowLogoClick();

  // The open dialog of logo pictures (OpenDialog2) and the font dialog
  // (FontDialog1): the chosen file ("" when cancelled); true when a font was
  // confirmed into the argument. Tests put their own in place of the defaults.
  std::function<QString()> ChooseLogoFile;
  std::function<bool(QFont&)> ChooseFont;
  // The filter of OpenDialog2, set once when the page is made.
  QStringList OpenDialog2Filter;

  QPushButton* OpenLogoBtn;
  QPushButton* ShowLogo;
  QRadioButton* size1;
  QRadioButton* size2;
  QRadioButton* size3;
  QCheckBox* SVerhCheck;
  QSpinBox* RandEd;
  QSpinBox* RandREd;
  QCheckBox* TransCheck;
  QCheckBox* transverlCheck;
  QLineEdit* LogoText;
  QCheckBox* bordercheck;
  THtmlColorComboBox* LogoBorderColor;
  QCheckBox* shadowcheck;
  THtmlColorComboBox* LogoShadowColor;
  QPushButton* FontBtn;
  THtmlColorComboBox* LogoFontColor;  // the colour of the logo font
  THtmlColorComboBox* LogoBackColor;
  QSpinBox* StartX;
  QSpinBox* StartY;
  QScrollArea* ScrollBox1;
  TLogoPaintBox* PaintBox1;
  QTimer* Timer1;

 private:
  // Takes every control's value into the project.
  void StoreSettings();
  // A click or change of a setting: store it, render, repaint.
  void SettingChanged();

  ShopProject& project_;
  Prompter& prompter_;
  LogoRenderer render_;
  TViewPicForm& viewer_;
  bool filling_ = false;  // Reload is setting the controls
};

}  // namespace marlevo::ui
