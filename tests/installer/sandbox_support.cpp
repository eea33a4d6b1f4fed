/*
 * Gives the installer tests real files to work on: a unique folder per TempFolder, files with
 * chosen content and mode, and list text joined from lines. The lines of ListHead can go in front
 * of a test's entries, and ListFile turns them into text for WriteFile to store.
 */
#include "tests/installer/sandbox_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "installer/InstallList.h"

namespace marlevo::installer::testing {

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tandrel-test-XXXXXX";
  // mkdtemp replaces the X's inside pattern's own buffer, so path_ may only be taken from it
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  // Sets the exact bits whatever the umask, also on a file that already existed.
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat doesn't follow links, so a dangling symlink counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

int ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::string ListFile(const std::vector<std::string>& lines) {
  std::string out = std::string(kListHeader) + "\r\n" + kListSecondLine + "\r\n";
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::vector<std::string> ListHead(const std::string& count, const std::string& folder, const std::string& group) {
  return {"Marlevo 1.5", folder, group, "packed by hand", count};
}

}  // namespace marlevo::installer::testing
