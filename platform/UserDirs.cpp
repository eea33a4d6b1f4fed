/*
 * Finds the user's home folder, and looks up other folders by scanning the desktop's
 * user-dirs.dirs line by line.
 */
#include "platform/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Paths.h"

namespace marlevo {

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return WithTrailingSlash(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return WithTrailingSlash(pw->pw_dir);
  return "/";
}

std::string UserDirsEntry(const std::string& key, const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file =
      (config && *config ? WithTrailingSlash(config) : WithTrailingSlash(home) + ".config/") + "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string prefix = key + "=";
  while (std::getline(in, line)) {
    // The key must stand at the very start of the line, so comments and indented entries are
    // passed over.
    if (line.rfind(prefix, 0) != 0) continue;
    // With home "/home/a", the value "$HOME/Desktop" loses its first 6 characters and ends up as
    // "/home/a/Desktop/".
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // The file allows only "$HOME/..." or an absolute path.
    if (value.rfind("$HOME", 0) == 0)
      value = WithTrailingSlash(home) + value.substr(5 + (value.size() > 5 && value[5] == '/'));
    // An empty value does not end the search: a later line with the same key may still supply one.
    if (!value.empty()) return WithTrailingSlash(value);
  }
  return "";
}

}  // namespace marlevo
