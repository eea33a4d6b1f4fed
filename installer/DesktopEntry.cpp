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
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool IsProgramFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  const std::string exec = (entry.program ? "" : "xdg-open ") + QuoteArgument(entry.target);
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeValue(entry.name) + "\n";
  text += "Exec=" + EscapeValue(exec) + "\n";
  if (!entry.workingFolder.empty()) text += "Path=" + EscapeValue(entry.workingFolder) + "\n";
  return text;
}

Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
  SafeFileWriter out;
  Status status = out.Open(path);
  if (status) status = out.Write(DesktopEntryText(entry));
  if (status) status = out.Commit();
  if (status && chmod(path.c_str(), 0755) != 0)
    status = Status::Error("Cannot make " + path + " executable: " + SystemErrorText(errno));
  return status;
}

}  // namespace marlevo::installer
