// The installation itself: copy the listed files into the destination,
// make the start-menu and desktop entries, place and register the uninstall
// program, open the files marked for it, and start the installed program.
// Paths here are UTF-8 file-system paths with '/' between folders; the
// list's own texts are converted on the way.
#pragma once

#include <functional>
#include <string>

#include "installer/DesktopEntry.h"
#include "installer/InstallList.h"
#include "platform/Prompter.h"
#include "platform/ShellOpen.h"
#include "platform/Status.h"

namespace marlevo::installer {

// Where an installation goes on this machine. Every folder ends with '/'.
// Per user everything lies below the user's own data, configuration and
// home folders; machine-wide below the system's, and never in a home folder.
struct InstallEnvironment {
  std::string sourceFolder;      // the installer's own folder, holding the list and the files
  bool perUser = true;           // false when the installer runs as root
  std::string baseFolder;        // default parent of the destination
  std::string programFolder;     // machine-wide home of the uninstall program
  std::string uninstallFolder;   // machine-wide uninstall key files
  std::string dataFolder;        // the desktop's data: icons/, mime/, desktop-directories/
  std::string menuFolder;        // the start menu's folder of desktop entries
  std::string mergedMenuFolder;  // the menu's applications-merged folder, for the group
  std::string binFolder;         // programs are linked here, onto PATH
  std::string desktopFolder;     // the user's desktop; "" machine-wide (there is no common one)
  std::string homeFolder;        // for a destination typed as "~/..."
};

// The environment of this process: root or not, HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME (for user-dirs.dirs and the menu), and TANDREL_ROOT in
// front of every machine-wide folder.
InstallEnvironment DetectInstallEnvironment();

// The per-user folders below `home` (with '/'), with the data and
// configuration folders given ("" for the defaults below the home).
InstallEnvironment UserEnvironment(const std::string& home, const std::string& dataHome = "",
                                   const std::string& configHome = "");
// The machine-wide folders, each below `root` ("" for the real system).
InstallEnvironment MachineEnvironment(const std::string& root);

// The destination as typed, made absolute: a leading "~" is the home folder
// (`home`), a relative path is taken from `currentFolder`; a '/' is added.
// "" for a destination that is empty or blank, which is refused.
std::string ResolveDestination(const std::string& typed, const std::string& home, const std::string& currentFolder);

// The default destination: baseFolder + FolderName, cut to 255 characters.
std::string DefaultDestination(const InstallEnvironment& env, const InstallList& list);

// What the user chose (or the defaults, in silent mode).
struct InstallChoices {
  std::string sourceFolder;
  std::string destinationFolder;
  bool desktopShortcuts = true;
  bool startAfterInstall = true;
  bool silent = false;
};

// The progress window, or whatever stands for it.
class InstallProgress {
 public:
  virtual ~InstallProgress() = default;
  // Called once the destination folder exists, before the first copy.
  virtual void Show() {}
  // The copy text of the file being copied (UTF-8, CR between its parts).
  virtual void SetStatusText(const std::string& text) = 0;
  // The wait cursor, on while one file is copied.
  virtual void SetBusy(bool busy) {}
  // Called after the final message: the window goes away.
  virtual void Close() {}
};

// The services an installation starts other programs through.
struct InstallServices {
  ShellOpener* opener = nullptr;  // "EXEC!" files, and a start file that is no program
  // Starts a program file in the given working folder, not waiting for it.
  std::function<Status(const std::string& program, const std::string& folder)> startProgram;
  // Tells the desktop that the start menu's folder of entries changed.
  std::function<void(const std::string& menuFolder)> menuChanged;
  // Tells the desktop that the MIME type packages below `mimeFolder` changed.
  std::function<void(const std::string& mimeFolder)> mimeChanged;
};

// The services of a real run: xdg-open, a detached start,
// update-desktop-database and update-mime-database.
InstallServices SystemServices(ShellOpener& opener);

struct InstallOutcome {
  bool refused = false;      // nothing was done: no destination, no room, a failure (all undone)
  int failedCopies = 0;      // a file that could not be copied or put in place
  bool integrationFailed = false;  // an entry, link, icon or the uninstall key could not be made
  int interruptedBy = 0;     // the signal (SIGINT, SIGTERM, SIGHUP) that stopped it
  std::string startFile;  // the last executable that got a start-menu entry
  bool ok() const { return !refused && failedCopies == 0 && !integrationFailed && interruptedBy == 0; }
};

// The start-menu folder of the list's group, with a trailing '/'.
std::string GroupFolder(const InstallEnvironment& env, const InstallList& list);

// The shortcut an entry gets once installed under `destination` (with '/').
struct EntryShortcut {
  std::string linkName;    // below the group and desktop folders, without ".desktop"; "" for none
  bool onDesktop = false;  // a program: also on the desktop, and a start file
  DesktopEntry entry;
};
// Whether it is a program is read from `filesFrom` + its file name ("" for
// the destination).
EntryShortcut ShortcutOf(const InstallEntry& entry, bool perUser, const std::string& destination,
                         const std::string& filesFrom = "");

// The message shown at the end, naming only what was made: menu entries,
// desktop shortcuts, and the start that follows. A machine-wide
// installation says instead that no desktop has room for every user, when
// desktop shortcuts were asked for.
std::string FinalMessage(bool menuEntries, bool desktopShortcuts, bool startAfterInstall, bool perUser = true);
inline constexpr const char* kFinalCaption = "Installation finished";

// The message of a copy that failed, with the system's reason.
std::string CopyErrorText(const std::string& source, const std::string& target, const std::string& reason);

// The message of an installation stopped by a signal.
std::string InterruptedText(int signal);

// Runs the whole installation. It is all or nothing: each file, menu entry,
// link, icon, the uninstall key and the record go to temporary names in
// their folders and are renamed into place only when everything is ready;
// a failure, or SIGINT, SIGTERM or SIGHUP, removes what the run made,
// restores what it replaced, and is shown in one message instead of the
// final one. A reinstallation removes what the earlier list named and this
// one does not, and what earlier runs left when they were killed. For every
// user, folders get 0755 and files 0755 or 0644 whatever the umask, an
// existing destination must belong to root and be writable by root alone,
// and the program is not started (it would run as root).
InstallOutcome RunInstallation(const InstallList& list, const InstallEnvironment& env, const InstallChoices& choices,
                               Prompter& prompter, InstallProgress& progress, const InstallServices& services);

}  // namespace marlevo::installer
