// Starts the window: the QApplication, the main window, the message loop.
#pragma once

#include "app/cli/CommandLine.h"

namespace marlevo::ui {

int RunWindow(int argc, char** argv, const cli::Options& options);

// Names the application for the desktop and for its settings, which go to
// ~/.config/Brisko/Marlevo.conf (the print percentages).
void NameTheApplication();

}  // namespace marlevo::ui
