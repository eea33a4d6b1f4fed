// Publishing a created shop to a target: only what changed since the last
// publish to that target goes up, each file under a temporary name and
// renamed into place, "home.htm" and "index.htm" last, so a visitor never
// sees a half-updated shop; files that an earlier publish uploaded and the
// shop no longer has are removed afterwards. Nothing on the server that a
// publish did not upload is touched. The manifest beside the project
// records only what really arrived, so a publish that stopped resumes.
//
// The shop is what the last completed build wrote into the output folder
// (generator/ShopFileList.h), never anything else the folder holds.
// Failures are shown through the prompter (caption "Publish").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "publish/Manifest.h"
#include "publish/PublishTarget.h"
#include "publish/Transport.h"

namespace marlevo {

struct PublishCounts {
  int files = 0, filesTotal = 0;        // uploads done / planned
  uint64_t bytes = 0, bytesTotal = 0;   // bytes of the uploads sent / planned
};

class PublishProgress {
 public:
  virtual ~PublishProgress() = default;
  // The first connection is made and every question of its login (an
  // unknown server key) answered; the uploads begin.
  virtual void Connected() {}
  // Called as the uploads go; `current` is the file on its way ("" at the end).
  virtual void Update(const PublishCounts& counts, const std::string& current) = 0;
  // Asked before each file: true stops the publish there, as a failure
  // would, but without a message.
  virtual bool Cancelled() { return false; }
  // Asked once the server's folder is known and before anything is sent,
  // when the publish will remove files from it: `names` are those files.
  // False stops the publish there; nothing is sent and nothing removed.
  virtual bool RemovalsAgreed(const std::vector<std::string>& names) {
    (void)names;
    return true;
  }
};

struct LocalFile {
  std::string name;  // bare name in the output folder
  ManifestEntry entry;
};

// What a publish will do, worked out before it connects.
struct PublishPlan {
  PublishTarget target;
  std::string outputFolder;  // with a trailing '/'
  std::string manifestPath;
  PublishManifest manifest;      // as the last publish left it; its `damage` is shown before publishing
  std::string pinnedKey;         // FTPS: the certificate key this user accepted for the server
  std::vector<LocalFile> shop;      // every file of the shop with its hash
  std::vector<LocalFile> uploads;   // new and changed files, "home.htm" and "index.htm" last
  std::vector<std::string> removals;  // uploaded before, no longer in the shop
  int unchanged = 0;
  uint64_t uploadBytes = 0;
  bool nothingToDo() const { return uploads.empty() && removals.empty(); }
};

// Reads the shop's file list, hashes its files and compares them with the
// manifest. `projectPath` is the project file's absolute path. For FTPS
// the certificate key accepted for the server comes from the user's store
// (publish/CertificatePins.h).
Status MakePublishPlan(const std::string& projectPath, const std::string& outputFolder, const PublishTarget& target,
                       PublishPlan& plan);

// Compares the plan with what the connected server's folder holds, before
// anything is sent: removes the temporary files that cut uploads left, and
// reads the list the last complete publish left there (kServerRecordName).
// When that list is not the one this manifest's last publish wrote (another
// project or a copy of this one published since, or the list is gone), the
// plan is made again against what the list says the folder holds: files
// that differ go up, and only files still as this manifest left them are
// removed. A folder never published to completely keeps the manifest's plan.
Status MatchServer(PublishPlan& plan, Transport& transport);

// The order of uploads: every other file by name, then "home.htm", then "index.htm".
void OrderUploads(std::vector<LocalFile>& uploads);

struct PublishResult {
  bool ok = false;
  bool cancelled = false;  // stopped by PublishProgress::Cancelled
  bool connected = false;  // the server took the login
  int uploaded = 0, removed = 0;
  uint64_t bytes = 0;
};

// Makes a further connection to the same target, given the certificate key
// that the first connection trusted; it must not ask the user anything.
using MoreTransports = std::function<std::unique_ptr<Transport>(const std::string& pinnedKey)>;

// Carries out the plan over `transport` (not yet connected), and over up to
// `connections` - 1 more from `more` while the files before the entry pages
// go up. Progress, the question whether to cancel and the messages all come
// from the calling thread. Shows the failure that stops it; the manifest is
// saved with what arrived.
PublishResult RunPublish(PublishPlan& plan, Transport& transport, Prompter& prompter, PublishProgress* progress,
                         const MoreTransports& more = {}, int connections = 1);

}  // namespace marlevo
