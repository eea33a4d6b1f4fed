/*
 * Installs a set of files so that they are all put in place or the old state is restored. The
 * Stage methods write each new file under a temporary name beside its target, or note a removal,
 * and change no target. Commit then swaps the staged files in one by one, keeping each old file as
 * a backup until the last is placed. Rollback walks the same list backwards, and the destructor
 * calls it unless Commit succeeded. Folders made on the way are recorded too, so that they can be
 * removed again. Separate helpers clear leftovers of earlier runs and compare free space with the
 * space needed.
 */
#include "installer/CopyTransaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <cstdlib>

#include "installer/ListPaths.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo::installer {
namespace {

constexpr size_t kCopyBlock = 2048;
constexpr const char* kInterrupted = "Interrupted";

// A write may take only part of the data, so it goes on from where the last one stopped. Writing
// nothing sets ENOSPC, so errno is meaningful after each false result.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A link counts as present even when what it points to is missing.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

Status Failed(int err) { return Status::Error(SystemErrorText(err)); }

}  // namespace

CopyTransaction::CopyTransaction() {
  // The process's umask, read the only way the system allows.
  umask_ = ::umask(0);
  ::umask(umask_);
  const char* stop = std::getenv("TANDREL_TEST_STOP");
  if (stop) stopAt_ = stop;
}

CopyTransaction::~CopyTransaction() {
  if (!committed_) Rollback();
}

// Halts the process until it is continued, when TANDREL_TEST_STOP names this point: "copy:2" stops
// after the first block of the second copied file, "swap:1" once the first staged change is in
// place.
void CopyTransaction::StopHere(const char* phase, size_t count) {
  if (!stopAt_.empty() && stopAt_ == std::string(phase) + ":" + std::to_string(count)) raise(SIGSTOP);
}

// Only a folder created here is recorded; one that was there before succeeds too but is left alone
// by Rollback.
Status CopyTransaction::MakeFolder(const std::string& path) {
  const std::string folder = WithoutTrailingSlash(path);
  if (mkdir(folder.c_str(), 0755) == 0) {
    madeFolders_.push_back(folder);
    return Status::Ok();
  }
  const int err = errno;
  if (err == EEXIST && FolderExists(folder)) return Status::Ok();
  return Failed(err == EEXIST ? ENOTDIR : err);
}

// Makes missing parents first: "/opt/a/b" tries "/opt", "/opt/a" and "/opt/a/b". Starting at 1
// keeps the leading slash from giving an empty part.
Status CopyTransaction::MakeFolderPath(const std::string& path) {
  const std::string folder = WithoutTrailingSlash(path);
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (FolderExists(part)) continue;
    if (Status made = MakeFolder(part); !made) return made;
  }
  return Status::Ok();
}

// Creates an empty temporary file in the target's own folder, so that the later rename stays
// within one folder. mkostemp writes the final name into staged.temp. On success the caller owns
// fd.
Status CopyTransaction::NewTemp(const std::string& target, Staged& staged, int& fd) {
  struct stat there {};
  if (stat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) return Failed(EISDIR);
  staged.target = target;
  staged.temp = TemporaryName(target, "new");
  fd = mkostemp(staged.temp.data(), O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  return Status::Ok();
}

Status CopyTransaction::Stage(const std::string& source, const std::string& target) {
  if (Interrupted()) return Status::Error(kInterrupted);
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failed(errno);
  struct stat st {};
  if (fstat(in, &st) != 0) {
    const int err = errno;
    close(in);
    return Failed(err);
  }
  if (!S_ISREG(st.st_mode)) {
    close(in);
    return Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  struct stat there {};
  if (stat(target.c_str(), &there) == 0 && there.st_dev == st.st_dev && there.st_ino == st.st_ino) {
    // Copying a file onto itself would destroy it: it already is in place.
    close(in);
    return Status::Ok();
  }

  Staged staged;
  int out = -1;
  if (Status made = NewTemp(target, staged, out); !made) {
    close(in);
    return made;
  }
  ++copies_;
  int err = 0;
  bool interrupted = false;
  bool first = true;
  char block[kCopyBlock];
  for (;;) {
    if (Interrupted()) {
      interrupted = true;
      break;
    }
    const ssize_t n = read(in, block, sizeof block);
    // Goes back to the top of the loop, so a signal that broke off the read is followed by the
    // Interrupted check.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if (!WriteAll(out, block, static_cast<size_t>(n))) {
      err = errno;
      break;
    }
    if (first) StopHere("copy", copies_);
    first = false;
  }
  close(in);
  // mkostemp makes the file private to its owner and fchmod ignores the umask, so the mode is
  // worked out by hand: an executable source under umask 027 gives 0755 & ~027 = 0750. Other mode
  // bits of the source are not carried over.
  const mode_t mode = ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 0755 : 0644) & ~umask_;
  if (!err && !interrupted && fchmod(out, mode) != 0) err = errno;
  // A full disk may show itself only when the data reach it.
  if (!err && !interrupted && fsync(out) != 0) err = errno;
  if (close(out) != 0 && !err) err = errno;
  // The file is not in staged_ yet, so Rollback would not find it and it must be deleted here.
  if (err || interrupted) {
    unlink(staged.temp.c_str());
    return interrupted ? Status::Error(kInterrupted) : Failed(err);
  }
  staged_.push_back(std::move(staged));
  return Status::Ok();
}

Status CopyTransaction::StageText(const std::string& content, const std::string& target, bool executable) {
  if (Interrupted()) return Status::Error(kInterrupted);
  Staged staged;
  int out = -1;
  if (Status made = NewTemp(target, staged, out); !made) return made;
  int err = 0;
  if (!WriteAll(out, content.data(), content.size())) err = errno;
  if (!err && fchmod(out, (executable ? 0755 : 0644) & ~umask_) != 0) err = errno;
  if (!err && fsync(out) != 0) err = errno;
  if (close(out) != 0 && !err) err = errno;
  if (err) {
    unlink(staged.temp.c_str());
    return Failed(err);
  }
  staged_.push_back(std::move(staged));
  return Status::Ok();
}

Status CopyTransaction::StageLink(const std::string& linkTo, const std::string& target) {
  if (Interrupted()) return Status::Error(kInterrupted);
  Staged staged;
  int fd = -1;
  // A free name first, then the link in its place.
  if (Status made = NewTemp(target, staged, fd); !made) return made;
  close(fd);
  // symlink refuses a name that exists, so the reserved file has to go first.
  unlink(staged.temp.c_str());
  if (symlink(linkTo.c_str(), staged.temp.c_str()) != 0) return Failed(errno);
  staged_.push_back(std::move(staged));
  return Status::Ok();
}

// The target stays until Commit; one that is not there needs no entry.
Status CopyTransaction::StageRemoval(const std::string& target) {
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) return Status::Ok();
  if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
  Staged staged;
  staged.target = target;
  staged.remove = true;
  staged_.push_back(std::move(staged));
  return Status::Ok();
}

// Puts the staged changes in place in the order they were staged. A failure or interruption on the
// way rolls back everything, including the folders made, and leaves the transaction empty.
Status CopyTransaction::Commit() {
  size_t renamed = 0;
  for (Staged& file : staged_) {
    int err = 0;
    if (Interrupted()) {
      Rollback();
      return Status::Error(kInterrupted);
    }
    if (file.remove) {
      // The file moves aside; it goes for good once everything is in place.
      file.backup = TemporaryName(file.target, "old");
      // The empty file only reserves a free name; the rename then replaces it with the old file.
      const int fd = mkostemp(file.backup.data(), O_CLOEXEC);
      if (fd < 0 || close(fd) != 0 || rename(file.target.c_str(), file.backup.c_str()) != 0) {
        err = errno;
        unlink(file.backup.c_str());
        file.backup.clear();
        if (err == ENOENT) err = 0;  // gone already
      }
    } else if (renameat2(AT_FDCWD, file.temp.c_str(), AT_FDCWD, file.target.c_str(), RENAME_EXCHANGE) == 0) {
      // The new file and the old one swap names in one step: the old one
      // stays under the temporary name until every file is in place.
      file.backup = file.temp;
    } else if (errno == ENOENT) {
      if (rename(file.temp.c_str(), file.target.c_str()) != 0) err = errno;
    } else if (errno == EINVAL || errno == ENOSYS) {
      // A file system that cannot swap: the old file moves aside first.
      file.backup = TemporaryName(file.target, "old");
      const int fd = mkostemp(file.backup.data(), O_CLOEXEC);
      if (fd < 0 || close(fd) != 0 || rename(file.target.c_str(), file.backup.c_str()) != 0 ||
          rename(file.temp.c_str(), file.target.c_str()) != 0)
        err = errno;
      if (err && !Exists(file.target)) rename(file.backup.c_str(), file.target.c_str());
      if (err) unlink(file.backup.c_str()), file.backup.clear();
    } else {
      err = errno;
    }
    if (!err) {
      file.placed = true;
      StopHere("swap", ++renamed);
      continue;
    }
    // Copied because Rollback clears staged_, which file refers to.
    const std::string target = file.target;
    Rollback();
    return Status::Error(target + ": " + SystemErrorText(err));
  }
  // The last chance to turn back: once the backups are deleted below, the old files cannot be
  // restored.
  if (Interrupted()) {
    Rollback();
    return Status::Error(kInterrupted);
  }
  for (Staged& file : staged_)
    if (!file.backup.empty()) unlink(file.backup.c_str());
  committed_ = true;
  staged_.clear();
  madeFolders_.clear();
  return Status::Ok();
}

// An entry with a backup gets its old file back, a placed file without one was new and is deleted,
// and an unplaced one loses only its temporary file. Both lists end empty, so the destructor's
// call after a failed Commit does nothing.
void CopyTransaction::Rollback() {
  // Last first: a target listed twice gets its first file back last.
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
    if (it->remove) {
      if (it->placed && !it->backup.empty()) rename(it->backup.c_str(), it->target.c_str());
    } else if (!it->placed) {
      unlink(it->temp.c_str());
    } else if (!it->backup.empty()) {
      rename(it->backup.c_str(), it->target.c_str());
    } else {
      unlink(it->target.c_str());
    }
  }
  staged_.clear();
  // Inner folders were recorded after their parents, so they go first. rmdir fails on a folder
  // that is not empty, which keeps files put there by others.
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) rmdir(it->c_str());
  madeFolders_.clear();
}

// For "/opt/app/tool" and "new" this gives "/opt/app/.tool.tandrel-new-XXXXXX", whose last six
// characters mkostemp replaces. RemoveLeftovers must recognise the same pattern.
std::string TemporaryName(const std::string& target, const char* kind) {
  const std::string folder = FolderOf(target);
  return folder + "." + target.substr(folder.size()) + ".tandrel-" + kind + "-XXXXXX";
}

// Deletes temporary files of this one target left by a run that was cut off, and returns how many.
// For "tool", ".tool.tandrel-old-a1B2c3" goes, while ".tool.tandrel-old-a1" stays because its tail
// is too short. Folders are never touched.
int RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = "." + target.substr(folder.size()) + ".";
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  // The six characters mkstemp fills in.
  auto randomTail = [](std::string_view tail) {
    return tail.size() == 6 && std::all_of(tail.begin(), tail.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  };
  int removed = 0;
  while (const dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    bool ours = rest == "link";  // an earlier version's link in the making
    for (const std::string_view kind : {"tandrel-new-", "tandrel-old-", "new-", "old-"})
      if (rest.substr(0, kind.size()) == kind && randomTail(rest.substr(kind.size()))) ours = true;
    if (!ours) continue;
    const std::string path = folder + std::string(name);
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

// The folder may not exist yet, so the search climbs to the nearest parent that statvfs accepts:
// "/opt" for "/opt/a/b" when only "/opt" exists.
SpaceCheck CheckFreeSpace(const std::string& folder, const std::vector<uint64_t>& sizes) {
  std::string probe = WithoutTrailingSlash(folder);
  struct statvfs fs {};
  while (statvfs(probe.c_str(), &fs) != 0) {
    if (probe == "/" || probe.empty()) return {};
    probe = WithoutTrailingSlash(FolderOf(probe));
    if (probe.empty()) probe = "/";
  }
  SpaceCheck check;
  const uint64_t block = fs.f_frsize ? fs.f_frsize : (fs.f_bsize ? fs.f_bsize : 4096);
  // Files take whole blocks: with 4096-byte blocks, 5000 bytes count as 8192 and an empty file as
  // 0.
  for (const uint64_t size : sizes) check.needed += (size + block - 1) / block * block;
  check.available = static_cast<uint64_t>(fs.f_bavail) * block;
  return check;
}

}  // namespace marlevo::installer
