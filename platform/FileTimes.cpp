/*
 * Reads and sets access and modification times with nanosecond precision, turning failed system
 * calls into a Status with the reason. CopyFileTimes chains the path-based read and write, so a
 * source that cannot be read leaves the target untouched.
 */
#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Files.h"

namespace marlevo {

Status GetFileTimes(const std::string& path, FileTimes& times) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return Status::Error("Cannot read the times of " + path + ": " + SystemErrorText(errno));
  times.access = st.st_atim;
  times.modification = st.st_mtim;
  return Status::Ok();
}

Status SetFileTimes(const std::string& path, const FileTimes& times) {
  // The call expects the access time first and the modification time second; swapped, they would
  // still compile and trade places.
  const timespec both[2] = {times.access, times.modification};
  if (utimensat(AT_FDCWD, path.c_str(), both, 0) != 0)
    return Status::Error("Cannot set the times of " + path + ": " + SystemErrorText(errno));
  return Status::Ok();
}

Status SetFileTimes(int fd, const FileTimes& times) {
  const timespec both[2] = {times.access, times.modification};
  if (futimens(fd, both) != 0) return Status::Error("Cannot set file times: " + SystemErrorText(errno));
  return Status::Ok();
}

Status CopyFileTimes(const std::string& source, const std::string& target) {
  FileTimes times;
  Status s = GetFileTimes(source, times);
  if (!s) return s;
  return SetFileTimes(target, times);
}

}  // namespace marlevo
