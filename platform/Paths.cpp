/*
 * Finds the folders the program works with and does the text work on paths behind them. Folder
 * lookups try their candidates in a fixed order and end in a fallback rather than an error.
 * FolderOf and WithTrailingSlash keep the closing slash, so that names can be appended directly.
 */
#include "platform/Paths.h"

#include <filesystem>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/UserDirs.h"

namespace marlevo {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return WithTrailingSlash(home && *home ? home : "/tmp");
}

// Reads XDG_DOCUMENTS_DIR from user-dirs.dirs, expanding $HOME.
std::string DocumentsFromUserDirs() { return UserDirsEntry("XDG_DOCUMENTS_DIR", HomeFolder()); }

}  // namespace

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  // readlink writes no terminator, so the length it returns marks the end.
  return FolderOf(std::string_view(buf, static_cast<size_t>(n)));
}

std::string FindTemplateFolder(const std::string& programFolder, const std::string& override) {
  if (!override.empty()) return WithTrailingSlash(override);
  const std::string beside = programFolder + "template/";
  if (IsFolder(beside)) return beside;
  const std::string shared = programFolder + "../share/marlevo/template/";
  if (IsFolder(shared)) return shared;
  // Neither folder exists: the place beside the program is returned anyway, so the result is never
  // empty.
  return beside;
}

std::string DocumentsFolder() {
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) return WithTrailingSlash(env);
  std::string fromFile = DocumentsFromUserDirs();
  if (!fromFile.empty()) return fromFile;
  return HomeFolder() + "Documents/";
}

OutputFolders DefaultOutputFolders(const std::string& programFolder) {
  const std::string base =
      access(programFolder.c_str(), W_OK) == 0 ? programFolder : DocumentsFolder() + "Marlevo/";
  return {base + "output/shop1", base + "output/newfiles1"};
}

std::string NativePath(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  // An absolute b wins over a: "/x" and "/y" give "/y", while "x" and "y" give "x/y".
  if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += b;
  return out;
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // The slash stays: "a/b.txt" gives "a/" and "b.txt" gives an empty string, so a file's name is
  // what follows the folder's length.
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string PathBelowOrAbsolute(std::string_view folder, std::string_view path) {
  const std::filesystem::path f = std::filesystem::path(folder).lexically_normal();
  const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
  if (folder.empty() || !f.is_absolute() || !p.is_absolute()) return std::string(path);
  const std::filesystem::path rel = p.lexically_relative(f);
  // Compared by path parts, not characters: below "/a", "/a/b" gives "b", but "/ab" gives "../ab"
  // and so stays absolute, as does the folder itself.
  if (rel.empty() || *rel.begin() == ".." || rel == ".") return p.string();
  return rel.string();
}

std::string WithTrailingSlash(std::string path) {
  // An empty path stays empty; a slash would turn it into the root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace marlevo
