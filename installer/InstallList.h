// The installer's list file "Install.log": which product, which folders,
// and every file to copy with what to do with it. The list is read once at
// start and never written. Its text is Windows-1252 bytes as the file
// holds them; a reader that finds anything wrong refuses the whole list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlevo::installer {

inline constexpr const char* kListFileName = "Install.log";
inline constexpr const char* kListHeader = "Brisko Tandrel 2.0 - Install.log";
inline constexpr const char* kListSecondLine = "Nicht ver\xE4ndern, nicht l\xF6schen!";

// The markers an entry's Action may be; any other text names a shortcut.
inline constexpr const char* kUninstallMarker = "DEINST!";
inline constexpr const char* kNoShortcutMarker = "NEIN!";
inline constexpr const char* kOpenMarker = "EXEC!";

inline constexpr size_t kMaxEntries = 200;
inline constexpr size_t kMaxEntryLine = 99;
inline constexpr size_t kMaxTitle = 215;

// The refusal of a bad list, with the caption "Installation canceled!".
inline constexpr const char* kCorruptedText = "The file Install.log is corrupted! The installation can not be done!";
inline constexpr const char* kCorruptedCaption = "Installation canceled!";

struct InstallEntry {
  std::string FileName;  // relative to the source folder, '\' between folders
  std::string Action;    // a marker or the shortcut's name
};

struct InstallList {
  std::string ProductTitle;
  std::string FolderName;
  std::string GroupName;
  uint16_t count = 0;
  std::vector<InstallEntry> entries;
};

// Reads `bytes` as a list file. False when the list is bad; `list` is then
// not to be used. Besides the layout's own rules, a FileName, FolderName,
// GroupName or shortcut name that is absolute or climbs out with ".." makes
// the list bad, so nothing lands outside the folders it is meant for.
bool ParseInstallList(std::string_view bytes, InstallList& list);

// Reads sourceFolder + "Install.log" (read-only) as ParseInstallList does.
// A missing or unreadable file, or one too large to be a list, is bad.
bool ReadInstallList(const std::string& sourceFolder, InstallList& list);

// Whether a relative path from the list (either separator) stays below the
// folder it is joined to: not absolute and without a ".." step.
bool StaysInside(std::string_view relative);

}  // namespace marlevo::installer
