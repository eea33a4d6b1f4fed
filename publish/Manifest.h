// What the last publish to one target really uploaded: each file's name,
// size and SHA-256, and for FTPS the certificate key the user accepted.
// Kept beside the project, one file per target ("shop.shp" publishing to a
// target gets "shop.shp.publish-<12 hex digits of the target URL's hash>"),
// so that a project published to two servers keeps two manifests. It never
// holds a password.
//
// Format, UTF-8 lines:
//   # marlevo publish manifest 1
//   target URL
//   key SHA256:...            (optional)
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
  std::string target;     // the target's URL
  std::string pinnedKey;  // an accepted certificate key, "SHA256:..."; empty when none
  std::map<std::string, ManifestEntry> files;
};

// The manifest's path for a project and a target URL.
std::string ManifestPath(const std::string& projectPath, const std::string& targetUrl);

// Loads the manifest at `path` for `targetUrl`. A missing file, or one kept
// for another target, gives an empty manifest: everything is uploaded. A
// damaged file is an error, since trusting half of it could skip files.
Status LoadManifest(const std::string& path, const std::string& targetUrl, PublishManifest& manifest);

// Saves by a safe save: the old manifest stays whole until the new one is complete.
Status SaveManifest(const std::string& path, const PublishManifest& manifest);

// The SHA-256 of a file's bytes as hex, its size, inode and change time.
// `known`, when it describes the file as it still is, is taken as it
// stands without reading the file.
Status HashFile(const std::string& path, ManifestEntry& entry, const ManifestEntry* known = nullptr);

}  // namespace marlevo
