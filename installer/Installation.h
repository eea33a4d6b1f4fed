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
struct InstallEnvironment {
  std::string sourceFolder;     // the installer's own folder, holding the list and the files
  bool perUser = true;          // false when the installer runs as root
  std::string baseFolder;       // default parent of the destination
  std::string programFolder;    // machine-wide home of the uninstall program
  std::string uninstallFolder;  // machine-wide uninstall key files
  std::string menuFolder;       // the start menu's folder of desktop entries
  std::string desktopFolder;    // the user's desktop
};

// The environment of this process: root or not, HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME (for user-dirs.dirs), and TANDREL_ROOT in front of every
// machine-wide folder.
InstallEnvironment DetectInstallEnvironment();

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
};

// The services of a real run: xdg-open, a detached start, update-desktop-database.
InstallServices SystemServices(ShellOpener& opener);

struct InstallOutcome {
  int failedCopies = 0;
  bool uninstallKeyFailed = false;
  std::string startFile;  // the last executable that got a start-menu entry
  bool ok() const { return failedCopies == 0 && !uninstallKeyFailed; }
};

// The start-menu folder of the list's group, with a trailing '/'.
std::string GroupFolder(const InstallEnvironment& env, const InstallList& list);

// The shortcut an entry gets once installed under `destination` (with '/').
struct EntryShortcut {
  std::string linkName;    // below the group and desktop folders, without ".desktop"; "" for none
  bool onDesktop = false;  // a program: also on the desktop, and a start file
  DesktopEntry entry;
};
EntryShortcut ShortcutOf(const InstallEntry& entry, bool perUser, const std::string& destination);

// The message shown at the end, by the two choices only.
std::string FinalMessage(bool desktopShortcuts, bool startAfterInstall);
inline constexpr const char* kFinalCaption = "Installation finished";

// Copies `source` to `target`: content in blocks of 2048 bytes, then the
// source's permission bits. Shows the copy text while it works and reports a
// failure itself. A target that is the source file itself is left alone.
// True when the target holds the source's content.
bool CopyOneFile(const std::string& source, const std::string& target, Prompter& prompter, InstallProgress& progress);

// Runs the whole installation. Nothing made is undone when a step fails.
InstallOutcome RunInstallation(const InstallList& list, const InstallEnvironment& env, const InstallChoices& choices,
                               Prompter& prompter, InstallProgress& progress, const InstallServices& services);

}  // namespace marlevo::installer
