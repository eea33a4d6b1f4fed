#include "installer/Installation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "installer/CopyTransaction.h"
#include "installer/DesktopEntry.h"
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

}  // namespace

InstallEnvironment DetectInstallEnvironment() {
  InstallEnvironment env;
  env.sourceFolder = ProgramFolder();
  env.perUser = geteuid() != 0;
  const std::string home = UserHomeFolder();
  env.homeFolder = home;
  // Relative values are to be ignored, as the desktop does.
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string dataHome = data && data[0] == '/' ? WithTrailingSlash(data) : home + ".local/share/";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string configHome = config && config[0] == '/' ? WithTrailingSlash(config) : home + ".config/";
  const char* stagingRoot = std::getenv("TANDREL_ROOT");
  std::string root = stagingRoot ? stagingRoot : "";
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (env.perUser) {
    env.baseFolder = dataHome;
    env.dataFolder = dataHome;
    env.mergedMenuFolder = configHome + "menus/applications-merged/";
    env.binFolder = home + ".local/bin/";
    env.desktopFolder = UserDirsEntry("XDG_DESKTOP_DIR", home);
    if (env.desktopFolder.empty()) env.desktopFolder = home + "Desktop/";
  } else {
    // Every user's: the folders desktops read for all accounts.
    env.baseFolder = root + "/opt/";
    env.programFolder = root + "/usr/local/bin/";
    env.uninstallFolder = root + "/var/lib/tandrel/uninstall/";
    env.dataFolder = root + "/usr/local/share/";
    env.mergedMenuFolder = root + "/etc/xdg/menus/applications-merged/";
    env.binFolder = root + "/usr/local/bin/";
  }
  env.menuFolder = env.dataFolder + "applications/";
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

EntryShortcut ShortcutOf(const InstallEntry& entry, bool perUser, const std::string& destination) {
  EntryShortcut shortcut;
  if (entry.Action == kUninstallMarker) {
    if (perUser) shortcut.linkName = "Uninstall";
  } else if (entry.Action != kNoShortcutMarker && entry.Action != kOpenMarker) {
    // "EXEC!" marks a file to open once, not a shortcut's name.
    shortcut.linkName = ListPath(entry.Action);
  }
  if (shortcut.linkName.empty()) return shortcut;
  const std::string target = destination + ListPath(entry.FileName);
  const bool program = IsProgramFile(target);
  // Programs here rarely carry an extension: the execute bit marks them too.
  shortcut.onDesktop = entry.Action != kUninstallMarker && (HasExeExtension(entry.FileName) || program);
  shortcut.entry.name = LastPart(shortcut.linkName);
  shortcut.entry.target = target;
  shortcut.entry.workingFolder = destination;
  shortcut.entry.program = program;
  return shortcut;
}

std::string FinalMessage(bool desktopShortcuts, bool startAfterInstall, bool perUser) {
  std::string text = "The installation is now complete.";
  if (!perUser) {
    text += " A start menu entry has been created for every user.";
    if (desktopShortcuts) text += " Linux has no desktop shared by all users, so no desktop shortcut has been made.";
  } else {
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

InstallOutcome RunInstallation(const InstallList& list, const InstallEnvironment& env, const InstallChoices& choices,
                               Prompter& prompter, InstallProgress& progress, const InstallServices& services) {
  InstallOutcome outcome;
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
  for (const InstallEntry& entry : list.entries) {
    const std::string file = ListPath(entry.FileName);
    const bool toPrograms = entry.Action == kUninstallMarker && !env.perUser;
    copies.push_back({source + file, (toPrograms ? env.programFolder : dest) + file});
    struct stat st {};
    if (stat(copies.back().from.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      (toPrograms ? programSizes : destSizes).push_back(static_cast<uint64_t>(st.st_size));
  }

  CopyTransaction copy;
  // The base folder is one the system always has on other platforms; here a
  // fresh account or a staging root may lack it. The destination itself is
  // made one level deep only.
  if (!env.baseFolder.empty()) (void)copy.MakeFolderPath(env.baseFolder);
  if (Status made = copy.MakeFolder(dest); !made)
    return refuse("The destination folder " + dest + " cannot be created:\r\n" + made.message() +
                  "\r\nNothing has been installed.");
  for (const auto& [folder, sizes] : {std::pair{dest, destSizes}, std::pair{env.programFolder, programSizes}}) {
    if (sizes.empty()) continue;
    const SpaceCheck space = CheckFreeSpace(folder, sizes);
    if (!space.enough())
      return refuse("There is not enough free space in " + folder + ":\r\n" + SystemErrorText(ENOSPC) + " (" +
                    std::to_string((space.needed + 1023) / 1024) + " KiB needed, " +
                    std::to_string(space.available / 1024) + " KiB free)\r\nNothing has been installed.");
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
    if (!staged) {
      copy.Rollback();
      outcome.failedCopies = 1;
      return refuse(CopyErrorText(c.from, c.to, staged.message()));
    }
  }
  if (Status placed = copy.Commit(); !placed) {
    outcome.failedCopies = 1;
    return refuse("The installed files could not be put in place:\r\n" + placed.message() +
                  "\r\nNothing has been installed.");
  }

  for (const InstallEntry& entry : list.entries) {
    if (entry.Action != kUninstallMarker || env.perUser) continue;
    const Status key = WriteUninstallKey(env.uninstallFolder, ListPath(list.FolderName), Cp1252ToUtf8(list.FolderName),
                                         env.programFolder + ListPath(entry.FileName), dest);
    if (!key) {
      prompter.Show("The uninstall program could not be registered:\r\n" + key.message(), "Error",
                    MessageIcon::Warning);
      outcome.uninstallKeyFailed = true;
    }
  }

  const IntegrationPlan plan = PlanIntegration(list, env, dest, choices.desktopShortcuts);
  // Failures to write an entry are not reported, as they block nothing.
  (void)WriteIntegration(plan);
  for (const InstallEntry& entry : list.entries) {
    const EntryShortcut shortcut = ShortcutOf(entry, env.perUser, dest);
    if (!shortcut.linkName.empty() && shortcut.onDesktop) outcome.startFile = shortcut.entry.target;
  }
  if (plan.menu && services.menuChanged) services.menuChanged(env.menuFolder);
  if (plan.mime && services.mimeChanged) services.mimeChanged(env.dataFolder + "mime/");

  for (const InstallEntry& entry : list.entries)
    if (entry.Action == kOpenMarker && services.opener) (void)services.opener->Open(dest + ListPath(entry.FileName));

  if (!choices.silent) {
    prompter.Show(FinalMessage(choices.desktopShortcuts, choices.startAfterInstall, env.perUser), kFinalCaption,
                  MessageIcon::Information);
    progress.Close();
    if (!outcome.startFile.empty() && choices.startAfterInstall) OpenOrStart(outcome.startFile, services);
  } else {
    progress.Close();
  }
  return outcome;
}

}  // namespace marlevo::installer
