#include "app/ui/RunWindow.h"

#include <QApplication>

#include "app/Version.h"
#include "app/ui/MainForm.h"
#include "project/ui/HtmlColorComboBox.h"
#include "platform/ui/Translations.h"

namespace marlevo::ui {

void NameTheApplication() {
  // The program's title is "Marlevo 1.5"; it is not set as Qt's display
  // name, which the window system would append to every window title.
  QApplication::setApplicationName(kProgramName);
  QApplication::setOrganizationName(kMakerName);
  QApplication::setApplicationVersion(kVersionText);
  QApplication::setDesktopFileName("marlevo");
}

int RunWindow(int argc, char** argv, const cli::Options& options) {
  QApplication app(argc, argv);
  NameTheApplication();
  if (std::string(InstallTranslations("marlevo")) == "de") THtmlColorComboBox::setDefaultLanguage(TCLanguage::lgDeutsch);
  // The main window makes its dialogs once; the first argument is opened
  // when it is first shown.
  TMainForm window(CurrentProgramPaths(options.templates), DefaultMainFormServices(), options.project);
  window.show();
  return app.exec();
}

}  // namespace marlevo::ui
