// The user's well-known folders as the desktop names them in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs).
#pragma once

#include <string>

namespace marlevo {

// The home folder: $HOME, else the account's home from the password
// database, else "/"; with a trailing '/'.
std::string UserHomeFolder();

// The folder that user-dirs.dirs gives for `key` (for example
// "XDG_DESKTOP_DIR"), with "$HOME" expanded against `home` and a trailing
// '/'; "" when the file or the key is missing or the value is empty.
std::string UserDirsEntry(const std::string& key, const std::string& home);

}  // namespace marlevo
