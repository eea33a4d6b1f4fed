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

// Reads the whole file into `out`. The message names the path and the system's reason.
Status ReadWholeFile(const std::string& path, std::string& out);

// Creates the folder and every missing parent (mkdir -p).
Status MakeFolderPath(const std::string& path);

// Writes a file through a temporary file in the same folder that replaces
// the target only on Commit(): the old file stays whole until then, and is
// untouched when the writer is dropped without a commit.
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Creates the temporary file beside `path`.
  Status Open(const std::string& path);
  // Appends bytes; the first failure is kept and returned by every later call.
  Status Write(const void* data, size_t size);
  Status Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes, syncs and renames the temporary file over the target.
  Status Commit();
  // Removes the temporary file (also done by the destructor).
  void Abandon();

  const std::string& path() const { return path_; }

 private:
  Status Flush();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  std::string buffer_;
  Status status_;
};

}  // namespace marlevo
