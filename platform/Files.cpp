/*
 * Reads whole files, creates folder paths and saves files by renaming a finished temporary over
 * the target. A save goes through Open, then Write as often as needed, then Commit; buffer_
 * gathers the bytes and Flush passes them to fd_. Open either creates the temporary or, for a
 * stream, hands over to OpenStream, which sets direct_ so that Commit skips the sync and the
 * rename. status_ holds a failure until the next Open, and Commit renames nothing while it holds
 * one. Abandon is the shared cleanup of Open, Commit and the destructor.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Paths.h"
#include "platform/TempFiles.h"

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

bool FolderIsEmpty(const std::string& path) {
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (!dir) return false;
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

Status ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  // Non-blocking, so that opening a pipe does not wait for a writer; the
  // check below then turns it away with every other kind of non-file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Status::Error("Cannot open file " + path + ": " + SystemErrorText(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Status::Error("Cannot open file " + path + ": " +
                         (S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : std::string("not a regular file")));
  }
  // The size only pre-allocates; the loop reads to the end, so a file that grows, or that reports
  // size 0 as those in /proc do, still comes out whole.
  out.reserve(static_cast<size_t>(st.st_size));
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
      // Another process may create the folder after the check, so EEXIST is no failure yet; the
      // second check below tells that case from a plain file with this name, reported as ENOTDIR.
      if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
        return Status::Error("Cannot create folder " + partial + ": " + SystemErrorText(errno));
      if (!FolderExists(partial))
        return Status::Error("Cannot create folder " + partial + ": " + SystemErrorText(ENOTDIR));
    }
    pos = next + 1;
  }
  return Status::Ok();
}

namespace {

// The descriptor that a path such as /dev/stdout or /proc/self/fd/3 names,
// or -1. Such a path means "this stream", whatever it is connected to.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  std::string_view number;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"})
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
      number = std::string_view(path).substr(prefix.size());
  // Six digits at most keep n far below the int limit; "/dev/fd/12" gives 12, and a bare
  // "/dev/fd/" gives an empty number and so -1.
  if (number.empty() || number.size() > 6) return -1;
  int n = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return fcntl(n, F_GETFD) == -1 ? -1 : n;
}

// The name part of a temporary file of ours for the target `name`:
// ".NAME.PID.XXXXXX"; the process id tells a stale file from a live save.
std::string TemporaryPrefix(const std::string& name) { return "." + name + "."; }

}  // namespace

std::string ResolveSaveTarget(const std::string& path) {
  std::string p = path;
  // The hop limit ends a circle of links; p is then still a link, which Open refuses with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(p.c_str(), link.data(), link.size());
    // A length that fills the buffer may be cut short, so the link itself is returned rather than
    // a wrong path.
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return p;
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the folder that holds it: "out/a" pointing to "../b" gives
    // "out/../b".
    p = link.front() == '/' ? link : FolderOf(p) + link;
  }
  return p;
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string target = ResolveSaveTarget(path);
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target.substr(folder.size()));
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() <= prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view rest = name.substr(prefix.size());
    // For the target "a.html", ".a.html.1234.Ab12Cd" leaves the rest "1234.Ab12Cd" of 11
    // characters, so the dot must be at 4 with the process id before it.
    const size_t dot = rest.size() - 7;  // PID "." XXXXXX
    if (rest[dot] != '.' || dot == 0 || dot > 10) continue;
    long pid = 0;
    bool digits = true;
    for (const char c : rest.substr(0, dot)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    // The digit test also spares temporaries of longer names: for the target "a", ".a.b.12.Ab12Cd"
    // leaves "b.12", which is no number.
    if (!digits || pid <= 0 || pid == getpid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists; EPERM also means that it
    // does, so ESRCH alone lets the file go.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its save may still run
    const std::string full = folder + std::string(name);
    struct stat st {};
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(full.c_str());
  }
  closedir(dir);
}

SafeFileWriter::~SafeFileWriter() { Abandon(); }

Status SafeFileWriter::OpenStream(const std::string& target, int dupOf) {
  const std::string what = "Cannot create file " + path_ + ": ";
  if (dupOf >= 0) {
    // A duplicate, so that closing fd_ later leaves the caller's own descriptor open.
    fd_ = fcntl(dupOf, F_DUPFD_CLOEXEC, 0);
  } else {
    // A pipe without a reader fails here instead of blocking the save.
    fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    // Checked again on the open descriptor, because the path may have changed since Open looked at
    // it.
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))) {
      close(fd_);
      fd_ = -1;
      return status_ = Status::Error(what + "not a regular file");
    }
    // Back to blocking mode, since Flush would take EAGAIN from a full pipe as a failed write.
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  if (fd_ < 0) return status_ = Status::Error(what + SystemErrorText(errno));
  direct_ = true;
  return status_;
}

Status SafeFileWriter::Open(const std::string& path, StreamTarget streams) {
  Abandon();
  path_ = path;
  status_ = Status::Ok();
  direct_ = false;
  auto fail = [&](const std::string& why) {
    status_ = Status::Error("Cannot create file " + path + ": " + why);
    return status_;
  };
  if (streams == StreamTarget::kWriteInto)
    if (const int fd = DescriptorNamed(path); fd >= 0) return OpenStream(path, fd);

  target_ = ResolveSaveTarget(path);
  struct stat st {};
  const bool exists = lstat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(SystemErrorText(errno));
  if (exists) {
    if (S_ISLNK(st.st_mode)) return fail(SystemErrorText(ELOOP));
    if (S_ISDIR(st.st_mode)) return fail(SystemErrorText(EISDIR));
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
      if (streams == StreamTarget::kWriteInto) return OpenStream(target_, -1);
      return fail("not a regular file");
    }
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    // Read-only is read-only also for root, who passes every access check.
    if ((st.st_mode & 0222) == 0 || access(target_.c_str(), W_OK) != 0) return fail(SystemErrorText(EACCES));
  }

  RemoveStaleTemporaries(target_);
  const std::string folder = FolderOf(target_);
  // Kept in the target's folder because rename cannot cross file systems; process 1234 saving
  // "out/a.html" asks for "out/.a.html.1234.XXXXXX", the form RemoveStaleTemporaries looks for.
  temp_ = folder + TemporaryPrefix(target_.substr(folder.size())) + std::to_string(getpid()) + ".XXXXXX";
  fd_ = CreateTemporary(temp_, tempSlot_);
  if (fd_ < 0) {
    const int err = errno;
    // Nothing was created, so Abandon must find no name to unlink.
    temp_.clear();
    return fail(SystemErrorText(err));
  }
  if (exists) {
    // Owner and group first: a change of owner clears the set-id bits.
    if (fchown(fd_, st.st_uid, st.st_gid) != 0) (void)!fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
    fchmod(fd_, st.st_mode & 07777);
  } else {
    // A new file gets the usual 0666 & ~umask.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value goes straight back; a mask of 022
    // gives mode 0644.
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
  // Bytes wait until 1 MiB (1048576) has gathered, which keeps small writes from each costing a
  // system call.
  if (buffer_.size() >= (1u << 20)) return Flush();
  return status_;
}

Status SafeFileWriter::Commit() {
  if (fd_ < 0 && status_) status_ = Status::Error("Cannot write file " + path_ + ": not open");
  if (status_) Flush();
  // A stream has nothing to sync and nothing to rename.
  if (status_ && !direct_ && fsync(fd_) != 0)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  if (fd_ >= 0 && close(fd_) != 0 && status_)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  fd_ = -1;
  if (status_ && !direct_ && rename(temp_.c_str(), target_.c_str()) != 0)
    status_ = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  // After the rename the temporary's name is gone, so it is forgotten before Abandon, which would
  // otherwise unlink whatever bears that name; after a failure Abandon still finds it and removes
  // it.
  if (status_) {
    temp_.clear();
    ReleaseTemporary(tempSlot_);
    tempSlot_ = -1;
  }
  Abandon();
  return status_;
}

// Can be called repeatedly, because what is released is also reset. path_ and status_ stay, so
// Commit can still return the failure.
void SafeFileWriter::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  ReleaseTemporary(tempSlot_);
  tempSlot_ = -1;
  buffer_.clear();
}

}  // namespace marlevo
