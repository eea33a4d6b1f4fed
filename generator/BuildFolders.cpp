/*
 * Decides which folders a build may write into or empty, and does the emptying. The folder checks
 * compare plain text, so they need paths from RealFolder, with links resolved and a '/' at the
 * end. WriteChangedList and EmptyChangedFolder are tied together by the list file: names stored by
 * one build let a later one recognise its own files. EmptyChangedFolder does not ask
 * ChangedFolderEndangers itself, so that check has to come before it.
 */
#include "generator/BuildFolders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "project/ShopFileNames.h"

namespace marlevo {
namespace {

// Trees of the operating system: nothing of a shop belongs in or below them.
constexpr std::string_view kSystemTrees[] = {
    "/bin/",  "/boot/", "/dev/",  "/etc/",     "/lib/",       "/lib32/",      "/lib64/",    "/libx32/",
    "/proc/", "/run/",  "/sbin/", "/sys/",     "/usr/",       "/var/lib/",    "/var/cache/", "/var/log/",
    "/var/spool/", "/var/mail/", "/var/backups/", "/snap/"};
// Folders whose top level holds what others own; below them is fine.
constexpr std::string_view kSharedFolders[] = {"/",     "/home/", "/var/",     "/opt/",  "/srv/",
                                               "/mnt/", "/media/", "/tmp/", "/var/tmp/", "/root/"};

// The files of a build besides the catalogue pages, the pictures and the shop graphics.
constexpr std::string_view kFixedNames[] = {
    kIndexPage,   kOrderPage,  kBasketPage, kCaptionPage,       kConditionsPage, kWelcomePage, kContactPage,
    kLogoFile,    kFaviconFile, kPricePortalFile, kPriceListFile, kSitemapFile,  kRobotsFile,  kFeedFile,
    kCharsetFile,
    kOrderReceiverFile, kOrderDataFile, kShopScript, kShopStyle};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Reads the folder's list; false when it is there but not ours (not a
// regular file, too large, or without our first line).
bool ReadChangedList(const std::string& folder, std::set<std::string>& names) {
  const std::string path = folder + kChangedList;
  struct stat st {};
  // A missing list counts as an empty one, so a new folder can still pass; any other lstat error
  // refuses the folder.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_size > (64 << 20)) return false;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  // The line end is part of the comparison, so a first line that merely begins with the header,
  // such as one ending in "12" instead of "1", is refused.
  const std::string header = std::string(kChangedListHeader) + "\n";
  if (!StartsWith(text, header)) return false;
  size_t pos = header.size();
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without LF still counts as a name.
    if (end == std::string::npos) end = text.size();
    if (end > pos) names.insert(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

}  // namespace

std::string RealFolder(const std::string& folder) {
  if (folder.empty()) return "";
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return "";
  std::string out = WithTrailingSlash(real);
  ::free(real);
  return out;
}

std::string HomeFolderReal() {
  const char* home = std::getenv("HOME");
  // A HOME that is set but cannot be resolved gives "" here; the password database is asked only
  // when HOME is unset or empty.
  if (home && *home) return RealFolder(home);
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return RealFolder(pw->pw_dir);
  return "";
}

bool IsSystemFolder(const std::string& real) {
  // Shared folders must match exactly, system trees by prefix: "/opt/" is refused but "/opt/shop/"
  // passes, while "/usr/" and "/usr/share/" are both refused. The closing '/' keeps "/usrdata/"
  // from matching "/usr/".
  for (std::string_view f : kSharedFolders)
    if (real == f) return true;
  for (std::string_view t : kSystemTrees)
    if (StartsWith(real, t)) return true;
  return false;
}

bool OutputFolderAllowed(const std::string& real, const std::vector<std::string>& kept) {
  if (real.empty() || IsSystemFolder(real)) return false;
  if (real == HomeFolderReal()) return false;
  // Kept folders are resolved first, so one reached through a link is still recognised.
  for (const std::string& k : kept)
    if (!k.empty() && RealFolder(k) == real) return false;
  return true;
}

bool ChangedFolderEndangers(const std::string& real, const std::vector<std::string>& kept) {
  // An unresolved folder counts as endangering, so doubt prevents the emptying.
  if (real.empty() || IsSystemFolder(real)) return true;
  std::vector<std::string> guarded;
  guarded.push_back(HomeFolderReal());
  for (const std::string& k : kept) guarded.push_back(RealFolder(k));
  // The guarded path is tested for beginning with `real`: "/data/" endangers "/data/shop/", but
  // "/data/shop/changed/" does not.
  for (const std::string& g : guarded)
    if (!g.empty() && StartsWith(g, real)) return true;
  return false;
}

bool IsBuildFileName(std::string_view name) {
  for (std::string_view f : kFixedNames)
    if (name == f) return true;
  for (std::string_view f : kShopGraphics)
    if (name == f) return true;
  if (!StartsWith(name, kCataloguePageStem)) return false;
  // Skips the four characters of the stem "home"; this number must change with the stem's length.
  size_t i = 4;
  auto digits = [&] {
    const size_t from = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i > from;
  };
  // For "home_2_3_pre0.jpg" the loop takes "_2", "_3" and "_pre0", then stops at the dot. "home_"
  // fails for want of digits, and "home_pre0_2" fails below because only an extension may follow
  // the preview number.
  while (i < name.size() && name[i] == '_') {
    ++i;
    if (StartsWith(name.substr(i), "pre")) {
      i += 3;
      if (!digits()) return false;
      break;
    }
    if (!digits()) return false;
  }
  if (i == name.size()) return true;
  // The extension of a page or of a picture's stored name.
  return name[i] == '.' && name.find('/', i) == std::string_view::npos;
}

bool EmptyChangedFolder(const std::string& folder) {
  const std::string base = WithTrailingSlash(folder);
  std::set<std::string> listed;
  if (!ReadChangedList(base, listed)) return false;
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return false;
  // Names are only collected during the scan and removed after it, so a foreign entry found last
  // still leaves the folder untouched.
  std::vector<std::string> remove;
  bool foreign = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::lstat((base + name).c_str(), &st) != 0) continue;
    // The list itself and what a killed save of it left.
    const bool list = StartsWith(name, kChangedList);
    const bool ours = list || listed.count(name) > 0 || IsBuildFileName(name);
    // lstat looks at a link itself, so a link to a folder is no folder here, and unlink later
    // removes the link, not its target.
    if (!ours || S_ISDIR(st.st_mode)) {
      foreign = true;
      break;
    }
    // The list stays in place, so if the removal is cut short, the next run still recognises the
    // listed files that remain.
    if (name != kChangedList) remove.push_back(name);
  }
  ::closedir(dir);
  if (foreign) return false;
  for (const std::string& name : remove) ::unlink((base + name).c_str());
  return true;
}

Status WriteChangedList(const std::string& folder, const std::vector<std::string>& names) {
  std::string text = std::string(kChangedListHeader) + "\n";
  std::set<std::string> seen;
  for (const std::string& n : names) {
    // A line break inside a name would read back as two names; insert reports a repeated name
    // through `second`.
    if (n.empty() || n.find_first_of("/\n") != std::string::npos || !seen.insert(n).second) continue;
    text += n + "\n";
  }
  SafeFileWriter writer;
  Status st = writer.Open(WithTrailingSlash(folder) + kChangedList);
  // Each step runs only if the one before succeeded, so a partly written list is never committed
  // and the first error is returned.
  if (st) st = writer.Write(text);
  if (st) st = writer.Commit();
  return st;
}

}  // namespace marlevo
