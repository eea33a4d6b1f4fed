// The installer's two windows: the main window, one page with the folders
// and the two choices, and the progress window that names each file while
// the installation copies it. Both keep fixed pixel positions, centred on
// the desktop by the installer's own formulas.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <functional>

#include "installer/Installation.h"
#include "installer/InstallList.h"
#include "platform/Prompter.h"

namespace marlevo::installer::ui {

// Client area of both windows: 520 x 360 less a thin frame and the caption.
inline constexpr int kClientWidth = 514;
inline constexpr int kClientHeight = 333;

// Top-left corners on a desktop: the main window uses 512 in the horizontal
// formula, the progress window 520; halves truncate toward zero, unclamped.
QPoint MainWindowPosition(const QRect& desktop);
QPoint ProgressWindowPosition(const QRect& desktop);

// The two fonts: bold with a cell 18 pixels high, normal at 8 points, of
// the family fontconfig gives for "MS Sans Serif".
QFont InstallerFont(bool bold);

// The program's icon, drawn here: a box with an arrow going into it.
QIcon ProgramIcon();

class TBriskoWindow : public QWidget {
  Q_OBJECT
 public:
  // The destination field starts with defaults.destinationFolder; Cancel asks `prompter`.
  TBriskoWindow(const InstallList& list, const InstallChoices& defaults, Prompter& prompter,
                QWidget* parent = nullptr);

  // The folder dialog; an empty result is a cancelled dialog. Replaceable for tests.
  std::function<QString(QWidget* owner)> chooseFolder;

  // The choices as the controls hold them now.
  InstallChoices Choices() const;

 signals:
  // "Next >" was pressed.
  void nextPressed();
  // The user asked to quit: Cancel answered Yes, or the window was closed.
  void quitRequested();

 public slots:
  void BrowseBtnClick();
  void NextBtnClick();
  void CancelBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  InstallChoices defaults_;
  QString folderName_;
  Prompter& prompter_;
  bool quitting_ = false;
  QLabel* welcome_;
  QLineEdit* sourceEdit_;
  QLineEdit* destinationEdit_;
  QCheckBox* desktopCheck_;
  QCheckBox* startCheck_;
};

class TProgressWindow : public QWidget, public InstallProgress {
  Q_OBJECT
 public:
  explicit TProgressWindow(QWidget* parent = nullptr);
  void Show() override;
  void SetStatusText(const std::string& text) override;
  void SetBusy(bool busy) override;
  void Close() override;
  QString statusText() const;

 private:
  QLabel* status_;
  bool busy_ = false;
};

// The desktop rectangle the windows centre on.
QRect DesktopRect();

}  // namespace marlevo::installer::ui
