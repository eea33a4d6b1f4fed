// How a path or folder stored in the project (or typed into a folder edit)
// becomes a path of the file system. Stored paths are Windows-1252 and may
// use '\' as separator; the file system gets UTF-8 with '/'. The window, the
// build and the publish all read stored paths through these functions.
#pragma once

#include <string>

namespace marlevo {

// The file-system path of a stored picture path: '\' read as a separator,
// Windows-1252 turned into UTF-8, a relative path taken from `pictureFolder`.
std::string PicturePath(const std::string& stored, const std::string& pictureFolder);

// The extension of a stored path with its point, or "" when its last part has none.
std::string StoredExtension(const std::string& stored);

// A folder as the user typed it, ready for the file system: one leading
// and one trailing double quote removed, '\' as separator, UTF-8, made
// absolute against the working folder, with a trailing '/'. "" when empty.
std::string PrepareFolder(const std::string& typed, bool typedIsCp1252);

}  // namespace marlevo
