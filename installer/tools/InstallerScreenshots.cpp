// Pictures of the installer's two windows, for checking them under a
// display server, into the folder given as the argument: installer-main.png,
// installer-progress.png, the whole screen with each window in its place
// (installer-screen-*.png) and the program icon (installer-icon.png).
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <string>

#include "installer/ui/InstallerWindows.h"
#include "platform/ui/QtServices.h"

int main(int argc, char** argv) {
  using namespace marlevo::installer;
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
  InstallList list;
  list.ProductTitle = "Marlevo 1.5.0";
  list.FolderName = "Marlevo";
  InstallChoices defaults;
  defaults.sourceFolder = "/home/trader/Downloads/marlevo-1.5.0-linux-x86_64/";
  defaults.destinationFolder = "/home/trader/.local/share/Marlevo";
  marlevo::ui::QtPrompter prompter;
  ui::ProgramIcon().pixmap(64, 64).save(folder + "/installer-icon.png");
  ui::TBriskoWindow window(list, defaults, prompter);
  window.show();
  ui::TProgressWindow progress;
  QTimer::singleShot(300, [&] {
    window.grab().save(folder + "/installer-main.png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/installer-screen-main.png");
    window.hide();
    progress.Show();
    progress.SetStatusText("Copy " + defaults.sourceFolder + "template/warenkorb.htm\r to \r" +
                           defaults.destinationFolder + "/template/warenkorb.htm...");
    QTimer::singleShot(300, [&] {
      progress.grab().save(folder + "/installer-progress.png");
      QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/installer-screen-progress.png");
      app.quit();
    });
  });
  return app.exec();
}
