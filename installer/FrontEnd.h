// What the installer's main routine needs from the side that faces the
// user: message boxes, the progress window, and the main window with its
// choices. The console stands in when there is no display; the window
// library, when it is built, supplies the windows.
#pragma once

#include <functional>
#include <memory>

#include "installer/Installation.h"
#include "installer/InstallList.h"
#include "platform/Prompter.h"

namespace marlevo::installer {

class InstallerFrontEnd {
 public:
  virtual ~InstallerFrontEnd() = default;
  virtual Prompter& prompter() = 0;
  virtual InstallProgress& progress() = 0;
  // Whether the main window can be shown.
  virtual bool interactive() const = 0;
  // Shows the main window with `defaults` and runs until the user quits
  // (status 0) or presses "Next >", which calls `install` with the window's
  // choices; then gives the status `install` returned.
  virtual int RunMainWindow(const InstallList& list, const InstallChoices& defaults,
                            const std::function<int(const InstallChoices&)>& install) = 0;
};

// The window front end. Defined by the installer's window library; the
// program calls it only when that library is built and a display is named.
// Null when the display cannot be opened: the console stands in then.
std::unique_ptr<InstallerFrontEnd> MakeWindowFrontEnd(int& argc, char** argv);

}  // namespace marlevo::installer
