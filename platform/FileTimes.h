// File times as Linux keeps them: last access and last modification, both
// settable with utimensat. There is no settable creation time, so copying
// "the times" of a file means these two.
#pragma once

#include <ctime>
#include <string>

#include "platform/Status.h"

namespace marlevo {

struct FileTimes {
  timespec access{};
  timespec modification{};
};

// The times of `path` (following symbolic links).
Status GetFileTimes(const std::string& path, FileTimes& times);
// Sets the times of `path`.
Status SetFileTimes(const std::string& path, const FileTimes& times);
// Sets the times of an open file.
Status SetFileTimes(int fd, const FileTimes& times);
// Gives `target` the access and modification times of `source`.
Status CopyFileTimes(const std::string& source, const std::string& target);

}  // namespace marlevo
