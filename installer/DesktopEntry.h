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
  // What desktops show and match the entry by; each is left out when empty.
  std::string genericName;
  std::string comment;
  std::string icon;           // an icon name of the theme
  std::string categories;     // "Office;Publishing;"
  std::string mimeTypes;      // "application/x-marlevo-shop;"
  std::string keywords;
  std::string windowClass;    // StartupWMClass: the class of the program's windows
  std::string fieldCode;      // "%f" and the like after the program, for files handed to it
};

// The keys of the [Desktop Entry] group of a desktop entry file's text,
// unescaped; comments, other groups and translations are skipped.
struct DesktopKeys {
  std::string genericName, comment, icon, categories, mimeTypes, keywords, windowClass, exec;
};
DesktopKeys ParseDesktopKeys(const std::string& text);

// Whether `path` is a regular file with an execute bit: started, not opened.
bool IsProgramFile(const std::string& path);

// The file's text. Every value is escaped, and the target is quoted as one
// argument, so no character of a name can add arguments or field codes. A
// program whose path holds '%' is started through env: desktops look the
// first word of Exec up as a file before they expand "%%".
std::string DesktopEntryText(const DesktopEntry& entry);

// Writes the entry to `path` (replacing it) with the mode 0755.
Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry);

}  // namespace marlevo::installer
