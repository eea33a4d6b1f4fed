// Where things live on Linux: the program folder, the template folder, the
// default output folders, and the path forms that stored projects use.
// Paths are UTF-8 strings as the file system takes them.
#pragma once

#include <string>
#include <string_view>

namespace marlevo {

// The folder of the running executable, with a trailing '/'.
std::string ProgramFolder();

// The template folder: `override` when it is not empty, else "template/"
// beside the executable, else "../share/marlevo/template/" from it. Always
// ends with '/'. When none exists, the first candidate is returned anyway.
std::string FindTemplateFolder(const std::string& programFolder, const std::string& override);

// The user's documents folder (XDG_DOCUMENTS_DIR, default ~/Documents), with a trailing '/'.
std::string DocumentsFolder();

struct OutputFolders {
  std::string shop;      // "output/shop1"
  std::string newFiles;  // "output/newfiles1"
};
// The default output folders: in the program folder when it is writable,
// else under "Marlevo/" in the documents folder.
OutputFolders DefaultOutputFolders(const std::string& programFolder);

// A stored path with '\' read as a separator.
std::string NativePath(std::string_view stored);

// a + '/' + b, with exactly one separator between them; b absolute stands alone.
std::string JoinPath(std::string_view a, std::string_view b);

// Everything up to and including the last '/', or "" when there is none.
std::string FolderOf(std::string_view path);

// `path` relative to `folder` when it lies below it ("pics/red.jpg"), else
// `path` as it is. Both absolute; "." and ".." parts are resolved by name,
// without asking the file system.
std::string PathBelowOrAbsolute(std::string_view folder, std::string_view path);

// Ensures a trailing '/' (an empty path stays empty).
std::string WithTrailingSlash(std::string path);

}  // namespace marlevo
