// tandrel: installs the files that Install.log beside it names.
#include <memory>
#include <string>
#include <vector>

#include "installer/Console.h"
#include "installer/TandrelMain.h"
#include "platform/ShellOpen.h"

int main(int argc, char** argv) {
  using namespace marlevo::installer;
  std::unique_ptr<InstallerFrontEnd> ui;
#ifdef TANDREL_HAVE_GUI
  // Without a display no window front end is tried, and the console one below takes over.
  if (HasDisplay()) ui = MakeWindowFrontEnd(argc, argv);
#endif
  if (!ui) ui = std::make_unique<ConsoleFrontEnd>();
  marlevo::XdgOpener opener;
  // Skips the program's name; an argc of 0 gives an empty list instead of reading past argv.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return TandrelMain(args, *ui, DetectInstallEnvironment(), SystemServices(opener));
}
