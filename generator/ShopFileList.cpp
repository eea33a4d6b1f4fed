/*
 * Keeps a text list of bare file names in a shop's output folder: written sorted and without
 * repeats, removed, or read back. Writing and reading share the header line and the same name
 * check, but treat a bad name differently: the writer leaves it out, the reader rejects the whole
 * list. Reading therefore yields only names that stay inside the folder when joined to it.
 */
#include "generator/ShopFileList.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo {
namespace {

constexpr std::string_view kHeader = "# marlevo shop files 1";

}  // namespace

bool IsPlainShopFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast matters: where char is signed, the bytes of a UTF-8 "ä" would be negative and count
  // as control characters.
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

Status WriteShopFileList(const std::string& outputFolder, const std::vector<std::string>& paths) {
  const std::string folder = WithTrailingSlash(outputFolder);
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& p : paths) {
    // With the folder "/out/", "/out/index.htm" becomes "index.htm"; a path from elsewhere keeps
    // its slashes and is dropped by the check below.
    std::string name = p.compare(0, folder.size(), folder) == 0 ? p.substr(folder.size()) : p;
    if (IsPlainShopFileName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  // Drops only neighbouring repeats, so it needs the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string text(kHeader);
  text += '\n';
  for (const std::string& n : names) text += n + '\n';
  SafeFileWriter w;
  if (Status st = w.Open(folder + kShopFileListName); !st) return st;
  if (Status st = w.Write(text); !st) return st;
  return w.Commit();
}

void RemoveShopFileList(const std::string& outputFolder) {
  ::unlink((WithTrailingSlash(outputFolder) + kShopFileListName).c_str());
}

// After an error `names` may hold the entries read before the damaged line; use it only when the
// status is ok.
Status ReadShopFileList(const std::string& outputFolder, std::vector<std::string>& names) {
  names.clear();
  const std::string path = WithTrailingSlash(outputFolder) + kShopFileListName;
  if (!FileExists(path))
    return Status::Error("The shop in " + outputFolder +
                         " has not been created completely. Create the shop first, then publish it.");
  std::string text;
  if (Status st = ReadWholeFile(path, text); !st) return st;
  size_t pos = text.find('\n');
  if (pos == std::string::npos || std::string_view(text).substr(0, pos) != kHeader)
    return Status::Error("The list of shop files " + path + " is damaged. Create the shop again, then publish it.");
  for (size_t start = pos + 1; start < text.size(); start = pos + 1) {
    pos = text.find('\n', start);
    // A last line without a line break still counts; `start` then passes the end and the loop
    // stops.
    if (pos == std::string::npos) pos = text.size();
    const std::string_view name = std::string_view(text).substr(start, pos - start);
    if (name.empty()) continue;
    if (!IsPlainShopFileName(name))
      return Status::Error("The list of shop files " + path + " is damaged. Create the shop again, then publish it.");
    names.emplace_back(name);
  }
  return Status::Ok();
}

}  // namespace marlevo
