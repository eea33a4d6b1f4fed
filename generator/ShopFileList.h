// The list of the files a completed build wrote into its output folder, kept
// there as ".marlevo-shop-files": the shop as a publish sees it. Files that
// the folder holds besides (from older builds, or the user's own) are not in
// it, so a publish never uploads them. The list is removed when a build
// starts and written when it completes, so a build that stopped halfway
// leaves no list to publish from.
//
// Format: the line "# marlevo shop files 1", then one bare file name a line
// (UTF-8, LF), sorted, each once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

constexpr const char* kShopFileListName = ".marlevo-shop-files";

// Whether `name` is a plain file name of the shop folder: not empty, not
// "." or "..", no '/' or '\\', no control characters. The file list and the
// publish record hold nothing else.
bool IsPlainShopFileName(std::string_view name);

// Writes the list for `paths` (full paths inside `outputFolder`, in any
// order, repeats allowed) by a safe save. Names with a '/' or a line break
// are left out: the output folder is flat.
Status WriteShopFileList(const std::string& outputFolder, const std::vector<std::string>& paths);

// Removes the list; a missing list is not an error.
void RemoveShopFileList(const std::string& outputFolder);

// Reads the list into `names`. The message says that the shop has not been
// created completely when there is no list, or names the damage.
Status ReadShopFileList(const std::string& outputFolder, std::vector<std::string>& names);

}  // namespace marlevo
