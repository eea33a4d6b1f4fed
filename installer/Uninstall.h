// Removing an installation: the files its list names, the folders they
// made, the start-menu group with its entries, the desktop entries, the
// uninstall key and the uninstall program itself. Only what the list names
// is touched; a folder goes only when it is empty, and an entry or key file
// only when it still is the one the installation wrote.
#pragma once

#include <string>
#include <vector>

#include "installer/Installation.h"
#include "installer/InstallList.h"
#include "platform/Prompter.h"

namespace marlevo::installer {

inline constexpr const char* kUninstallCaption = "Uninstall";

struct UninstallOutcome {
  std::vector<std::string> failed;  // paths that could not be removed, each with the reason
  std::vector<std::string> kept;    // paths left because they are not (only) the installation's
  bool ok() const { return failed.empty(); }
};

struct InstallRecord;

// Removes the installation of `list` in `destination` (with a trailing '/').
// A machine-wide uninstall program (the list's "DEINST!" file in the
// program folder) goes last, as it may be the one running. With the
// installation's record, the caches and folders it made go too, once empty.
UninstallOutcome RunUninstall(const InstallList& list, const InstallEnvironment& env, const std::string& destination,
                              const InstallServices& services, const InstallRecord* record = nullptr);

// The uninstall program's main routine. `args`: [-silent] [DESTINATION];
// without a destination the program's own folder is the installation.
// The installation's record (else its folder's owner) tells whether it is
// one user's or every user's, and where its desktop data went; root
// removing a user's installation does so as that user. Asks before
// removing (unless silent), tells what was left and why. Without the rights
// to remove the files it says to run it as root and removes nothing.
// Exit status 0 when all was removed or the user declined, 1 when something
// could not be removed or the rights are missing, 2 for a bad command line
// or no readable list in the destination.
int UninstallMain(const std::vector<std::string>& args, const std::string& ownFolder, Prompter& prompter,
                  const InstallEnvironment& env, const InstallServices& services);

}  // namespace marlevo::installer
