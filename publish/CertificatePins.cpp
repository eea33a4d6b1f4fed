/*
 * Keeps a small text store that maps each server to its accepted key. Loading and saving both
 * parse the whole file through ReadPins, which turns down the store at the first line that does
 * not fit. Saving then changes one entry in the map and writes everything back, so a damaged store
 * stops a save before anything is overwritten.
 */
#include "publish/CertificatePins.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/UserDirs.h"

namespace marlevo {
namespace {

constexpr std::string_view kHeader = "# marlevo ftps certificates 1";

// Every server with its port, so that two servers on one host stay apart.
std::string ServerOf(const PublishTarget& t) {
  // An address with colons gets brackets to set its port apart: "::1" with port 21 becomes
  // "[::1]:21".
  return (t.host.find(':') != std::string::npos ? "[" + t.host + "]" : t.host) + ":" + std::to_string(t.port);
}

// Takes the prefix and at least one base64 character, without '=' padding. Spaces and line breaks
// are refused, so a key cannot break the line format.
bool PlainKey(std::string_view key) {
  if (key.substr(0, 7) != "SHA256:" || key.size() < 8) return false;
  for (char c : key.substr(7))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return false;
  return true;
}

Status ReadPins(const std::string& path, std::map<std::string, std::string>& pins) {
  pins.clear();
  // A file that does not exist is an empty store; one that exists but is empty is damaged, as the
  // check after the loop finds.
  if (!FileExists(path)) return Status::Ok();
  std::string text;
  if (Status st = ReadWholeFile(path, text); !st) return st;
  const auto damaged = [&] {
    return Status::Error("The store of accepted certificates " + path +
                         " is damaged. Repair or remove it; a removed store asks again for every certificate.");
  };
  size_t start = 0, lineNo = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (++lineNo == 1) {
      if (line != kHeader) return damaged();
      continue;
    }
    if (line.empty()) continue;
    const size_t sp = line.find(' ');
    // The line splits at its first space; a second space would land in the key, which PlainKey
    // refuses.
    if (sp == std::string_view::npos || sp == 0 || !PlainKey(line.substr(sp + 1))) return damaged();
    pins[std::string(line.substr(0, sp))] = std::string(line.substr(sp + 1));
  }
  if (lineNo == 0) return damaged();
  return Status::Ok();
}

}  // namespace

std::string CertificatePinsPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, like an unset one.
  const std::string base = data && *data == '/' ? WithTrailingSlash(data) : UserHomeFolder() + ".local/share/";
  return base + "marlevo/ftps-certificates";
}

Status LoadCertificatePin(const PublishTarget& target, std::string& key, const std::string& path) {
  key.clear();
  std::map<std::string, std::string> pins;
  if (Status st = ReadPins(path, pins); !st) return st;
  const auto it = pins.find(ServerOf(target));
  if (it != pins.end()) key = it->second;
  return Status::Ok();
}

Status SaveCertificatePin(const PublishTarget& target, const std::string& key, const std::string& path) {
  if (!PlainKey(key)) return Status::Error("the key " + key + " cannot be kept.");
  std::map<std::string, std::string> pins;
  if (Status st = ReadPins(path, pins); !st) return st;
  pins[ServerOf(target)] = key;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (Status st = MakeFolderPath(folder); !st) return st;
  ::chmod(folder.c_str(), 0700);
  std::string text(kHeader);
  text += '\n';
  for (const auto& [server, k] : pins) text += server + " " + k + "\n";
  SafeFileWriter w;
  if (Status st = w.Open(path); !st) return st;
  if (Status st = w.Write(text); !st) return st;
  if (Status st = w.Commit(); !st) return st;
  if (::chmod(path.c_str(), 0600) != 0)
    return Status::Error("the store " + path + " could not be made private: " + SystemErrorText(errno));
  return Status::Ok();
}

}  // namespace marlevo
