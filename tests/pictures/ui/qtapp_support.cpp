/*
 * Makes the one QApplication on the first call and returns the same one afterwards.
 */
#include "tests/pictures/ui/qtapp_support.h"

#include <QApplication>
#include <QCoreApplication>

namespace marlevo::testing {

QApplication& App() {
  // Static because QApplication keeps using argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "test_pictures_ui";
  static char* argv[] = {name, nullptr};
  // Must be set before the QApplication is made.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QCoreApplication::setOrganizationName("MarlevoTests");
    QCoreApplication::setApplicationName("test_pictures_ui");
    return a;
  }();
  return *app;
}

}  // namespace marlevo::testing
