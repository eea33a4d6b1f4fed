// What a shop build owns. A build writes into two folders: the output
// folder, which it never empties, and the changed-files folder, which it
// empties at its start. Neither may be a folder that holds what others
// own: the template folder, the project's folder, the home folder, the root
// or a system folder. Emptying removes only files that a build of ours
// wrote: the names in the folder's list of changed files and the flat file
// names a build gives its pages, pictures and graphics; it never enters a
// subfolder, and a folder that holds anything else is not emptied at all.
//
// The list of changed files is kChangedList in the changed-files folder, a
// text file written by the build at its end (through a safe save): the
// line kChangedListHeader, then one bare file name per line, each ending in
// LF, in the order the build first copied them, each once. Names are the
// file-system names (UTF-8); a name with a line break or a '/' is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

inline constexpr const char* kChangedList = ".marlevo-changed";
inline constexpr const char* kChangedListHeader = "marlevo changed files 1";

// A folder's real path with a trailing '/', or "" when it cannot be resolved.
std::string RealFolder(const std::string& folder);

// The home folder ($HOME, else the password database's), real path with a
// trailing '/'; "" when there is none.
std::string HomeFolderReal();

// Whether `real` (a real path with a trailing '/') is the root, a system
// folder or lies inside one of the system's own trees (/usr, /etc, ...).
bool IsSystemFolder(const std::string& real);

// Whether the real folder may receive a shop: it is none of `kept` (the
// template and project folders; empty entries are passed over), not the
// home folder and no system folder.
bool OutputFolderAllowed(const std::string& real, const std::vector<std::string>& kept);

// Whether emptying the real folder could reach what the user keeps: it is
// a system folder, or it is, or lies above, the home folder or one of
// `kept` (the output, project and template folders).
bool ChangedFolderEndangers(const std::string& real, const std::vector<std::string>& kept);

// Whether `name` is a name a build gives a flat file of the shop: the fixed
// pages and graphics, "logo.jpg", "info.csv", the search files
// ("sitemap.xml", "robots.txt", "feed.xml"), the order receiver
// ("order.php", "orderdata.php"), "favicon.ico", "prices.js", and "home" with positions
// ("home_2_3") and an optional "_preN" before an optional extension.
bool IsBuildFileName(std::string_view name);

// Empties the changed-files folder when everything in it is the build's:
// its list, the names on it and build file names (files or links, never
// folders). Returns false, and removes nothing, when anything else is there.
bool EmptyChangedFolder(const std::string& folder);

// Writes the folder's list of changed files with `names` (duplicates once).
Status WriteChangedList(const std::string& folder, const std::vector<std::string>& names);

}  // namespace marlevo
