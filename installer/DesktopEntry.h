// Shortcuts as the Linux desktop knows them: a desktop entry file
// "NAME.desktop" that starts a program or opens a document, made executable
// so that desktops trust it.
#pragma once

#include <string>

#include "platform/Status.h"

namespace marlevo::installer {

struct DesktopEntry {
  std::string name;           // shown in the menu or under the icon
  std::string target;         // the file the entry starts or opens
  std::string workingFolder;  // "" for none
  bool program = false;       // start target itself; else open it with xdg-open
};

// Whether `path` is a regular file with an execute bit: started, not opened.
bool IsProgramFile(const std::string& path);

// The file's text. Every value is escaped, and the target is quoted as one
// argument, so no character of a name can add arguments or field codes.
std::string DesktopEntryText(const DesktopEntry& entry);

// Writes the entry to `path` (replacing it) with the mode 0755.
Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry);

}  // namespace marlevo::installer
