#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Paths.h"

namespace marlevo {

std::string SystemErrorText(int err) { return std::strerror(err); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error("Cannot open file " + path + ": " + SystemErrorText(errno));
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      return Status::Error("Cannot read file " + path + ": " + SystemErrorText(err));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return Status::Ok();
}

Status MakeFolderPath(const std::string& path) {
  if (path.empty()) return Status::Error("Cannot create folder: empty path");
  std::string partial;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    partial = path.substr(0, next);
    if (!partial.empty() && !FolderExists(partial)) {
      if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
        return Status::Error("Cannot create folder " + partial + ": " + SystemErrorText(errno));
      if (!FolderExists(partial))
        return Status::Error("Cannot create folder " + partial + ": " + SystemErrorText(ENOTDIR));
    }
    pos = next + 1;
  }
  return Status::Ok();
}

SafeFileWriter::~SafeFileWriter() { Abandon(); }

Status SafeFileWriter::Open(const std::string& path) {
  Abandon();
  path_ = path;
  status_ = Status::Ok();
  std::string folder = FolderOf(path);
  std::string name = path.substr(folder.size());
  temp_ = folder + "." + name + ".XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    status_ = Status::Error("Cannot create file " + path + ": " + SystemErrorText(err));
    return status_;
  }
  // Keep the old file's permission bits; a new file gets the usual 0666 & ~umask.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    fchmod(fd_, st.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
  return Status::Ok();
}

Status SafeFileWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
      break;
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
  return status_;
}

Status SafeFileWriter::Write(const void* data, size_t size) {
  if (!status_) return status_;
  if (fd_ < 0) return status_ = Status::Error("Cannot write file " + path_ + ": not open");
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= (1u << 20)) return Flush();
  return status_;
}

Status SafeFileWriter::Commit() {
  if (fd_ < 0 && status_) status_ = Status::Error("Cannot write file " + path_ + ": not open");
  if (status_) Flush();
  if (status_ && fsync(fd_) != 0)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  if (fd_ >= 0 && close(fd_) != 0 && status_)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  fd_ = -1;
  if (status_ && rename(temp_.c_str(), path_.c_str()) != 0)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  if (status_) temp_.clear();
  Abandon();
  return status_;
}

void SafeFileWriter::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

}  // namespace marlevo
