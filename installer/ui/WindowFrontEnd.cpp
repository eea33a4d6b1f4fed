// The window front end: the application object, message boxes, the main
// window's event loop and the progress window.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QEventLoop>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "installer/FrontEnd.h"
#include "installer/ui/InstallerWindows.h"
#include "platform/ui/Translations.h"
#include "platform/ui/QtServices.h"

namespace marlevo::installer {
namespace {

// Whether the X display that DISPLAY names accepts a connection.
bool XDisplayOpens() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool ok = connection && xcb_connection_has_error(connection) == 0;
  if (connection) xcb_disconnect(connection);
  return ok;
}

// Whether a compositor listens on the socket WAYLAND_DISPLAY names (a path,
// or a name in XDG_RUNTIME_DIR).
bool WaylandDisplayOpens() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address {};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// The Qt platform to start on: "" when no display opens, as Qt ends the
// process then and the console must take over instead; "-" for Qt's own
// choice. A platform the user named is checked when it is a display's.
std::string ChoosePlatform() {
  const char* named = std::getenv("QT_QPA_PLATFORM");
  const std::string platform = named ? named : "";
  if (platform.rfind("wayland", 0) == 0) return WaylandDisplayOpens() ? "-" : "";
  if (platform.rfind("xcb", 0) == 0) return XDisplayOpens() ? "-" : "";
  if (!platform.empty()) return "-";
  // Named for this process alone, so that programs it starts choose their own.
  if (WaylandDisplayOpens()) return "wayland;xcb";
  return XDisplayOpens() ? "xcb" : "";
}

class WindowFrontEnd : public InstallerFrontEnd {
 public:
  // Uses the application object of the process when there is one; else
  // makes one on `platform` ("-" for Qt's own choice).
  WindowFrontEnd(int& argc, char** argv, const std::string& platform) : args_(argv, argv + argc) {
    if (platform != "-") args_.insert(args_.begin() + (args_.empty() ? 0 : 1), {"-platform", platform});
    for (std::string& arg : args_) argp_.push_back(arg.data());
    argc_ = static_cast<int>(argp_.size());
    argp_.push_back(nullptr);
    if (!QApplication::instance()) {
      app_ = std::make_unique<QApplication>(argc_, argp_.data());
      marlevo::ui::InstallTranslations("tandrel");
    }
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
  // Qt keeps the arguments for the application's whole life.
  std::vector<std::string> args_;
  std::vector<char*> argp_;
  int argc_ = 0;
  std::unique_ptr<QApplication> app_;
  marlevo::ui::QtPrompter prompter_;
  std::unique_ptr<ui::TProgressWindow> progress_;
};

}  // namespace

std::unique_ptr<InstallerFrontEnd> MakeWindowFrontEnd(int& argc, char** argv) {
  if (QApplication::instance()) return std::make_unique<WindowFrontEnd>(argc, argv, "-");
  const std::string platform = ChoosePlatform();
  if (platform.empty()) return nullptr;
  return std::make_unique<WindowFrontEnd>(argc, argv, platform);
}

}  // namespace marlevo::installer
