// The installer's main routine: read the list beside the program, then
// install at once ("-silent") or through the main window. Its result is the
// program's exit status.
#pragma once

#include <string>
#include <vector>

#include "installer/FrontEnd.h"
#include "installer/Installation.h"

namespace marlevo::installer {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;       // a bad list, a failed copy, an unregistered uninstall program
inline constexpr int kExitNeedsDisplay = 2;  // no window to show and no "-silent"

inline constexpr const char* kNeedsDisplayText =
    "The installer needs a display to show its window. With the command line parameter -silent you can install "
    "without user interaction.";

// Whether DISPLAY or WAYLAND_DISPLAY names a display.
bool HasDisplay();

// `args` are the arguments after the program's name.
int TandrelMain(const std::vector<std::string>& args, InstallerFrontEnd& ui, const InstallEnvironment& env,
                const InstallServices& services);

}  // namespace marlevo::installer
