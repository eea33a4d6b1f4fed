// marlevo-uninstall: removes an installation made by tandrel from the list
// it left in the installation's folder. The folder is the argument (as the
// machine-wide uninstall key passes it) or, without one, this program's own.
#include <memory>
#include <string>
#include <vector>

#include "installer/Console.h"
#include "installer/TandrelMain.h"
#include "installer/Uninstall.h"
#include "platform/Paths.h"
#include "platform/ShellOpen.h"

int main(int argc, char** argv) {
  using namespace marlevo::installer;
  std::unique_ptr<InstallerFrontEnd> ui;
#ifdef TANDREL_HAVE_GUI
  if (HasDisplay()) ui = MakeWindowFrontEnd(argc, argv);
#endif
  if (!ui) ui = std::make_unique<ConsoleFrontEnd>(stderr, "marlevo-uninstall");
  marlevo::XdgOpener opener;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return UninstallMain(args, marlevo::ProgramFolder(), ui->prompter(), DetectInstallEnvironment(),
                       SystemServices(opener));
}
