#include "installer/CopyTransaction.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "installer/ListPaths.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo::installer {
namespace {

constexpr size_t kCopyBlock = 2048;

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
}

CopyTransaction::~CopyTransaction() {
  if (!committed_) Rollback();
}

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

std::string CopyTransaction::TempName(const std::string& target, const char* kind) {
  const std::string folder = FolderOf(target);
  return folder + "." + target.substr(folder.size()) + "." + kind + "-XXXXXX";
}

Status CopyTransaction::Stage(const std::string& source, const std::string& target) {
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
  const bool targetExists = stat(target.c_str(), &there) == 0;
  if (targetExists && there.st_dev == st.st_dev && there.st_ino == st.st_ino) {
    // Copying a file onto itself would destroy it: it already is in place.
    close(in);
    return Status::Ok();
  }
  if (targetExists && S_ISDIR(there.st_mode)) {
    close(in);
    return Failed(EISDIR);
  }

  Staged staged;
  staged.target = target;
  staged.temp = TempName(target, "new");
  const int out = mkostemp(staged.temp.data(), O_CLOEXEC);
  if (out < 0) {
    const int err = errno;
    close(in);
    return Failed(err);
  }
  int err = 0;
  char block[kCopyBlock];
  for (;;) {
    const ssize_t n = read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if (!WriteAll(out, block, static_cast<size_t>(n))) {
      err = errno;
      break;
    }
  }
  close(in);
  const mode_t mode = ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? 0755 : 0644) & ~umask_;
  if (!err && fchmod(out, mode) != 0) err = errno;
  // A full disk may show itself only when the data reach it.
  if (!err && fsync(out) != 0) err = errno;
  if (close(out) != 0 && !err) err = errno;
  if (err) {
    unlink(staged.temp.c_str());
    return Failed(err);
  }
  staged_.push_back(std::move(staged));
  return Status::Ok();
}

Status CopyTransaction::Commit() {
  for (Staged& file : staged_) {
    int err = 0;
    // The new file and the old one swap names in one step: the old one
    // stays under the temporary name until every file is in place.
    if (renameat2(AT_FDCWD, file.temp.c_str(), AT_FDCWD, file.target.c_str(), RENAME_EXCHANGE) == 0) {
      file.backup = file.temp;
    } else if (errno == ENOENT) {
      if (rename(file.temp.c_str(), file.target.c_str()) != 0) err = errno;
    } else if (errno == EINVAL || errno == ENOSYS) {
      // A file system that cannot swap: the old file moves aside first.
      file.backup = TempName(file.target, "old");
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
      continue;
    }
    const std::string target = file.target;
    Rollback();
    return Status::Error(target + ": " + SystemErrorText(err));
  }
  for (Staged& file : staged_)
    if (!file.backup.empty()) unlink(file.backup.c_str());
  committed_ = true;
  staged_.clear();
  madeFolders_.clear();
  return Status::Ok();
}

void CopyTransaction::Rollback() {
  // Last first: a target listed twice gets its first file back last.
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
    if (!it->placed) {
      unlink(it->temp.c_str());
    } else if (!it->backup.empty()) {
      rename(it->backup.c_str(), it->target.c_str());
    } else {
      unlink(it->target.c_str());
    }
  }
  staged_.clear();
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) rmdir(it->c_str());
  madeFolders_.clear();
}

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
  for (const uint64_t size : sizes) check.needed += (size + block - 1) / block * block;
  check.available = static_cast<uint64_t>(fs.f_bavail) * block;
  return check;
}

}  // namespace marlevo::installer
