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
//   file SIZE SHA256HEX NAME  (any number, NAME to the end of the line)
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Status.h"

namespace marlevo {

struct ManifestEntry {
  uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
  bool operator==(const ManifestEntry&) const = default;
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

// The SHA-256 of a file's bytes as hex, and its size.
Status HashFile(const std::string& path, uint64_t& size, std::string& sha256);

}  // namespace marlevo
