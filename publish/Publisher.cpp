#include "publish/Publisher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <chrono>
#include <set>

#include "generator/ShopFileList.h"
#include "platform/Paths.h"

namespace marlevo {
namespace {

constexpr const char* kCaption = "Publish";

// How often the manifest is saved while files go up: often enough that a
// lost connection costs little, rarely enough that a large shop does not
// spend its time rewriting the manifest.
constexpr auto kSaveInterval = std::chrono::seconds(2);

int UploadRank(const std::string& name) {
  if (name == "index.htm") return 2;
  if (name == "home.htm") return 1;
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

  std::set<std::string> inShop;
  bool refreshed = false;
  for (const std::string& name : names) {
    LocalFile f;
    f.name = name;
    const auto old = plan.manifest.files.find(name);
    const ManifestEntry* known = old != plan.manifest.files.end() ? &old->second : nullptr;
    if (Status st = HashFile(plan.outputFolder + name, f.entry, known); !st)
      return Status::Error(st.message() + " Create the shop again, then publish it.");
    inShop.insert(name);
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

PublishResult RunPublish(PublishPlan& plan, Transport& transport, Prompter& prompter, PublishProgress* progress,
                         const MoreTransports& more, int connections) {
  PublishResult result;
  const std::string url = plan.target.Url();
  PublishManifest& manifest = plan.manifest;
  std::mutex mu;  // guards the manifest, the counts and the result while workers run
  auto fail = [&](const std::string& text) {
    prompter.Show(text, kCaption, MessageIcon::Error);
    return result;
  };
  // Saves what arrived so far; a manifest that cannot be written is
  // reported, since the next publish would then send everything again.
  auto save = [&]() -> bool {
    Status st;
    {
      std::lock_guard<std::mutex> lock(mu);
      st = SaveManifest(plan.manifestPath, manifest);
    }
    if (!st) prompter.Show("The publish record could not be saved: " + st.message(), kCaption, MessageIcon::Error);
    return st.ok();
  };

  if (Status st = transport.Connect(); !st) return fail("Could not publish to " + url + ": " + st.message());
  result.connected = true;
  if (const std::string key = transport.AcceptedKey(); !key.empty() && key != manifest.pinnedKey) {
    manifest.pinnedKey = key;
    if (!save()) return result;
  }

  PublishCounts counts;
  counts.filesTotal = static_cast<int>(plan.uploads.size());
  counts.bytesTotal = plan.uploadBytes;
  std::string failure;
  auto stopped = [&](const std::string& name, const Status& st) {
    return "Publishing to " + url + " stopped: the file " + name + " could not be uploaded: " + st.message() + " " +
           std::to_string(result.uploaded) + " of " + std::to_string(counts.filesTotal) +
           " files were uploaded; publish again to send the rest.";
  };
  auto arrived = [&](const LocalFile& f) {
    manifest.files[f.name] = f.entry;
    ++result.uploaded;
    result.bytes += f.entry.size;
    ++counts.files;
  };

  // Everything but the entry pages, over up to `connections` connections at
  // once; the further connections are made only for a shop large enough to
  // share, and a server that refuses them leaves the work to the others.
  size_t entryStart = plan.uploads.size();
  while (entryStart > 0 && UploadRank(plan.uploads[entryStart - 1].name) > 0) --entryStart;
  std::vector<std::unique_ptr<Transport>> extra;
  if (more && entryStart >= 16) {
    for (int i = 1; i < connections; ++i) {
      std::unique_ptr<Transport> t = more(manifest.pinnedKey);
      if (!t || !t->Connect()) break;
      extra.push_back(std::move(t));
    }
  }
  std::vector<Transport*> workers{&transport};
  for (auto& t : extra) workers.push_back(t.get());

  size_t next = 0;
  uint64_t inFlight = 0;  // bytes of files on their way
  std::string current;
  std::atomic<bool> stop{false};
  std::atomic<int> running{static_cast<int>(workers.size())};
  std::condition_variable done;
  auto work = [&](Transport* t) {
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> lock(mu);
        if (stop || next >= entryStart) break;
        i = next++;
        current = plan.uploads[i].name;
      }
      const LocalFile& f = plan.uploads[i];
      uint64_t sentSoFar = 0;
      const Status st = t->Put(plan.outputFolder + f.name, f.name, [&](uint64_t sent) {
        std::lock_guard<std::mutex> lock(mu);
        sent = std::min(sent, f.entry.size);
        inFlight += sent - std::min(sent, sentSoFar);
        sentSoFar = std::max(sent, sentSoFar);
      });
      std::lock_guard<std::mutex> lock(mu);
      inFlight -= sentSoFar;
      if (st) {
        arrived(f);
        counts.bytes += f.entry.size;
      } else if (failure.empty()) {
        failure = stopped(f.name, st);
        stop = true;
      }
    }
    std::lock_guard<std::mutex> lock(mu);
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
      std::unique_lock<std::mutex> lock(mu);
      done.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; });
      if (running == 0) break;
      shown = counts;
      shown.bytes += inFlight;
      name = current;
    }
    if (progress) {
      progress->Update(shown, name);
      if (progress->Cancelled()) {
        stop = true;
        result.cancelled = true;
      }
    }
    if (std::chrono::steady_clock::now() - lastSave >= kSaveInterval) {
      if (!save()) stop = true;
      lastSave = std::chrono::steady_clock::now();
    }
  }
  for (std::thread& th : threads) th.join();
  extra.clear();
  if (!failure.empty()) {
    save();
    return fail(failure);
  }
  if (stop) {
    save();
    return result;
  }

  // The entry pages last, one after the other.
  auto cancelled = [&] {
    if (!progress || !progress->Cancelled()) return false;
    save();
    result.cancelled = true;
    return true;
  };
  for (size_t i = entryStart; i < plan.uploads.size(); ++i) {
    const LocalFile& f = plan.uploads[i];
    if (cancelled()) return result;
    if (progress) progress->Update(counts, f.name);
    const uint64_t before = counts.bytes;
    const Status st = transport.Put(plan.outputFolder + f.name, f.name, [&](uint64_t sent) {
      counts.bytes = before + std::min(sent, f.entry.size);
      if (progress) progress->Update(counts, f.name);
    });
    if (!st) {
      save();
      return fail(stopped(f.name, st));
    }
    arrived(f);
    counts.bytes = before + f.entry.size;
  }
  if (progress) progress->Update(counts, "");
  // Old files go only once every page that linked them has been replaced.
  if (!plan.removals.empty() && !save()) return result;
  for (const std::string& name : plan.removals) {
    if (cancelled()) return result;
    if (Status st = transport.Remove(name); !st) {
      save();
      return fail("Publishing to " + url + " stopped: the old file " + name + " could not be removed: " +
                  st.message());
    }
    manifest.files.erase(name);
    ++result.removed;
  }
  if (!save()) return result;
  result.ok = true;
  return result;
}

}  // namespace marlevo
