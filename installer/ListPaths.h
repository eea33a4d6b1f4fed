// Path texts as the installer's units share them: a list's texts as file
// paths, and the small cuts of a path they all make.
#pragma once

#include <string>
#include <string_view>

#include "platform/Cp1252.h"
#include "platform/Paths.h"

namespace marlevo::installer {

// A text of the list as a file-system path: UTF-8, '/' between folders.
inline std::string ListPath(const std::string& text) { return NativePath(Cp1252ToUtf8(text)); }

// The path without its trailing '/' (but "/" stays), for the folder itself.
inline std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The last part of a path: the name after its last '/'.
inline std::string LastPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace marlevo::installer
