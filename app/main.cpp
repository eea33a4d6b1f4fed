// marlevo: the window, or a command-line mode that needs no display.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"

#ifdef MARLEVO_HAVE_GUI
#include "app/ui/RunWindow.h"
#endif

int main(int argc, char** argv) {
  using namespace marlevo::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "marlevo: %s\n%s", error.c_str(), UsageText().c_str());
    return kExitUsage;
  }
  if (options.mode != Mode::Window) return RunCommand(options);
#ifdef MARLEVO_HAVE_GUI
  // Qt names the windows' class (instance) after argv[0]: "marlevo", as the
  // desktop entry's StartupWMClass says, whatever name started the program.
  static char windowClass[] = "marlevo";
  argv[0] = windowClass;
  return marlevo::ui::RunWindow(argc, argv, options);
#else
  std::fprintf(stderr, "marlevo: this build has no window; see --help for the command line\n");
  return kExitUsage;
#endif
}
