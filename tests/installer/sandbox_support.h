// Small helpers of the installer tests: a temporary folder that removes
// itself, files written and read in one call, and list files built from lines.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace marlevo::installer::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder, with a trailing '/'.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes `content` to `path`, making its folders, and sets `mode`.
void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644);
// The file's content; "<missing>" when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The permission bits of `path`, or -1.
int ModeOf(const std::string& path);

// A list file: the two fixed lines, then `lines`, each ended by CR LF.
std::string ListFile(const std::vector<std::string>& lines);
// The lines 3 to 7 of a list: title, folder, group, the unused line, count.
std::vector<std::string> ListHead(const std::string& count, const std::string& folder = "C:\\Programme\\Marlevo",
                                  const std::string& group = "Marlevo");

}  // namespace marlevo::installer::testing
