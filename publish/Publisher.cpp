#include "publish/Publisher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <chrono>
#include <set>
#include <filesystem>
#include <cerrno>
#include <unistd.h>
#include <cstdlib>

#include "generator/ShopFileList.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "project/ShopFileNames.h"
#include "publish/CertificatePins.h"

namespace marlevo {
namespace {

constexpr const char* kCaption = "Publish";

// How often the manifest is saved while files go up: often enough that a
// lost connection costs little, rarely enough that a large shop does not
// spend its time rewriting the manifest.
constexpr auto kSaveInterval = std::chrono::seconds(2);

int UploadRank(const std::string& name) {
  if (name == kIndexPage) return 2;
  if (name == kHomePage) return 1;
  return 0;
}

}  // namespace

void OrderUploads(std::vector<LocalFile>& uploads) {
  std::sort(uploads.begin(), uploads.end(), [](const LocalFile& a, const LocalFile& b) {
    const int ra = UploadRank(a.name), rb = UploadRank(b.name);
    return ra != rb ? ra < rb : a.name < b.name;
  });
}

Status MakePublishPlan(const std::string& projectPath, const std::string& outputFolder, const PublishTarget& target,
                       PublishPlan& plan) {
  plan = PublishPlan();
  plan.target = target;
  plan.outputFolder = WithTrailingSlash(outputFolder);
  std::vector<std::string> names;
  if (Status st = ReadShopFileList(plan.outputFolder, names); !st) return st;
  plan.manifestPath = ManifestPath(projectPath, target.Url());
  if (Status st = LoadManifest(plan.manifestPath, target.Url(), plan.manifest); !st) return st;
  if (target.protocol == PublishProtocol::Ftps)
    if (Status st = LoadCertificatePin(target, plan.pinnedKey); !st) return st;

  std::set<std::string> inShop;
  bool refreshed = false;
  for (const std::string& name : names) {
    if (name == kServerRecordName || IsTemporaryRemoteName(name)) continue;  // the publish's own names
    LocalFile f;
    f.name = name;
    const auto old = plan.manifest.files.find(name);
    const ManifestEntry* known = old != plan.manifest.files.end() ? &old->second : nullptr;
    if (Status st = HashFile(plan.outputFolder + name, f.entry, known); !st)
      return Status::Error(st.message() + " Create the shop again, then publish it.");
    inShop.insert(name);
    plan.shop.push_back(f);
    if (old != plan.manifest.files.end() && old->second == f.entry) {
      // The same bytes as published: the record takes the file as it is now,
      // so that the next publish need not read it again.
      if (old->second.inode != f.entry.inode || old->second.changeNs != f.entry.changeNs) {
        old->second.inode = f.entry.inode;
        old->second.changeNs = f.entry.changeNs;
        refreshed = true;
      }
      ++plan.unchanged;
      continue;
    }
    plan.uploadBytes += f.entry.size;
    plan.uploads.push_back(std::move(f));
  }
  // Only what the record already holds changes here; a record that cannot
  // be saved costs the next publish a read of those files, nothing more.
  if (refreshed) (void)SaveManifest(plan.manifestPath, plan.manifest);
  OrderUploads(plan.uploads);
  for (const auto& [name, entry] : plan.manifest.files)
    if (!inShop.count(name)) plan.removals.push_back(name);
  return Status::Ok();
}

Status MatchServer(PublishPlan& plan, Transport& transport) {
  std::vector<std::string> names;
  bool missing = false;
  if (Status st = transport.List("", names, missing); !st)
    return Status::Error("the folder on the server could not be listed: " + st.message());
  bool listed = false;
  for (const std::string& name : names) {
    if (name == kServerRecordName) listed = true;
    if (!IsTemporaryRemoteName(name)) continue;
    if (Status st = transport.Remove(name); !st)
      return Status::Error("the unfinished upload " + name + " could not be removed: " + st.message());
  }
  ServerRecord server;
  bool known = false;  // the server's list could be read
  if (listed) {
    std::string text;
    if (Status st = transport.Get(kServerRecordName, 16 << 20, text); !st)
      return Status::Error("the list " + std::string(kServerRecordName) + " on the server could not be read: " +
                           st.message());
    known = ParseServerRecord(text, server);
  }
  PublishManifest& m = plan.manifest;
  // A damaged manifest already sends everything and removes nothing.
  if (!m.damage.empty()) return Status::Ok();
  if (known && !m.publishedId.empty() && server.id == m.publishedId) return Status::Ok();
  // A folder this manifest never completed (or one of an older version):
  // what the manifest says arrived is all there is to go by.
  if (!listed && m.publishedId.empty()) return Status::Ok();

  // Someone else's publish, or a folder emptied by hand: the server's list
  // (or nothing, when it is gone or unreadable) is what the folder holds.
  plan.uploads.clear();
  plan.uploadBytes = 0;
  plan.unchanged = 0;
  std::set<std::string> inShop;
  for (const LocalFile& f : plan.shop) {
    inShop.insert(f.name);
    const auto there = server.files.find(f.name);
    if (there != server.files.end() && there->second == f.entry) {
      ++plan.unchanged;
      m.files[f.name] = f.entry;
      continue;
    }
    plan.uploadBytes += f.entry.size;
    plan.uploads.push_back(f);
  }
  OrderUploads(plan.uploads);
  plan.removals.clear();
  for (auto it = m.files.begin(); it != m.files.end();) {
    const auto there = server.files.find(it->first);
    const bool stillOurs = there != server.files.end() && there->second == it->second;
    if (stillOurs && !inShop.count(it->first)) plan.removals.push_back(it->first);
    // What the server no longer holds as we sent it is not ours to remove.
    it = stillOurs || inShop.count(it->first) ? std::next(it) : m.files.erase(it);
  }
  m.publishedId.clear();
  return Status::Ok();
}

// Leaves the list of what the folder now holds on the server, under a new ID
// that the manifest keeps.
Status LeaveServerRecord(PublishPlan& plan, Transport& transport) {
  const std::string id = NewPublishId();
  const std::string text = ServerRecordText(id, plan.manifest.files);
  std::string local = (std::filesystem::temp_directory_path() / "marlevo-published-XXXXXX").string();
  const int fd = ::mkstemp(local.data());
  if (fd < 0) return Status::Error("a temporary file could not be made: " + SystemErrorText(errno));
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  Status st = written ? transport.Put(local, kServerRecordName, [](uint64_t) {})
                      : Status::Error("a temporary file could not be written.");
  ::unlink(local.c_str());
  if (!st) return st;
  plan.manifest.publishedId = id;
  return Status::Ok();
}

namespace {

// One publish as it runs: the plan, the counts and the result, shared by the
// upload workers and the thread that reports progress, under one mutex.
class PublishRun {
 public:
  PublishRun(PublishPlan& plan, Transport& transport, Prompter& prompter, PublishProgress* progress)
      : plan_(plan), transport_(transport), prompter_(prompter), progress_(progress), url_(plan.target.Url()) {}

  PublishResult Run(const MoreTransports& more, int connections);

 private:
  // Shows the message and returns the result as it stands.
  PublishResult Fail(const std::string& text);
  // Saves what arrived so far; a manifest that cannot be written is
  // reported, since the next publish would then send everything again.
  bool Save();
  // The message for an upload that failed.
  std::string Stopped(const std::string& name, const Status& st) const;
  // Records a file that is in place on the server (under the mutex while workers run).
  void Arrived(const LocalFile& f);
  // The first `count` uploads over the first transport and up to
  // `connections` - 1 more; those from `stageFrom` on are only staged
  // (Transport::Stage), to be placed afterwards. False when they stopped
  // (failure or cancel), with the failure already shown.
  bool UploadShared(size_t count, size_t stageFrom, const MoreTransports& more, int connections);
  // Whether the user cancelled; saves the manifest when so.
  bool Cancelled();

  PublishPlan& plan_;
  Transport& transport_;
  Prompter& prompter_;
  PublishProgress* progress_;
  const std::string url_;
  PublishResult result_;
  PublishCounts counts_;
  std::mutex mu_;  // guards the manifest, the counts and the result while workers run
};

PublishResult PublishRun::Fail(const std::string& text) {
  prompter_.Show(text, kCaption, MessageIcon::Error);
  return result_;
}

bool PublishRun::Save() {
  Status st;
  {
    std::lock_guard<std::mutex> lock(mu_);
    st = SaveManifest(plan_.manifestPath, plan_.manifest);
  }
  if (!st) prompter_.Show("The publish record could not be saved: " + st.message(), kCaption, MessageIcon::Error);
  return st.ok();
}

std::string PublishRun::Stopped(const std::string& name, const Status& st) const {
  return "Publishing to " + url_ + " stopped: the file " + name + " could not be uploaded: " + st.message() + " " +
         std::to_string(result_.uploaded) + " of " + std::to_string(counts_.filesTotal) +
         " files were uploaded; publish again to send the rest.";
}

void PublishRun::Arrived(const LocalFile& f) {
  plan_.manifest.files[f.name] = f.entry;
  ++result_.uploaded;
  result_.bytes += f.entry.size;
  ++counts_.files;
}

bool PublishRun::Cancelled() {
  if (!progress_ || !progress_->Cancelled()) return false;
  Save();
  result_.cancelled = true;
  return true;
}

bool PublishRun::UploadShared(size_t count, size_t stageFrom, const MoreTransports& more, int connections) {
  // Lanes cost nothing to make and go to every publish with more than one
  // file, one lane a file at most. A further connection logs in on its own
  // thread while the others upload, all at once, and its login costs about
  // what two files do: one is made for every two files from four on. One
  // the server refuses leaves the work to the others.
  std::vector<std::unique_ptr<Transport>> extra;
  if (more && (transport_.HasLanes() || count >= 4)) {
    const size_t uploaders = transport_.HasLanes() ? count : (count + 1) / 2;
    const int most = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(connections, 1)), uploaders));
    for (int i = 1; i < most; ++i) {
      std::unique_ptr<Transport> t = more(plan_.pinnedKey);
      if (!t) break;
      extra.push_back(std::move(t));
    }
  }
  std::vector<Transport*> workers{&transport_};
  for (auto& t : extra) workers.push_back(t.get());

  std::string failure;
  size_t next = 0;
  // Files that a connection the server ended (Transport::Dropped) gave
  // back; they go again over the first connection once the others are
  // done, with any that no connection was left to begin.
  std::vector<size_t> again;
  uint64_t inFlight = 0;  // bytes of files on their way
  std::string current;
  std::atomic<bool> stop{false};
  std::atomic<int> running{static_cast<int>(workers.size())};
  std::condition_variable done;
  auto work = [&](Transport* t) {
    if (t != &transport_ && !t->Connect()) {
      std::lock_guard<std::mutex> lock(mu_);
      --running;
      done.notify_all();
      return;
    }
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (stop || next >= count) break;
        i = next++;
        current = plan_.uploads[i].name;
      }
      const LocalFile& f = plan_.uploads[i];
      uint64_t sentSoFar = 0;
      const auto sent = [&](uint64_t bytes) {
        std::lock_guard<std::mutex> lock(mu_);
        bytes = std::min(bytes, f.entry.size);
        inFlight += bytes - std::min(bytes, sentSoFar);
        sentSoFar = std::max(bytes, sentSoFar);
      };
      const bool staged = i >= stageFrom;
      const Status st = staged ? t->Stage(plan_.outputFolder + f.name, f.name, sent)
                               : t->Put(plan_.outputFolder + f.name, f.name, sent);
      std::lock_guard<std::mutex> lock(mu_);
      inFlight -= sentSoFar;
      if (st) {
        // A staged file has arrived only once it is in place.
        if (!staged) Arrived(f);
        counts_.bytes += f.entry.size;
      } else if (t->Dropped()) {
        // One connection fewer: this one takes no more files.
        again.push_back(i);
        break;
      } else if (failure.empty()) {
        failure = Stopped(f.name, st);
        stop = true;
      }
    }
    std::lock_guard<std::mutex> lock(mu_);
    --running;
    done.notify_all();
  };
  std::vector<std::thread> threads;
  for (Transport* t : workers) threads.emplace_back(work, t);
  // This thread reports progress, asks whether to cancel and saves the
  // manifest now and then, while the workers upload.
  auto lastSave = std::chrono::steady_clock::now();
  for (;;) {
    PublishCounts shown;
    std::string name;
    {
      std::unique_lock<std::mutex> lock(mu_);
      done.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; });
      if (running == 0) break;
      shown = counts_;
      shown.bytes += inFlight;
      name = current;
    }
    if (progress_) {
      progress_->Update(shown, name);
      if (progress_->Cancelled()) {
        stop = true;
        result_.cancelled = true;
      }
    }
    if (std::chrono::steady_clock::now() - lastSave >= kSaveInterval) {
      if (!Save()) stop = true;
      lastSave = std::chrono::steady_clock::now();
    }
  }
  for (std::thread& th : threads) th.join();
  extra.clear();
  if (failure.empty() && !stop) {
    // When every connection was ended, some files were never begun.
    for (size_t i = next; i < count; ++i) again.push_back(i);
    std::sort(again.begin(), again.end());
    for (size_t i : again) {
      const LocalFile& f = plan_.uploads[i];
      if (Cancelled()) return false;
      if (progress_) progress_->Update(counts_, f.name);
      const bool staged = i >= stageFrom;
      const Status st = staged ? transport_.Stage(plan_.outputFolder + f.name, f.name, [](uint64_t) {})
                               : transport_.Put(plan_.outputFolder + f.name, f.name, [](uint64_t) {});
      if (!st) {
        failure = Stopped(f.name, st);
        break;
      }
      if (!staged) Arrived(f);
      counts_.bytes += f.entry.size;
    }
  }
  if (!failure.empty()) {
    Save();
    Fail(failure);
    return false;
  }
  if (stop) {
    Save();
    return false;
  }
  return true;
}

PublishResult PublishRun::Run(const MoreTransports& more, int connections) {
  PublishManifest& manifest = plan_.manifest;
  if (Status st = transport_.Connect(); !st) return Fail("Could not publish to " + url_ + ": " + st.message());
  result_.connected = true;
  const std::string publishedBefore = manifest.publishedId;
  if (Status st = MatchServer(plan_, transport_); !st) return Fail("Could not publish to " + url_ + ": " + st.message());
  if (const std::string key = transport_.AcceptedKey(); !key.empty() && key != plan_.pinnedKey) {
    plan_.pinnedKey = key;
    if (Status st = SaveCertificatePin(plan_.target, key); !st)
      return Fail("The accepted certificate could not be kept: " + st.message());
  }
  if (progress_ && !plan_.removals.empty() && !progress_->RemovalsAgreed(plan_.removals)) {
    result_.cancelled = true;
    return result_;
  }
  if (progress_) progress_->Connected();

  counts_.filesTotal = static_cast<int>(plan_.uploads.size());
  counts_.bytesTotal = plan_.uploadBytes;

  // Everything but the entry pages, over up to `connections` connections at
  // once. Where the transport can stage, the entry pages travel with the
  // rest under their temporary names.
  size_t entryStart = plan_.uploads.size();
  while (entryStart > 0 && UploadRank(plan_.uploads[entryStart - 1].name) > 0) --entryStart;
  const bool stage = transport_.CanStage();
  if (!UploadShared(stage ? plan_.uploads.size() : entryStart, entryStart, more, connections)) return result_;

  // The entry pages go live last, one after the other.
  for (size_t i = entryStart; i < plan_.uploads.size(); ++i) {
    const LocalFile& f = plan_.uploads[i];
    if (Cancelled()) return result_;
    if (progress_) progress_->Update(counts_, f.name);
    const uint64_t before = counts_.bytes;
    const Status st = stage ? transport_.Place(f.name)
                            : transport_.Put(plan_.outputFolder + f.name, f.name, [&](uint64_t sent) {
                                counts_.bytes = before + std::min(sent, f.entry.size);
                                if (progress_) progress_->Update(counts_, f.name);
                              });
    if (!st) {
      Save();
      return Fail(Stopped(f.name, st));
    }
    Arrived(f);
    if (!stage) counts_.bytes = before + f.entry.size;
  }
  if (progress_) progress_->Update(counts_, "");
  // Old files go only once every page that linked them has been replaced.
  if (!plan_.removals.empty() && !Save()) return result_;
  for (const std::string& name : plan_.removals) {
    if (Cancelled()) return result_;
    if (Status st = transport_.Remove(name); !st) {
      Save();
      return Fail("Publishing to " + url_ + " stopped: the old file " + name + " could not be removed: " +
                  st.message());
    }
    manifest.files.erase(name);
    ++result_.removed;
  }
  if (result_.uploaded > 0 || result_.removed > 0 || manifest.publishedId != publishedBefore ||
      manifest.publishedId.empty()) {
    if (Status st = LeaveServerRecord(plan_, transport_); !st) {
      Save();
      return Fail("Publishing to " + url_ + " stopped: the list " + kServerRecordName +
                  " could not be left on the server: " + st.message());
    }
  }
  if (!Save()) return result_;
  result_.ok = true;
  return result_;
}

}  // namespace

PublishResult RunPublish(PublishPlan& plan, Transport& transport, Prompter& prompter, PublishProgress* progress,
                         const MoreTransports& more, int connections) {
  PublishRun run(plan, transport, prompter, progress);
  return run.Run(more, connections);
}

}  // namespace marlevo
