#include "installer/Installation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "installer/CopyTransaction.h"
#include "installer/DesktopEntry.h"
#include "installer/InstallRecord.h"
#include "installer/Integration.h"
#include "installer/ListPaths.h"
#include "installer/UninstallKey.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/UserDirs.h"

namespace marlevo::installer {
namespace {

constexpr size_t kMaxDestination = 255;

// The first `count` characters of UTF-8 text.
std::string CutCharacters(const std::string& text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars++ == count) return text.substr(0, i);
  }
  return text;
}

// Whether the file name's extension (from its last dot), upper-cased, contains "EXE".
bool HasExeExtension(const std::string& fileName) {
  const size_t start = fileName.find_last_of("\\/:");
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || (start != std::string::npos && dot < start)) return false;
  std::string ext = fileName.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext.find("EXE") != std::string::npos;
}

// Opens a document with the desktop, or starts a program in its own folder.
void OpenOrStart(const std::string& file, const InstallServices& services) {
  if (IsProgramFile(file) && services.startProgram) {
    (void)services.startProgram(file, FolderOf(file));
  } else if (services.opener) {
    (void)services.opener->Open(file);
  }
}

// The umask of a scope; none given keeps the process's own.
class ScopedUmask {
 public:
  explicit ScopedUmask(std::optional<mode_t> mask) : set_(mask.has_value()) {
    if (set_) old_ = ::umask(*mask);
  }
  ~ScopedUmask() {
    if (set_) ::umask(old_);
  }

 private:
  bool set_;
  mode_t old_ = 0;
};

volatile sig_atomic_t gCaughtSignal = 0;

extern "C" void NoteSignal(int signal) { gCaughtSignal = signal; }

// SIGINT, SIGTERM and SIGHUP only noted while the installation can still be
// undone; the copy loop and the renames look at the note.
class SignalGuard {
 public:
  SignalGuard() {
    gCaughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
      sigaction(kSignals[i], &action, &old_[i]);
      // A signal the caller ignores (nohup) stays ignored.
      if (old_[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &old_[i], nullptr);
    }
  }
  ~SignalGuard() { Restore(); }
  const volatile sig_atomic_t& caught() const { return gCaughtSignal; }
  // The old reactions back; a signal that came meanwhile is delivered again.
  void Restore() {
    if (restored_) return;
    restored_ = true;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    // An interrupted installation has been undone by now: the program ends
    // as the signal asks.
    if (const int late = gCaughtSignal) raise(late);
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[3] {};
  bool restored_ = false;
};

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The name of an account, or its number.
std::string UserName(uid_t uid) {
  const passwd* pw = getpwuid(uid);
  return pw && pw->pw_name ? pw->pw_name : "user " + std::to_string(uid);
}

}  // namespace

InstallEnvironment UserEnvironment(const std::string& home, const std::string& dataHome,
                                   const std::string& configHome) {
  InstallEnvironment env;
  env.perUser = true;
  env.homeFolder = home;
  const std::string data = dataHome.empty() ? home + ".local/share/" : WithTrailingSlash(dataHome);
  const std::string config = configHome.empty() ? home + ".config/" : WithTrailingSlash(configHome);
  env.baseFolder = data;
  env.dataFolder = data;
  env.mergedMenuFolder = config + "menus/applications-merged/";
  env.binFolder = home + ".local/bin/";
  env.desktopFolder = UserDirsEntry("XDG_DESKTOP_DIR", home);
  if (env.desktopFolder.empty()) env.desktopFolder = home + "Desktop/";
  env.menuFolder = env.dataFolder + "applications/";
  return env;
}

InstallEnvironment MachineEnvironment(const std::string& stagingRoot) {
  std::string root = stagingRoot;
  while (!root.empty() && root.back() == '/') root.pop_back();
  InstallEnvironment env;
  // Every user's: the folders desktops read for all accounts.
  env.perUser = false;
  env.baseFolder = root + "/opt/";
  env.programFolder = root + "/usr/local/bin/";
  env.uninstallFolder = root + "/var/lib/tandrel/uninstall/";
  env.dataFolder = root + "/usr/local/share/";
  env.mergedMenuFolder = root + "/etc/xdg/menus/applications-merged/";
  env.binFolder = root + "/usr/local/bin/";
  env.menuFolder = env.dataFolder + "applications/";
  return env;
}

InstallEnvironment DetectInstallEnvironment() {
  const std::string home = UserHomeFolder();
  InstallEnvironment env;
  if (geteuid() != 0) {
    // Relative values are to be ignored, as the desktop does.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    env = UserEnvironment(home, data && data[0] == '/' ? data : "", config && config[0] == '/' ? config : "");
  } else {
    const char* stagingRoot = std::getenv("TANDREL_ROOT");
    env = MachineEnvironment(stagingRoot ? stagingRoot : "");
    env.homeFolder = home;
  }
  env.sourceFolder = ProgramFolder();
  return env;
}

std::string ResolveDestination(const std::string& typed, const std::string& home, const std::string& currentFolder) {
  const size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  std::string path = typed;
  if (path[0] == '~') {
    const size_t slash = path.find('/');
    const std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string userHome = home;
    if (!user.empty()) {
      const passwd* pw = getpwnam(user.c_str());
      userHome = pw && pw->pw_dir ? WithTrailingSlash(pw->pw_dir) : "";
    }
    // "~name" of no account is a folder of that name.
    if (!userHome.empty()) path = WithTrailingSlash(userHome) + (slash == std::string::npos ? "" : path.substr(slash + 1));
  }
  if (path[0] != '/') path = WithTrailingSlash(currentFolder) + path;
  return WithTrailingSlash(path);
}

std::string DefaultDestination(const InstallEnvironment& env, const InstallList& list) {
  return CutCharacters(env.baseFolder + ListPath(list.FolderName), kMaxDestination);
}

InstallServices SystemServices(ShellOpener& opener) {
  InstallServices services;
  services.opener = &opener;
  services.startProgram = [](const std::string& program, const std::string& folder) {
    return StartProgramIn(folder, program, {});
  };
  services.menuChanged = [](const std::string& menuFolder) {
    int exitCode = 0;
    // Only where the tool is installed; its result changes nothing here.
    (void)RunAndWait("update-desktop-database", {"-q", WithoutTrailingSlash(menuFolder)}, exitCode);
  };
  services.mimeChanged = [](const std::string& mimeFolder) {
    int exitCode = 0;
    // Its notes on folders outside the search path are of no use to the user.
    (void)RunAndWait("sh", {"-c", "update-mime-database \"$1\" > /dev/null 2>&1", "sh", WithoutTrailingSlash(mimeFolder)},
                     exitCode);
  };
  return services;
}

std::string GroupFolder(const InstallEnvironment& env, const InstallList& list) {
  return WithTrailingSlash(env.menuFolder + ListPath(list.GroupName));
}

EntryShortcut ShortcutOf(const InstallEntry& entry, bool perUser, const std::string& destination,
                         const std::string& filesFrom) {
  EntryShortcut shortcut;
  if (entry.Action == kUninstallMarker) {
    if (perUser) shortcut.linkName = "Uninstall";
  } else if (entry.Action != kNoShortcutMarker && entry.Action != kOpenMarker) {
    // "EXEC!" marks a file to open once, not a shortcut's name.
    shortcut.linkName = ListPath(entry.Action);
  }
  if (shortcut.linkName.empty()) return shortcut;
  const std::string target = destination + ListPath(entry.FileName);
  const bool program = IsProgramFile((filesFrom.empty() ? destination : filesFrom) + ListPath(entry.FileName));
  // Programs here rarely carry an extension: the execute bit marks them too.
  shortcut.onDesktop = entry.Action != kUninstallMarker && (HasExeExtension(entry.FileName) || program);
  shortcut.entry.name = LastPart(shortcut.linkName);
  shortcut.entry.target = target;
  shortcut.entry.workingFolder = destination;
  shortcut.entry.program = program;
  return shortcut;
}

std::string FinalMessage(bool menuEntries, bool desktopShortcuts, bool startAfterInstall, bool perUser) {
  std::string text = "The installation is now complete.";
  if (!perUser) {
    if (menuEntries) text += " A start menu entry has been created for every user.";
    if (desktopShortcuts) text += " Linux has no desktop shared by all users, so no desktop shortcut has been made.";
  } else if (menuEntries) {
    text += desktopShortcuts ? " A start menu entry and a shortcut on the desktop has been created."
                             : " A start menu entry has been created.";
  }
  if (startAfterInstall) text += " The program will be started for the first time now.";
  return text;
}

std::string CopyErrorText(const std::string& source, const std::string& target, const std::string& reason) {
  return "Error while copying the file \r\n" + source + "\r" + "\n" + " to " + "\r" + "\n" + target + " !\r\n" +
         reason + "\r\nNothing has been installed.";
}

std::string InterruptedText(int signal) {
  const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "a signal";
  return std::string("The installation was interrupted by ") + name + ". Nothing has been installed.";
}

InstallOutcome RunInstallation(const InstallList& list, const InstallEnvironment& env, const InstallChoices& chosen,
                               Prompter& prompter, InstallProgress& progress, const InstallServices& services) {
  InstallOutcome outcome;
  InstallChoices choices = chosen;
  // Started by root, the program would write root's files into the home of
  // whoever called the installer.
  if (!env.perUser) choices.startAfterInstall = false;
  // Every user's files get the modes a package would give them.
  ScopedUmask umaskForAll(env.perUser ? std::optional<mode_t>() : std::optional<mode_t>(022));
  SignalGuard signals;

  char* cwd = getcwd(nullptr, 0);
  const std::string here = cwd ? cwd : "/";
  std::free(cwd);
  const std::string source = WithTrailingSlash(choices.sourceFolder);
  const std::string dest = ResolveDestination(CutCharacters(choices.destinationFolder, kMaxDestination),
                                              env.homeFolder.empty() ? UserHomeFolder() : env.homeFolder, here);
  auto refuse = [&](const std::string& text) {
    prompter.Show(text, "Error", MessageIcon::Error);
    progress.Close();
    outcome.refused = true;
    return outcome;
  };
  if (dest.empty()) return refuse("No destination folder has been given. Nothing has been installed.");

  // Where each listed file goes: the uninstall program of a machine-wide
  // installation to the program folder, everything else below the destination.
  struct Copy {
    std::string from, to;
  };
  std::vector<Copy> copies;
  std::vector<uint64_t> destSizes, programSizes;
  std::set<std::string> targets;
  for (const InstallEntry& entry : list.entries) {
    const std::string file = ListPath(entry.FileName);
    const bool toPrograms = entry.Action == kUninstallMarker && !env.perUser;
    copies.push_back({source + file, (toPrograms ? env.programFolder : dest) + file});
    targets.insert(copies.back().to);
    struct stat st {};
    if (stat(copies.back().from.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      (toPrograms ? programSizes : destSizes).push_back(static_cast<uint64_t>(st.st_size));
  }
  if (!env.perUser) {
    // What every user runs must be changeable by root alone.
    std::vector<std::string> folders = {dest};
    for (const Copy& c : copies)
      if (c.to.rfind(dest, 0) == 0) folders.push_back(FolderOf(c.to));
    for (const std::string& folder : folders) {
      struct stat st {};
      if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return refuse("The folder " + WithTrailingSlash(folder) + " belongs to another user or may be changed by others (" +
                      UserName(st.st_uid) + ", mode " + mode +
                      "). A program for every user must lie in a folder that only root can change. "
                      "Nothing has been installed.");
      }
    }
  }

  // An earlier installation in the same place: its list and record tell what
  // it made, so that what this list no longer names goes.
  InstallList previous;
  const bool reinstall = WithoutTrailingSlash(dest) != WithoutTrailingSlash(source) && ReadInstallList(dest, previous);
  InstallRecord previousRecord;
  const bool hadRecord = reinstall && ReadRecord(dest, previousRecord);
  const InstallEnvironment previousEnv = hadRecord ? EnvironmentOf(previousRecord) : env;
  IntegrationPlan previousPlan;
  if (reinstall) previousPlan = PlanIntegration(previous, previousEnv, dest, true);

  const IntegrationPlan plan = PlanIntegration(list, env, dest, choices.desktopShortcuts, source);
  std::string keyPath, keyText;
  for (const InstallEntry& entry : list.entries) {
    if (entry.Action != kUninstallMarker || env.perUser) continue;
    keyPath = env.uninstallFolder + ListPath(list.FolderName);
    keyText = UninstallKeyText(Cp1252ToUtf8(list.FolderName), env.programFolder + ListPath(entry.FileName), dest);
  }

  // Temporaries that a killed run left beside any of the files.
  for (const std::string& target : targets) (void)RemoveLeftovers(target);
  for (const MadeFile& file : plan.files) (void)RemoveLeftovers(file.path);
  if (!keyPath.empty()) (void)RemoveLeftovers(keyPath);
  for (const InstallEntry& entry : previous.entries)
    (void)RemoveLeftovers((entry.Action == kUninstallMarker && !previousEnv.perUser ? previousEnv.programFolder : dest) +
                          ListPath(entry.FileName));
  for (const MadeFile& file : previousPlan.files) (void)RemoveLeftovers(file.path);
  (void)RemoveLeftovers(dest + kRecordFileName);

  CopyTransaction copy;
  copy.SetInterruptFlag(&signals.caught());
  auto interrupted = [&] {
    copy.Rollback();
    outcome.interruptedBy = signals.caught();
    return refuse(InterruptedText(outcome.interruptedBy));
  };
  // The base folder is one the system always has on other platforms; here a
  // fresh account or a staging root may lack it. The destination itself is
  // made one level deep only.
  if (!env.baseFolder.empty()) (void)copy.MakeFolderPath(env.baseFolder);
  if (Status made = copy.MakeFolder(dest); !made) {
    copy.Rollback();
    return refuse("The destination folder " + dest + " cannot be created:\r\n" + made.message() +
                  "\r\nNothing has been installed.");
  }
  for (const auto& [folder, sizes] : {std::pair{dest, destSizes}, std::pair{env.programFolder, programSizes}}) {
    if (sizes.empty()) continue;
    const SpaceCheck space = CheckFreeSpace(folder, sizes);
    if (!space.enough()) {
      copy.Rollback();
      return refuse("There is not enough free space in " + folder + ":\r\n" + SystemErrorText(ENOSPC) + " (" +
                    std::to_string((space.needed + 1023) / 1024) + " KiB needed, " +
                    std::to_string(space.available / 1024) + " KiB free)\r\nNothing has been installed.");
    }
  }
  progress.Show();

  for (size_t i = 0; i < list.entries.size(); ++i) {
    const std::string file = ListPath(list.entries[i].FileName);
    const Copy& c = copies[i];
    progress.SetStatusText("Copy " + c.from + "\r" + " to " + "\r" + c.to + "...");
    progress.SetBusy(true);
    Status staged;
    if (list.entries[i].Action == kUninstallMarker && !env.perUser) {
      staged = copy.MakeFolderPath(env.programFolder);
    } else if (file.find('/') != std::string::npos) {
      // One folder level per entry: an earlier entry makes the level above.
      staged = copy.MakeFolder(FolderOf(c.to));
    }
    if (staged) staged = copy.Stage(c.from, c.to);
    progress.SetBusy(false);
    if (signals.caught()) return interrupted();
    if (!staged) {
      copy.Rollback();
      outcome.failedCopies = 1;
      return refuse(CopyErrorText(c.from, c.to, staged.message()));
    }
  }

  // The menu entries, links and icons, and the uninstall key: made with the
  // files, or not at all.
  Status integrated = StageIntegration(plan, copy);
  if (integrated && !keyPath.empty()) {
    if (Status made = copy.MakeFolderPath(FolderOf(keyPath)); !made) {
      integrated = Status::Error(WithoutTrailingSlash(FolderOf(keyPath)) + ": " + made.message());
    } else if (Status staged = copy.StageText(keyText, keyPath, false); !staged) {
      integrated = Status::Error(keyPath + ": " + staged.message());
    }
  }
  if (signals.caught()) return interrupted();
  if (!integrated) {
    copy.Rollback();
    outcome.integrationFailed = true;
    return refuse("This could not be made:\r\n" + integrated.message() + "\r\nNothing has been installed.");
  }

  // What the earlier installation made and this one does not.
  std::set<std::string> planned = targets;
  for (const MadeFile& file : plan.files) planned.insert(file.path);
  std::vector<std::string> droppedFolders;  // below the destination, deepest last
  if (reinstall) {
    for (const InstallEntry& entry : previous.entries) {
      const bool toPrograms = entry.Action == kUninstallMarker && !previousEnv.perUser;
      const std::string file = ListPath(entry.FileName);
      const std::string old = (toPrograms ? previousEnv.programFolder : dest) + file;
      if (planned.count(old)) continue;
      (void)copy.StageRemoval(old);
      if (!toPrograms && file.find('/') != std::string::npos) droppedFolders.push_back(FolderOf(old));
    }
    for (const MadeFile& file : previousPlan.files)
      if (!planned.count(file.path) && StillAsMade(file)) (void)copy.StageRemoval(file.path);
  }

  InstallRecord record = RecordOf(env);
  if (hadRecord)
    for (const std::string& folder : previousRecord.madeFolders)
      if (FolderExists(folder)) record.madeFolders.push_back(folder);
  for (const std::string& folder : copy.madeFolders())
    if (std::find(record.madeFolders.begin(), record.madeFolders.end(), folder) == record.madeFolders.end())
      record.madeFolders.push_back(folder);
  if (hadRecord) record.generated = previousRecord.generated;
  // The caches the desktop's tools are about to create.
  auto generates = [&](const std::string& cache, const std::string& what) {
    if (!Exists(cache) && std::find(record.generated.begin(), record.generated.end(), what) == record.generated.end())
      record.generated.push_back(what);
  };
  if (plan.menu && services.menuChanged) generates(env.menuFolder + "mimeinfo.cache", env.menuFolder + "mimeinfo.cache");
  if (plan.mime && services.mimeChanged) generates(env.dataFolder + "mime/mime.cache", env.dataFolder + "mime/");
  if (Status staged = copy.StageText(RecordText(record), dest + kRecordFileName, false); !staged) {
    copy.Rollback();
    outcome.integrationFailed = true;
    return refuse("This could not be made:\r\n" + dest + kRecordFileName + ": " + staged.message() +
                  "\r\nNothing has been installed.");
  }

  if (Status placed = copy.Commit(); !placed) {
    if (signals.caught()) return interrupted();
    outcome.failedCopies = 1;
    return refuse("The installed files could not be put in place:\r\n" + placed.message() +
                  "\r\nNothing has been installed.");
  }
  // Complete: a signal from here on ends the program as it asks.
  signals.Restore();
  // The folders of dropped files, when nothing is left in them.
  std::sort(droppedFolders.begin(), droppedFolders.end());
  for (auto it = droppedFolders.rbegin(); it != droppedFolders.rend(); ++it) rmdir(WithoutTrailingSlash(*it).c_str());

  for (const InstallEntry& entry : list.entries) {
    const EntryShortcut shortcut = ShortcutOf(entry, env.perUser, dest);
    if (!shortcut.linkName.empty() && shortcut.onDesktop) outcome.startFile = shortcut.entry.target;
  }
  if (plan.menu && services.menuChanged) services.menuChanged(env.menuFolder);
  if (plan.mime && services.mimeChanged) services.mimeChanged(env.dataFolder + "mime/");

  for (const InstallEntry& entry : list.entries)
    if (entry.Action == kOpenMarker && services.opener) (void)services.opener->Open(dest + ListPath(entry.FileName));

  if (!choices.silent) {
    bool onDesktop = false;
    for (const MadeFile& file : plan.files)
      if (!env.desktopFolder.empty() && file.path.rfind(env.desktopFolder, 0) == 0) onDesktop = true;
    prompter.Show(FinalMessage(plan.menu, env.perUser ? onDesktop : choices.desktopShortcuts,
                               choices.startAfterInstall && !outcome.startFile.empty(), env.perUser),
                  kFinalCaption, MessageIcon::Information);
    progress.Close();
    if (!outcome.startFile.empty() && choices.startAfterInstall) OpenOrStart(outcome.startFile, services);
  } else {
    progress.Close();
  }
  return outcome;
}

}  // namespace marlevo::installer
