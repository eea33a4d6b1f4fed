/*
 * Converts between an InstallEnvironment, an InstallRecord and the text of the record file.
 * RecordText and ParseRecord are each other's inverse and both walk kFolderKeys, so the names of
 * the folder keys stand in one place. ReadRecord checks the file on disk before its text reaches
 * ParseRecord.
 */
#include "installer/InstallRecord.h"

#include <sys/stat.h>

#include "platform/Files.h"

namespace marlevo::installer {
namespace {

constexpr const char* kRecordHeader = "Tandrel installation record 1";
// 1 MiB, compared with the file's size before anything is read into memory.
constexpr size_t kMaxRecordSize = 1 << 20;

// A line break must not end the line early, and the backslash is doubled so that a folder name
// holding a real backslash followed by n does not come back as a line break.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      // The condition moves i on to the escaped character, so value[i] in the other branch is that
      // character, not the backslash.
      out += value[++i] == 'n' ? '\n' : value[i];
    } else {
      out += value[i];
    }
  }
  return out;
}

// The record's folder keys, in the order they are written.
struct FolderKey {
  const char* key;
  // A pointer to the member lets one loop write or fill whichever folder the key names.
  std::string InstallRecord::*field;
};
// A new folder needs a line here and one each in RecordOf and EnvironmentOf; without the line here
// it is neither written nor read.
constexpr FolderKey kFolderKeys[] = {
    {"ProgramFolder", &InstallRecord::programFolder}, {"UninstallFolder", &InstallRecord::uninstallFolder},
    {"DataFolder", &InstallRecord::dataFolder},       {"MenuFolder", &InstallRecord::menuFolder},
    {"MergedMenuFolder", &InstallRecord::mergedMenuFolder}, {"BinFolder", &InstallRecord::binFolder},
    {"DesktopFolder", &InstallRecord::desktopFolder},
};

}  // namespace

// madeFolders and generated stay empty here; the caller fills them in.
InstallRecord RecordOf(const InstallEnvironment& env) {
  InstallRecord record;
  record.perUser = env.perUser;
  record.programFolder = env.programFolder;
  record.uninstallFolder = env.uninstallFolder;
  record.dataFolder = env.dataFolder;
  record.menuFolder = env.menuFolder;
  record.mergedMenuFolder = env.mergedMenuFolder;
  record.binFolder = env.binFolder;
  record.desktopFolder = env.desktopFolder;
  return record;
}

InstallEnvironment EnvironmentOf(const InstallRecord& record) {
  InstallEnvironment env;
  env.perUser = record.perUser;
  env.programFolder = record.programFolder;
  env.uninstallFolder = record.uninstallFolder;
  env.dataFolder = record.dataFolder;
  env.menuFolder = record.menuFolder;
  env.mergedMenuFolder = record.mergedMenuFolder;
  env.binFolder = record.binFolder;
  env.desktopFolder = record.desktopFolder;
  return env;
}

std::string RecordText(const InstallRecord& record) {
  std::string text = std::string(kRecordHeader) + "\n";
  // Written for each record, because ParseRecord refuses a text without it. An empty folder is
  // written as a bare "MenuFolder=" and reads back as empty.
  text += std::string("Scope=") + (record.perUser ? "user" : "machine") + "\n";
  for (const FolderKey& key : kFolderKeys) text += std::string(key.key) + "=" + Escaped(record.*key.field) + "\n";
  for (const std::string& folder : record.madeFolders) text += "Folder=" + Escaped(folder) + "\n";
  for (const std::string& cache : record.generated) text += "Generated=" + Escaped(cache) + "\n";
  return text;
}

// On false the record may already hold the values of the lines before the bad one.
bool ParseRecord(std::string_view text, InstallRecord& record) {
  record = InstallRecord();
  bool first = true, scope = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (first) {
      if (line != kRecordHeader) return false;
      first = false;
      continue;
    }
    // Split at the first equals sign, so a path may contain more of them.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    // The check that follows applies to unknown keys as well: a new key whose value is not an
    // absolute path would make this reader refuse the whole record.
    const std::string value = Unescaped(line.substr(eq + 1));
    // Every folder is absolute; an empty one is none.
    if (key != "Scope" && !value.empty() && value[0] != '/') return false;
    if (key == "Scope") {
      if (value != "user" && value != "machine") return false;
      record.perUser = value == "user";
      scope = true;
    } else if (key == "Folder") {
      // Folder and Generated may repeat and keep their order; of a repeated folder key the last
      // value wins.
      record.madeFolders.push_back(value);
    } else if (key == "Generated") {
      record.generated.push_back(value);
    } else {
      for (const FolderKey& folderKey : kFolderKeys)
        if (key == folderKey.key) record.*folderKey.field = value;
    }
  }
  // An empty text never clears first, so it is refused like one without a scope.
  return !first && scope;
}

bool ReadRecord(const std::string& destination, InstallRecord& record) {
  // The name is appended directly, so destination must end with a slash.
  const std::string path = destination + kRecordFileName;
  struct stat st {};
  std::string text;
  // lstat does not follow links, so a symbolic link under this name is refused, as is a folder or
  // a device.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxRecordSize)
    return false;
  return ReadWholeFile(path, text) && ParseRecord(text, record);
}

}  // namespace marlevo::installer
