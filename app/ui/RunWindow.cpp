#include "app/ui/RunWindow.h"

#include <QApplication>
#include <QMainWindow>

#include "app/Version.h"

namespace marlevo::ui {

int RunWindow(int argc, char** argv, const cli::Options& options) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kProgramName);
  QMainWindow window;
  window.setWindowTitle(kApplicationTitle);
  window.resize(800, 600);
  window.show();
  return app.exec();
}

}  // namespace marlevo::ui
