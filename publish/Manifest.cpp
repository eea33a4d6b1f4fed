/*
 * Keeps a text record of what was published to a target and computes the entries it is made of.
 * HashFile turns a local file into a size and SHA-256, and an entry loaded by LoadManifest can be
 * passed back to it to spare the read. SaveManifest writes the local record under a path such as
 * ManifestPath builds, while ServerRecordText and ParseServerRecord handle a shorter list without
 * inode and change time. Both readers want their own header on the first line and refuse a line
 * they don't know. The functions share no state, so entries travel only through the arguments.
 */
#include "publish/Manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <cstring>
#include <charconv>
#include <memory>

#include "generator/ShopFileList.h"
#include "platform/Files.h"

namespace marlevo {
namespace {

constexpr std::string_view kHeader = "# marlevo publish manifest 1";

// Writes the high half of each byte first, so the byte 0xAF becomes "af". The digits must stay
// lower case, because IsHex64 refuses capitals and entries are compared as plain strings.
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

bool IsHex64(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Lets a unique_ptr own the digest context, so the early returns in HashFile free it too.
struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::string ManifestPath(const std::string& projectPath, const std::string& targetUrl) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(targetUrl.data(), targetUrl.size(), digest, &len, EVP_sha256(), nullptr);
  // Six bytes give 12 hex digits, which keeps the name short but can't rule out two URLs sharing a
  // path. LoadManifest therefore compares the full URL kept inside the file.
  return projectPath + ".publish-" + Hex(digest, 6);
}

Status HashFile(const std::string& path, ManifestEntry& entry, const ManifestEntry* known) {
  struct stat ls {};
  // An inode of 0 marks an entry that can't vouch for the file, so it is hashed again. lstat
  // doesn't follow a symbolic link, so a link fails the regular file test here and then fails to
  // open below.
  if (known && known->inode != 0 && ::lstat(path.c_str(), &ls) == 0 && S_ISREG(ls.st_mode) && known->inode == ls.st_ino &&
      known->size == static_cast<uint64_t>(ls.st_size) &&
      known->changeNs == static_cast<int64_t>(ls.st_ctim.tv_sec) * 1000000000 + ls.st_ctim.tv_nsec) {
    entry = *known;
    return Status::Ok();
  }
  uint64_t& size = entry.size;
  // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK keeps it from waiting for a
  // writer when the path is a named pipe; fstat then turns the pipe away, and the flag is cleared
  // before reading.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return Status::Error("The file " + path + " could not be read: " + SystemErrorText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Error("The file " + path + " could not be read: it is not a regular file.");
  }
  ::fcntl(fd, F_SETFL, 0);
  // Taken before the first read: if the file is written to while it is being hashed, its change
  // time moves past the stored one and the entry no longer matches next time.
  entry.inode = st.st_ino;
  entry.changeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  // Counts the bytes that went into the hash rather than taking st_size, so size and hash describe
  // the same data even if the file grows meanwhile.
  size = 0;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may overwrite errno before the message is built.
      const int err = errno;
      ::close(fd);
      return Status::Error("The file " + path + " could not be read: " + SystemErrorText(err));
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  ::close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &len);
  entry.sha256 = Hex(digest, len);
  // The file system keeps change times in coarse steps: a file changed
  // just now could change again within the same step and keep its time.
  // Such a file is hashed again next time.
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Only whole seconds are compared: a change at 100.9 seen at 101.5 gives 1 and is forgotten,
  // while at 102.1 it gives 2 and is kept. A change time in the future gives a negative result and
  // is forgotten as well.
  if (now.tv_sec - st.st_ctim.tv_sec < 2) entry.inode = 0, entry.changeNs = 0;
  return Status::Ok();
}

Status LoadManifest(const std::string& path, const std::string& targetUrl, PublishManifest& m) {
  // Reset before anything can fail, so the caller holds an empty manifest for this target after an
  // error, a missing file or damage.
  m = PublishManifest();
  m.target = targetUrl;
  if (!FileExists(path)) return Status::Ok();
  std::string text;
  if (Status st = ReadWholeFile(path, text); !st) return st;
  // Damage is reported through m.damage with an Ok status, so callers must look at that field as
  // well. Entries read so far sit in `loaded` and are dropped.
  auto damaged = [&](size_t line) {
    m.damage = "The publish record " + path + " is damaged (line " + std::to_string(line) +
               "): nothing on the server is removed, and every file is uploaded again.";
    return Status::Ok();
  };
  PublishManifest loaded;
  size_t lineNo = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // The last line may lack its line break; start then lands beyond the text and the loop ends.
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (lineNo == 1) {
      if (line != kHeader) return damaged(lineNo);
      continue;
    }
    if (line.empty()) continue;
    if (line.substr(0, 7) == "target ") {
      loaded.target = std::string(line.substr(7));
    } else if (line.substr(0, 10) == "published ") {
      loaded.publishedId = std::string(line.substr(10));
    } else if (line.substr(0, 4) == "key ") {
      // Certificates are trusted in the user's own store, never here.
    } else if (line.substr(0, 5) == "file ") {
      std::string_view rest = line.substr(5);
      const size_t sp1 = rest.find(' ');
      if (sp1 == std::string_view::npos) return damaged(lineNo);
      ManifestEntry e;
      auto [p, ec] = std::from_chars(rest.data(), rest.data() + sp1, e.size);
      // The number must fill the whole field: "12x" stops at the x and counts as damage, as does a
      // value too large for 64 bits.
      if (ec != std::errc() || p != rest.data() + sp1) return damaged(lineNo);
      rest = rest.substr(sp1 + 1);
      const size_t sp2 = rest.find(' ');
      if (sp2 == std::string_view::npos || !IsHex64(rest.substr(0, sp2))) return damaged(lineNo);
      e.sha256 = std::string(rest.substr(0, sp2));
      rest = rest.substr(sp2 + 1);
      // The inode and the change time, then the name.
      for (auto* field : {&e.inode, reinterpret_cast<uint64_t*>(&e.changeNs)}) {
        // Both numbers are read as unsigned, matching the cast in SaveManifest, so a change time
        // before 1970 survives the round trip. What follows the second space is the name, which
        // may itself contain spaces.
        const size_t sp = rest.find(' ');
        if (sp == std::string_view::npos) return damaged(lineNo);
        auto [q, ec2] = std::from_chars(rest.data(), rest.data() + sp, *field);
        if (ec2 != std::errc() || q != rest.data() + sp) return damaged(lineNo);
        rest = rest.substr(sp + 1);
      }
      if (!IsPlainShopFileName(rest)) return damaged(lineNo);
      // If a name occurs twice, the later line wins.
      loaded.files[std::string(rest)] = e;
    } else {
      return damaged(lineNo);
    }
  }
  // An empty file never enters the loop, so its missing header is caught here.
  if (lineNo == 0) return damaged(1);
  // A record of another target (a hash collision, or a file copied by hand)
  // says nothing about this one.
  if (loaded.target != targetUrl) return Status::Ok();
  m = std::move(loaded);
  return Status::Ok();
}

Status SaveManifest(const std::string& path, const PublishManifest& m) {
  std::string text(kHeader);
  text += "\ntarget " + m.target + "\n";
  if (!m.publishedId.empty()) text += "published " + m.publishedId + "\n";
  // The field order must match what LoadManifest reads, with the name last because it runs to the
  // end of the line. The map yields names in sorted order, so equal manifests give equal text.
  for (const auto& [name, e] : m.files)
    text += "file " + std::to_string(e.size) + " " + e.sha256 + " " + std::to_string(e.inode) + " " +
            std::to_string(static_cast<uint64_t>(e.changeNs)) + " " + name + "\n";
  SafeFileWriter w;
  if (Status st = w.Open(path); !st) return st;
  if (Status st = w.Write(text); !st) return st;
  // An early return above leaves without Commit, so a failed write is never put in place of the
  // old manifest.
  return w.Commit();
}

std::string NewPublishId() {
  unsigned char bytes[16] = {};
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Used only when RAND_bytes fails. The shift binds tighter than the XOR, so the process ID
    // goes into the upper 32 bits, while the nanoseconds, below 2^30, stay in the lower ones.
    const uint64_t mix[2] = {static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(::getpid()) << 32,
                             static_cast<uint64_t>(now.tv_sec)};
    std::memcpy(bytes, mix, sizeof bytes);
  }
  return Hex(bytes, sizeof bytes);
}

// Differs from kHeader, so neither kind of record can be read as the other.
constexpr std::string_view kServerHeader = "# marlevo published 1";

std::string ServerRecordText(const std::string& id, const std::map<std::string, ManifestEntry>& files) {
  std::string text(kServerHeader);
  text += "\nid " + id + "\n";
  for (const auto& [name, e] : files) text += "file " + std::to_string(e.size) + " " + e.sha256 + " " + name + "\n";
  return text;
}

// On false, `record` may already hold the lines before the bad one, so the result has to be
// checked before using it. The entries keep inode 0 and therefore never let HashFile skip a read.
bool ParseServerRecord(const std::string& text, ServerRecord& record) {
  record = ServerRecord();
  size_t lineNo = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (++lineNo == 1) {
      if (line != kServerHeader) return false;
      continue;
    }
    if (line.empty()) continue;
    if (line.substr(0, 3) == "id ") {
      record.id = std::string(line.substr(3));
      continue;
    }
    if (line.substr(0, 5) != "file ") return false;
    line = line.substr(5);
    const size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos) return false;
    ManifestEntry e;
    auto [p, ec] = std::from_chars(line.data(), line.data() + sp1, e.size);
    if (ec != std::errc() || p != line.data() + sp1) return false;
    line = line.substr(sp1 + 1);
    const size_t sp2 = line.find(' ');
    if (sp2 == std::string_view::npos || !IsHex64(line.substr(0, sp2))) return false;
    e.sha256 = std::string(line.substr(0, sp2));
    const std::string_view name = line.substr(sp2 + 1);
    if (!IsPlainShopFileName(name)) return false;
    record.files[std::string(name)] = e;
  }
  // A list without an ID is refused even if its file lines are sound.
  return lineNo > 0 && !record.id.empty();
}

}  // namespace marlevo
