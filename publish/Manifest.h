// What the last publish to one target really uploaded: each file's name,
// size and SHA-256. Kept beside the project, one file per target
// ("shop.shp" publishing to a target gets "shop.shp.publish-<12 hex digits
// of the target URL's hash>"), so that a project published to two servers
// keeps two manifests. It never holds a password, and nothing in it is
// trusted beyond what it says was sent: a project folder may come from
// someone else, so every name must be a plain shop file name, and a key in
// it (written by older versions) vouches for no server.
//
// Format, UTF-8 lines:
//   # marlevo publish manifest 1
//   target URL
//   key SHA256:...            (read and ignored)
//   published ID              (optional: the ID the last complete publish left on the server)
//   file SIZE SHA256HEX INODE CHANGE_NS NAME  (any number, NAME to the end of the line)
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Status.h"

namespace marlevo {

struct ManifestEntry {
  uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
  // The local file as it was hashed. A file that still has this inode, size
  // and change time holds the same bytes (every write moves the change
  // time, and no program can set it back), so it need not be read again.
  // 0: not known (the file had changed too recently to be sure).
  uint64_t inode = 0;
  int64_t changeNs = 0;
  // The same content: size and hash.
  bool operator==(const ManifestEntry& o) const { return size == o.size && sha256 == o.sha256; }
};

struct PublishManifest {
  std::string target;  // the target's URL
  // The ID of the list that the last complete publish left on the server
  // (kServerRecordName); "" when none did.
  std::string publishedId;
  std::map<std::string, ManifestEntry> files;
  // Why the file on disk could not be used ("" when it could): the
  // manifest is then empty, so everything is sent and nothing removed.
  std::string damage;
};

// The manifest's path for a project and a target URL.
std::string ManifestPath(const std::string& projectPath, const std::string& targetUrl);

// Loads the manifest at `path` for `targetUrl`. A missing file, or one kept
// for another target, gives an empty manifest: everything is uploaded. A
// damaged file (a line that is not as written above, or a name that is not
// a plain shop file name) gives an empty one too, with `damage` saying
// where: trusting half of it could skip files or remove a stranger's.
// Only a file that cannot be read is an error.
Status LoadManifest(const std::string& path, const std::string& targetUrl, PublishManifest& manifest);

// Saves by a safe save: the old manifest stays whole until the new one is complete.
Status SaveManifest(const std::string& path, const PublishManifest& manifest);

// The list a complete publish leaves in the target folder: an ID of that
// publish and each file's size and SHA-256, so that the next publish,
// from this project or another, sees what the folder holds by whose hand.
// Format: "# marlevo published 1", "id ID", then "file SIZE SHA256HEX NAME" lines.
inline constexpr const char* kServerRecordName = ".marlevo-published";

struct ServerRecord {
  std::string id;
  std::map<std::string, ManifestEntry> files;  // size and sha256 only
};

// A new ID: 32 random hex digits.
std::string NewPublishId();
std::string ServerRecordText(const std::string& id, const std::map<std::string, ManifestEntry>& files);
// False for text that is not such a list or names a file that is not a plain shop file name.
bool ParseServerRecord(const std::string& text, ServerRecord& record);

// The SHA-256 of a file's bytes as hex, its size, inode and change time.
// `known`, when it describes the file as it still is, is taken as it
// stands without reading the file.
Status HashFile(const std::string& path, ManifestEntry& entry, const ManifestEntry* known = nullptr);

}  // namespace marlevo
