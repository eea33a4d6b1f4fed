/*
 * Builds the text of a desktop entry from a DesktopEntry, writes it to disk, and reads the keys of
 * such a text back. A target is escaped twice on the way out: QuoteArgument makes it one argument
 * of Exec, then AddKey escapes the finished line as a string value. ParseDesktopKeys undoes just
 * the outer layer, so the exec it returns still has its quotes and doubled percent signs.
 */
#include "installer/DesktopEntry.h"

#include <sys/stat.h>

#include "platform/Files.h"

namespace marlevo::installer {
namespace {

// The escapes of a string value: backslash and the control characters a
// line cannot hold.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of Exec: in double quotes, with the four characters that
// quoting reserves escaped, and '%' doubled so it is no field code.
std::string QuoteArgument(const std::string& text) {
  // For the target /a$b this gives "/a\$b" in quotes; AddKey later doubles the backslash, so the
  // file holds "/a\\$b".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// The value of a string key: the escapes \s \n \t \r \\ undone.
std::string UnescapeValue(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      // Covers the doubled backslash too; an unknown escape loses its backslash and keeps its
      // letter.
      default: out += text[i];
    }
  }
  return out;
}

void AddKey(std::string& text, const char* key, const std::string& value) {
  if (!value.empty()) text += std::string(key) + "=" + EscapeValue(value) + "\n";
}

}  // namespace

DesktopKeys ParseDesktopKeys(const std::string& text) {
  DesktopKeys keys;
  bool inGroup = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Without a final line break, end is the text's size, so pos passes it and the loop stops.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Any other group header switches reading off again until this one returns.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const size_t eq = line.find('=');
    if (!inGroup || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    const std::string value = UnescapeValue(line.substr(start));
    // Keys are compared whole, so a translation such as Comment[de] matches none. Of a repeated
    // key the last value wins.
    if (key == "GenericName") keys.genericName = value;
    else if (key == "Comment") keys.comment = value;
    else if (key == "Icon") keys.icon = value;
    else if (key == "Categories") keys.categories = value;
    else if (key == "MimeType") keys.mimeTypes = value;
    else if (key == "Keywords") keys.keywords = value;
    else if (key == "StartupWMClass") keys.windowClass = value;
    else if (key == "Exec") keys.exec = value;
  }
  return keys;
}

bool IsProgramFile(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a program counts; one execute bit of the three is enough.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  // A program /opt/50%/run with the field code %f becomes: env "/opt/50%%/run" %f. Documents need
  // no env, as xdg-open is already the first word.
  std::string exec = entry.program ? (entry.target.find('%') != std::string::npos ? "env " : "") : "xdg-open ";
  exec += QuoteArgument(entry.target);
  // Added after the quoting, which would double its percent sign and turn it into plain text.
  if (entry.program && !entry.fieldCode.empty()) exec += " " + entry.fieldCode;
  std::string text = "[Desktop Entry]\nType=Application\n";
  AddKey(text, "Name", entry.name);
  AddKey(text, "GenericName", entry.genericName);
  AddKey(text, "Comment", entry.comment);
  AddKey(text, "Icon", entry.icon);
  AddKey(text, "Exec", exec);
  AddKey(text, "Path", entry.workingFolder);
  text += "Terminal=false\n";
  AddKey(text, "Categories", entry.categories);
  if (entry.program) AddKey(text, "MimeType", entry.mimeTypes);
  AddKey(text, "Keywords", entry.keywords);
  AddKey(text, "StartupWMClass", entry.windowClass);
  return text;
}

Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
  SafeFileWriter out;
  Status status = out.Open(path);
  if (status) status = out.Write(DesktopEntryText(entry));
  if (status) status = out.Commit();
  // The mode is set by path once Commit has succeeded; a failure here returns an error but does
  // not undo the write.
  if (status && chmod(path.c_str(), 0755) != 0)
    status = Status::Error("Cannot make " + path + " executable: " + SystemErrorText(errno));
  return status;
}

}  // namespace marlevo::installer
