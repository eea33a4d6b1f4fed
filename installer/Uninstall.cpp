#include "installer/Uninstall.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "installer/CopyTransaction.h"
#include "installer/DesktopEntry.h"
#include "installer/InstallRecord.h"
#include "installer/Integration.h"
#include "installer/ListPaths.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo::installer {
namespace {

std::string Reason(const std::string& path, int err) { return path + " (" + SystemErrorText(err) + ")"; }

// A folder of one's own that one made read-only can be made writable again
// by oneself: removing what is in it needs no more rights than that.
bool MakeOwnFolderWritable(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & S_IWUSR))
    return false;
  return chmod(folder.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

// Removes a file or a link; a folder in its place is not the installation's.
// What a killed run left beside it goes too.
void RemoveFile(const std::string& path, UninstallOutcome& outcome) {
  (void)RemoveLeftovers(path);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;  // already gone
  if (S_ISDIR(st.st_mode)) {
    outcome.kept.push_back(path);
    return;
  }
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return;
  if (errno == EACCES && MakeOwnFolderWritable(FolderOf(path)) && unlink(path.c_str()) == 0) return;
  outcome.failed.push_back(Reason(path, errno));
}

// Removes a folder only when it is empty.
void RemoveEmptyFolder(const std::string& path, UninstallOutcome& outcome, bool sayWhenKept) {
  const std::string folder = WithoutTrailingSlash(path);
  if (rmdir(folder.c_str()) == 0 || errno == ENOENT) return;
  if (errno == EACCES && MakeOwnFolderWritable(FolderOf(folder)) && rmdir(folder.c_str()) == 0) return;
  if (errno == ENOTEMPTY || errno == EEXIST) {
    if (sayWhenKept) outcome.kept.push_back(folder + "/");
  } else if (errno != ENOTDIR && sayWhenKept) {
    outcome.failed.push_back(Reason(folder + "/", errno));
  }
}

// Removes a file or link the integration wrote, only while it is still as written.
void RemoveMade(const MadeFile& file, UninstallOutcome& outcome) {
  (void)RemoveLeftovers(file.path);
  struct stat st {};
  if (lstat(file.path.c_str(), &st) != 0) return;  // already gone
  if (StillAsMade(file)) {
    RemoveFile(file.path, outcome);
  } else if (!file.link) {
    // Someone else's program of that name is not worth a word.
    outcome.kept.push_back(file.path);
  }
}

// Whether a desktop entry is left anywhere below `folder`.
bool HoldsDesktopEntries(const std::string& folder) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    if (it->path().extension() == ".desktop") return true;
  return false;
}

// The caches that only this installation caused, once nothing they describe
// is left: the menu folder's MIME cache, and a MIME database without packages.
void RemoveGeneratedCaches(const InstallEnvironment& env, const std::vector<std::string>& generated) {
  for (const std::string& cache : generated) {
    if (cache == env.menuFolder + "mimeinfo.cache") {
      if (!HoldsDesktopEntries(env.menuFolder)) unlink(cache.c_str());
    } else if (cache == env.dataFolder + "mime/") {
      std::error_code ignored;
      if (!std::filesystem::is_empty(cache + "packages", ignored) && !ignored) continue;
      // Everything but the packages is made by the update tool from them.
      for (const auto& item : std::filesystem::directory_iterator(cache, ignored))
        if (item.path().filename() != "packages") std::filesystem::remove_all(item.path(), ignored);
    }
  }
}

std::string Listed(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += "\r\n" + path;
  return text;
}

// Takes on the identity of the account `uid`: its groups, group and user.
Status BecomeUser(uid_t uid) {
  const passwd* pw = getpwuid(uid);
  if (!pw) return Status::Error("user " + std::to_string(uid) + " has no account");
  if (initgroups(pw->pw_name, pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 || setuid(uid) != 0)
    return Status::Error(std::string("cannot act as ") + pw->pw_name + ": " + SystemErrorText(errno));
  return Status::Ok();
}

}  // namespace

UninstallOutcome RunUninstall(const InstallList& list, const InstallEnvironment& env, const std::string& destination,
                              const InstallServices& services, const InstallRecord* record) {
  UninstallOutcome outcome;
  const std::string dest = WithTrailingSlash(destination);

  // The entries, icons and links first: they are planned from the files in
  // the destination, as the installation planned them.
  const IntegrationPlan plan = PlanIntegration(list, env, dest, true);
  for (const MadeFile& file : plan.files) RemoveMade(file, outcome);
  for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    if (WithoutTrailingSlash(*it) != WithoutTrailingSlash(env.menuFolder)) RemoveEmptyFolder(*it, outcome, true);

  std::string machineWideSelf;
  std::vector<std::string> folders;
  for (const InstallEntry& entry : list.entries) {
    const std::string file = ListPath(entry.FileName);
    if (entry.Action == kUninstallMarker && !env.perUser) {
      machineWideSelf = env.programFolder + file;
      continue;
    }
    RemoveFile(dest + file, outcome);
    if (file.find('/') != std::string::npos) folders.push_back(FolderOf(dest + file));
  }
  RemoveFile(dest + kRecordFileName, outcome);
  // Deepest first, so that a folder is empty when its turn comes.
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    const auto depthA = std::count(a.begin(), a.end(), '/'), depthB = std::count(b.begin(), b.end(), '/');
    return depthA != depthB ? depthA > depthB : a < b;
  });
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) RemoveEmptyFolder(folder, outcome, true);

  if (!env.perUser && !machineWideSelf.empty()) {
    const std::string key = env.uninstallFolder + ListPath(list.FolderName);
    (void)RemoveLeftovers(key);
    std::string text;
    if (FileExists(key) && ReadWholeFile(key, text)) {
      const std::string ours = "UninstallString=" + machineWideSelf + " \"" + dest + "\"\n";
      if (text.find(ours) != std::string::npos) {
        RemoveFile(key, outcome);
        // Folders of a key name with folders in it, up to the key folder.
        for (std::string folder = FolderOf(key); folder.size() > env.uninstallFolder.size();
             folder = FolderOf(WithoutTrailingSlash(folder)))
          RemoveEmptyFolder(folder, outcome, false);
      } else {
        outcome.kept.push_back(key);
      }
    }
  }

  RemoveEmptyFolder(dest, outcome, true);
  // The running program may be this file; the system keeps it until it ends.
  if (!machineWideSelf.empty()) RemoveFile(machineWideSelf, outcome);
  if (plan.menu && services.menuChanged) services.menuChanged(env.menuFolder);
  if (plan.mime && services.mimeChanged) services.mimeChanged(env.dataFolder + "mime/");
  if (record) {
    RemoveGeneratedCaches(env, record->generated);
    // The folders the installation made, innermost first, when nothing else
    // lives in them; that others are left is nobody's concern here.
    for (auto it = record->madeFolders.rbegin(); it != record->madeFolders.rend(); ++it)
      RemoveEmptyFolder(*it, outcome, false);
  }
  return outcome;
}

// Whether this process may remove the files of the installation: each
// folder that holds one of them must be writable.
static bool MayRemove(const InstallList& list, const InstallEnvironment& env, const std::string& dest) {
  std::vector<std::string> folders = {dest};
  for (const InstallEntry& entry : list.entries) {
    const std::string file = ListPath(entry.FileName);
    if (entry.Action == kUninstallMarker && !env.perUser) folders.push_back(env.programFolder);
    else folders.push_back(FolderOf(dest + file));
  }
  for (const std::string& folder : folders) {
    struct stat st {};
    if (!FolderExists(folder) || access(folder.c_str(), W_OK) == 0) continue;
    // One's own read-only folder is opened up again when its turn comes.
    if (errno == EACCES && stat(folder.c_str(), &st) == 0 && st.st_uid == geteuid()) continue;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
  }
  return true;
}

int UninstallMain(const std::vector<std::string>& args, const std::string& ownFolder, Prompter& prompter,
                  const InstallEnvironment& processEnv, const InstallServices& services) {
  bool silent = false;
  std::string destination;
  for (const std::string& arg : args) {
    if (arg == "-silent") {
      silent = true;
    } else if (arg.empty() || arg[0] == '-' || !destination.empty()) {
      prompter.Show("Usage: marlevo-uninstall [-silent] [FOLDER]", kUninstallCaption, MessageIcon::Error);
      return 2;
    } else {
      destination = arg;
    }
  }
  if (destination.empty()) destination = ownFolder;
  if (destination.empty() || destination[0] != '/') {
    prompter.Show("The installation folder must be given as an absolute path: " + destination, kUninstallCaption,
                  MessageIcon::Error);
    return 2;
  }
  destination = WithTrailingSlash(destination);

  InstallList list;
  if (!ReadInstallList(destination, list)) {
    prompter.Show("There is no readable Install.log in " + destination + ". Nothing has been removed.",
                  kUninstallCaption, MessageIcon::Error);
    return 2;
  }

  // Which installation this is: the record says, else whose folder it is.
  InstallRecord record;
  const bool recorded = ReadRecord(destination, record);
  struct stat owner {};
  (void)stat(destination.c_str(), &owner);
  const bool perUser = recorded ? record.perUser : (owner.st_uid != 0 || processEnv.perUser);
  InstallEnvironment env = processEnv;
  if (perUser) {
    if (geteuid() == 0 && owner.st_uid != 0) {
      // Root removing a user's installation acts as that user: it removes
      // that user's files and entries, and cannot reach the machine's.
      const passwd* pw = getpwuid(owner.st_uid);
      const std::string home = pw && pw->pw_dir ? WithTrailingSlash(pw->pw_dir) : "";
      if (Status became = BecomeUser(owner.st_uid); !became) {
        prompter.Show("The installation in " + destination + " belongs to another user, and " + became.message() +
                          ". Nothing has been removed.",
                      kUninstallCaption, MessageIcon::Error);
        return 1;
      }
      env = UserEnvironment(home);
    }
    if (recorded) env = EnvironmentOf(record);
    env.perUser = true;
  } else {
    // Believed only when nobody but root (or this process itself, which
    // acts with its own rights anyway) can have written the record.
    auto trusted = [](uid_t uid) { return uid == 0 || uid == geteuid(); };
    struct stat recordFile {};
    const bool rootOnly = trusted(owner.st_uid) && !(owner.st_mode & (S_IWGRP | S_IWOTH)) &&
                          (!recorded || (stat((destination + kRecordFileName).c_str(), &recordFile) == 0 &&
                                         trusted(recordFile.st_uid)));
    if (recorded && !rootOnly) {
      prompter.Show("The installation in " + destination +
                        " claims to be every user's, but its folder may be changed by others. Nothing has been removed.",
                    kUninstallCaption, MessageIcon::Error);
      return 1;
    }
    if (recorded) env = EnvironmentOf(record);
    env.perUser = false;
  }

  if (!MayRemove(list, env, destination)) {
    std::string program = "marlevo-uninstall";
    for (const InstallEntry& entry : list.entries)
      if (entry.Action == kUninstallMarker) program = LastPart(ListPath(entry.FileName));
    prompter.Show("Run this as root: sudo " + program + " " + destination, kUninstallCaption, MessageIcon::Error);
    return 1;
  }
  const std::string title = Cp1252ToUtf8(list.ProductTitle);
  if (!silent && prompter.Ask("Do you want to remove " + title + " from " + destination + "?", kUninstallCaption,
                              MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
    prompter.Show("Nothing has been removed.", kUninstallCaption, MessageIcon::Information);
    return 0;
  }

  const UninstallOutcome outcome = RunUninstall(list, env, destination, services, recorded ? &record : nullptr);
  if (!outcome.failed.empty())
    prompter.Show("These could not be removed:" + Listed(outcome.failed), kUninstallCaption, MessageIcon::Warning);
  if (!outcome.kept.empty())
    prompter.Show("These were left in place, as they hold files that were not installed or have been changed:" +
                      Listed(outcome.kept),
                  kUninstallCaption, MessageIcon::Information);
  if (!silent && outcome.ok())
    prompter.Show(title + " has been removed.", kUninstallCaption, MessageIcon::Information);
  return outcome.ok() ? 0 : 1;
}

}  // namespace marlevo::installer
