#include "installer/Installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "installer/DesktopEntry.h"
#include "installer/UninstallKey.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/UserDirs.h"

namespace marlevo::installer {
namespace {

constexpr size_t kMaxDestination = 255;
constexpr size_t kCopyBlock = 2048;

// A text of the list as a file-system path: UTF-8, '/' between folders.
std::string ListPath(const std::string& text) { return NativePath(Cp1252ToUtf8(text)); }

// The first `count` characters of UTF-8 text.
std::string CutCharacters(const std::string& text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars++ == count) return text.substr(0, i);
  }
  return text;
}

// The path without its trailing '/', for creating the folder itself.
std::string WithoutTrailingSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates one folder; its parent must exist. A failure is not reported:
// the copies into it fail and say so.
void MakeOneFolder(const std::string& path) { (void)mkdir(WithoutTrailingSlash(path).c_str(), 0777); }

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

// The last part of a shortcut name that holds folders.
std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
  const char* data = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the desktop does.
  const std::string dataHome = data && data[0] == '/' ? WithTrailingSlash(data) : home + ".local/share/";
  const char* stagingRoot = std::getenv("TANDREL_ROOT");
  std::string root = stagingRoot ? stagingRoot : "";
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (env.perUser) {
    env.baseFolder = dataHome;
  } else {
    env.baseFolder = root + "/opt/";
    env.programFolder = root + "/usr/local/bin/";
    env.uninstallFolder = root + "/var/lib/tandrel/uninstall/";
  }
  env.menuFolder = dataHome + "applications/";
  env.desktopFolder = UserDirsEntry("XDG_DESKTOP_DIR", home);
  if (env.desktopFolder.empty()) env.desktopFolder = home + "Desktop/";
  return env;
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
  shortcut.entry = DesktopEntry{LastPart(shortcut.linkName), target, destination, program};
  return shortcut;
}

std::string FinalMessage(bool desktopShortcuts, bool startAfterInstall) {
  std::string text = "The installation is now complete.";
  text += desktopShortcuts ? " A start menu entry and a shortcut on the desktop has been created."
                           : " A start menu entry has been created.";
  if (startAfterInstall) text += " The program will be started for the first time now.";
  return text;
}

bool CopyOneFile(const std::string& source, const std::string& target, Prompter& prompter, InstallProgress& progress) {
  progress.SetStatusText("Copy " + source + "\r" + " to " + "\r" + target + "...");
  progress.SetBusy(true);
  bool failed = false;
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || fstat(in, &st) != 0) {
    failed = true;
  } else if (SameFile(st, target)) {
    // Copying a file onto itself would truncate it: it already is in place.
  } else {
    const mode_t mode = st.st_mode & 0777;
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0) {
      failed = true;
    } else {
      char block[kCopyBlock];
      for (;;) {
        const ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        if (!WriteAll(out, block, static_cast<size_t>(n))) {
          failed = true;
          break;
        }
      }
      // The mode given to open() is masked and ignored for an existing file.
      if (fchmod(out, mode) != 0) failed = true;
      if (close(out) != 0) failed = true;
    }
  }
  if (in >= 0) close(in);
  progress.SetBusy(false);
  if (failed)
    prompter.Show("Error while copying the file \r\n" + source + "\r" + "\n" + " to " + "\r" + "\n" + target + " !",
                  "Error", MessageIcon::Information);
  return !failed;
}

InstallOutcome RunInstallation(const InstallList& list, const InstallEnvironment& env, const InstallChoices& choices,
                               Prompter& prompter, InstallProgress& progress, const InstallServices& services) {
  InstallOutcome outcome;
  auto withSlash = [](std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
  };
  const std::string source = withSlash(choices.sourceFolder);
  const std::string dest = withSlash(CutCharacters(choices.destinationFolder, kMaxDestination));

  // The base folder is one the system always has on other platforms; here a
  // fresh account or a staging root may lack it. The destination itself is
  // made one level deep only.
  if (!env.baseFolder.empty()) (void)MakeFolderPath(env.baseFolder);
  MakeOneFolder(dest);
  progress.Show();

  for (const InstallEntry& entry : list.entries) {
    const std::string file = ListPath(entry.FileName);
    if (entry.Action == kUninstallMarker && !env.perUser) {
      (void)MakeFolderPath(env.programFolder);
      const std::string program = env.programFolder + file;
      if (!CopyOneFile(source + file, program, prompter, progress)) ++outcome.failedCopies;
      // Registered whether or not the copy worked, as the files are in place either way.
      const Status key =
          WriteUninstallKey(env.uninstallFolder, ListPath(list.FolderName), Cp1252ToUtf8(list.FolderName), program, dest);
      if (!key) {
        prompter.Show("The uninstall program could not be registered:\r\n" + key.message(), "Error",
                      MessageIcon::Warning);
        outcome.uninstallKeyFailed = true;
      }
      continue;
    }
    if (file.find('/') != std::string::npos) MakeOneFolder(FolderOf(dest + file));
    if (!CopyOneFile(source + file, dest + file, prompter, progress)) ++outcome.failedCopies;
  }

  (void)MakeFolderPath(env.menuFolder);
  const std::string group = GroupFolder(env, list);
  MakeOneFolder(group);

  bool menuChanged = false;
  for (const InstallEntry& entry : list.entries) {
    const EntryShortcut shortcut = ShortcutOf(entry, env.perUser, dest);
    if (shortcut.linkName.empty()) continue;
    // Failures to write a shortcut are not reported, as they block nothing.
    (void)WriteDesktopEntry(group + shortcut.linkName + ".desktop", shortcut.entry);
    menuChanged = true;
    if (shortcut.onDesktop) {
      outcome.startFile = shortcut.entry.target;
      if (choices.desktopShortcuts)
        (void)WriteDesktopEntry(env.desktopFolder + shortcut.linkName + ".desktop", shortcut.entry);
    }
  }
  if (menuChanged && services.menuChanged) services.menuChanged(env.menuFolder);

  for (const InstallEntry& entry : list.entries)
    if (entry.Action == kOpenMarker && services.opener) (void)services.opener->Open(dest + ListPath(entry.FileName));

  if (!choices.silent) {
    prompter.Show(FinalMessage(choices.desktopShortcuts, choices.startAfterInstall), kFinalCaption,
                  MessageIcon::Information);
    progress.Close();
    if (!outcome.startFile.empty() && choices.startAfterInstall) OpenOrStart(outcome.startFile, services);
  } else {
    progress.Close();
  }
  return outcome;
}

}  // namespace marlevo::installer
