// The window front end: the application object, message boxes, the main
// window's event loop and the progress window.
#include <xcb/xcb.h>

#include <QApplication>
#include <QEventLoop>
#include <cstdlib>
#include <memory>

#include "installer/FrontEnd.h"
#include "installer/ui/InstallerWindows.h"
#include "platform/ui/QtServices.h"

namespace marlevo::installer {
namespace {

// Whether Qt will be able to open its display. Qt ends the process when it
// cannot, and the console must take over instead.
bool DisplayOpens() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool ok = connection && xcb_connection_has_error(connection) == 0;
  if (connection) xcb_disconnect(connection);
  return ok;
}

class WindowFrontEnd : public InstallerFrontEnd {
 public:
  // Uses the application object of the process when there is one.
  WindowFrontEnd(int& argc, char** argv)
      : app_(QApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv)) {
    QApplication::setApplicationName("tandrel");
    // The front end runs its own loops and ends them itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ui::ProgramIcon());
  }
  Prompter& prompter() override { return prompter_; }
  InstallProgress& progress() override {
    if (!progress_) progress_ = std::make_unique<ui::TProgressWindow>();
    return *progress_;
  }
  bool interactive() const override { return true; }

  int RunMainWindow(const InstallList& list, const InstallChoices& defaults,
                    const std::function<int(const InstallChoices&)>& install) override {
    marlevo::ui::QtPrompter askOwned;
    ui::TBriskoWindow window(list, defaults, askOwned);
    askOwned.setParent(&window);
    QEventLoop loop;
    int status = kDone;
    bool started = false;
    QObject::connect(&window, &ui::TBriskoWindow::nextPressed, [&] {
      if (started) return;
      started = true;
      const InstallChoices choices = window.Choices();
      window.hide();
      status = install(choices);
      loop.quit();
    });
    QObject::connect(&window, &ui::TBriskoWindow::quitRequested, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    return status;
  }

 private:
  static constexpr int kDone = 0;
  std::unique_ptr<QApplication> app_;
  marlevo::ui::QtPrompter prompter_;
  std::unique_ptr<ui::TProgressWindow> progress_;
};

}  // namespace

std::unique_ptr<InstallerFrontEnd> MakeWindowFrontEnd(int& argc, char** argv) {
  if (!DisplayOpens()) return nullptr;
  return std::make_unique<WindowFrontEnd>(argc, argv);
}

}  // namespace marlevo::installer
