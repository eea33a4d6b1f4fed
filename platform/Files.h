// Small file-system services shared by the core: whole-file reads, folder
// paths, and the safe save that never destroys the old file on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace marlevo {

// The system's text for errno (strerror).
std::string SystemErrorText(int err);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Whether `path` is a folder that can be read and holds no entry at all.
bool FolderIsEmpty(const std::string& path);

// Reads the whole file into `out`. Only a regular file (or a link to one)
// is read: a pipe, device, socket or folder fails at once, without waiting
// for a writer. The message names the path and the system's reason.
Status ReadWholeFile(const std::string& path, std::string& out);

// Creates the folder and every missing parent (mkdir -p).
Status MakeFolderPath(const std::string& path);

// What a save does when its target is no regular file.
enum class StreamTarget {
  kRefuse,     // a device, pipe or socket at the target fails the save
  kWriteInto,  // a pipe, a character device or a named descriptor such as
               // /dev/stdout is written into directly: the user named it
};

// The path a save writes to: `path` with its symbolic links followed to
// the last one's target (which need not exist yet).
std::string ResolveSaveTarget(const std::string& path);

// Removes the temporary files that saves of `path` left behind when their
// process was killed (their process no longer runs). Quiet; failures ignored.
void RemoveStaleTemporaries(const std::string& path);

// Writes a file through a temporary file in the same folder that replaces
// the target only on Commit(): the old file stays whole until then, and is
// untouched when the writer is dropped without a commit. A symbolic link is
// written through: the link stays and its target gets the new bytes. The
// replacement keeps the old file's owner, group and mode where the process
// may set them. A file without write permission is not replaced. The
// temporary file is removed when the process ends by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT during the save.
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Creates the temporary file beside the target of `path`; with kWriteInto
  // a stream target is opened itself instead.
  Status Open(const std::string& path, StreamTarget streams = StreamTarget::kRefuse);
  // Appends bytes; the first failure is kept and returned by every later call.
  Status Write(const void* data, size_t size);
  Status Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes, syncs and renames the temporary file over the target.
  Status Commit();
  // Removes the temporary file (also done by the destructor).
  void Abandon();

  const std::string& path() const { return path_; }
  // Whether the target is a stream written directly (no temporary file).
  bool direct() const { return direct_; }

 private:
  Status Flush();
  Status OpenStream(const std::string& target, int dupOf);

  std::string path_;
  std::string target_;  // path_ with its links followed
  std::string temp_;
  bool direct_ = false;
  int tempSlot_ = -1;
  int fd_ = -1;
  std::string buffer_;
  Status status_;
};

}  // namespace marlevo
