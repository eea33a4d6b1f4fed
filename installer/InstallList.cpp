#include "installer/InstallList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace marlevo::installer {
namespace {

// A list file is a few hundred short lines; anything much larger is not one,
// and is refused before it is read into memory.
constexpr size_t kMaxListBytes = 1u << 20;

// Lines as the list file ends them: CR LF, or CR alone (a line feed right
// after it is skipped); a bare LF is an ordinary character. The byte 0x1A
// ends the file.
class LineScanner {
 public:
  explicit LineScanner(std::string_view bytes) : text_(bytes.substr(0, bytes.find('\x1A'))) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  // The next line; false when the file has ended.
  bool ReadLine(std::string& line) {
    if (AtEnd()) return false;
    const size_t cr = text_.find('\r', pos_);
    const size_t end = cr == std::string_view::npos ? text_.size() : cr;
    line.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    if (pos_ < text_.size()) ++pos_;  // the CR
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The count line: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$" or "0x". Values outside 0..kMaxEntries are refused,
// so a negative or wrapped count never reaches the entry loop.
bool ParseCount(std::string_view s, uint16_t& count) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    // Saturate: anything past the limit is refused below anyway.
    if (value <= kMaxEntries) value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  if (value > kMaxEntries || (negative && value != 0)) return false;
  count = static_cast<uint16_t>(value);
  return true;
}

// "C:\Programme\" at the start, in any letter case, is dropped.
std::string ApplyPrefixRule(const std::string& line) {
  static constexpr std::string_view kPrefix = "C:\\PROGRAMME\\";
  if (line.size() < kPrefix.size()) return line;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kPrefix[i]) return line;
  }
  return line.substr(kPrefix.size());
}

}  // namespace

bool StaysInside(std::string_view relative) {
  if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ParseInstallList(std::string_view bytes, InstallList& list) {
  list = InstallList();
  LineScanner in(bytes);
  std::string line;
  if (!in.ReadLine(line) || line != kListHeader) return false;
  if (!in.ReadLine(line) || line != kListSecondLine) return false;
  if (!in.ReadLine(list.ProductTitle)) return false;
  if (list.ProductTitle.size() > kMaxTitle) list.ProductTitle.resize(kMaxTitle);
  if (!in.ReadLine(line)) return false;
  list.FolderName = ApplyPrefixRule(line);
  if (!in.ReadLine(list.GroupName)) return false;
  if (!in.ReadLine(line)) return false;  // line 6 is not used
  if (!in.ReadLine(line) || !ParseCount(line, list.count)) return false;

  // Every entry is read even after a failure; the end-of-file test after each
  // line means the last entry must be followed by at least one more line.
  bool ok = true;
  auto readEntryLine = [&](std::string& field) {
    if (!in.ReadLine(line) || in.AtEnd()) {
      ok = false;
      return;
    }
    field = line.substr(0, kMaxEntryLine);
  };
  list.entries.resize(list.count);
  for (InstallEntry& entry : list.entries) {
    readEntryLine(entry.FileName);
    readEntryLine(entry.Action);
  }
  if (!ok) return false;

  if (!StaysInside(list.FolderName) || !StaysInside(list.GroupName)) return false;
  for (const InstallEntry& entry : list.entries)
    if (!StaysInside(entry.FileName) || !StaysInside(entry.Action)) return false;
  return true;
}

bool ReadInstallList(const std::string& sourceFolder, InstallList& list) {
  list = InstallList();
  const std::string path = sourceFolder + kListFileName;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string bytes;
  char buf[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxListBytes) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok && ParseInstallList(bytes, list);
}

}  // namespace marlevo::installer
