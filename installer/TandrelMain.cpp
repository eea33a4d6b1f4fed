/*
 * Turns a parsed command line and environment into one installation. The list is read first, since
 * nothing can be installed without it; then "-silent" installs at once, and otherwise the front
 * end's main window is handed the same install function.
 */
#include "installer/TandrelMain.h"

#include <cstdlib>

namespace marlevo::installer {

bool HasDisplay() {
  // A variable that is set but empty counts as no display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int TandrelMain(const std::vector<std::string>& args, InstallerFrontEnd& ui, const InstallEnvironment& env,
                const InstallServices& services) {
  InstallList list;
  if (!ReadInstallList(env.sourceFolder, list)) {
    ui.prompter().Show(kCorruptedText, kCorruptedCaption, MessageIcon::Information);
    return kExitFailed;
  }
  InstallChoices choices;
  choices.sourceFolder = env.sourceFolder;
  choices.destinationFolder = DefaultDestination(env, list);
  // Recognised only as the first argument.
  choices.silent = !args.empty() && args[0] == "-silent";
  // A program started by root would run as root.
  choices.startAfterInstall = env.perUser;

  // Holds the locals by reference, so the front end may call it only until RunMainWindow returns.
  auto install = [&](const InstallChoices& chosen) {
    const InstallOutcome outcome = RunInstallation(list, env, chosen, ui.prompter(), ui.progress(), services);
    return outcome.ok() ? kExitDone : kExitFailed;
  };
  if (choices.silent) return install(choices);
  if (!ui.interactive()) {
    ui.prompter().Show(kNeedsDisplayText, kCorruptedCaption, MessageIcon::Information);
    return kExitNeedsDisplay;
  }
  return ui.RunMainWindow(list, choices, install);
}

}  // namespace marlevo::installer
