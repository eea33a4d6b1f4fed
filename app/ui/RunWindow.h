// Starts the window: the QApplication, the main window, the message loop.
#pragma once

#include "app/cli/CommandLine.h"

namespace marlevo::ui {

int RunWindow(int argc, char** argv, const cli::Options& options);

}  // namespace marlevo::ui
