/*
 * Turns stored or typed path text into file-system paths: Windows-1252 bytes become UTF-8 first,
 * then separators are converted, and a path not starting with '/' is joined to a base folder if
 * there is one.
 */
#include "project/StoredPaths.h"

#include <unistd.h>

#include <climits>

#include "platform/Cp1252.h"
#include "platform/Paths.h"

namespace marlevo {
namespace {

std::string WorkingFolder() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return "";
  return WithTrailingSlash(buf);
}

}  // namespace

std::string PicturePath(const std::string& stored, const std::string& pictureFolder) {
  const std::string path = NativePath(Cp1252ToUtf8(stored));
  if (path.empty() || path.front() == '/' || pictureFolder.empty()) return path;
  return JoinPath(pictureFolder, path);
}

std::string StoredExtension(const std::string& stored) {
  // Separators are searched along with the point, so a point in a folder name does not count: for
  // "a.b\c" the last hit is the backslash and the result is "".
  const size_t dot = stored.find_last_of(".\\/:");
  if (dot == std::string::npos || stored[dot] != '.') return "";
  return stored.substr(dot);
}

std::string PrepareFolder(const std::string& typed, bool typedIsCp1252) {
  std::string text = typed;
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  if (text.empty()) return "";
  if (typedIsCp1252) text = Cp1252ToUtf8(text);
  text = NativePath(text);
  if (text.front() != '/') text = WorkingFolder() + text;
  return WithTrailingSlash(text);
}

}  // namespace marlevo
