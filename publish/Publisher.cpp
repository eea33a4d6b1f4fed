#include "publish/Publisher.h"

#include <algorithm>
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
  for (const std::string& name : names) {
    LocalFile f;
    f.name = name;
    const auto old = plan.manifest.files.find(name);
    const ManifestEntry* known = old != plan.manifest.files.end() ? &old->second : nullptr;
    if (Status st = HashFile(plan.outputFolder + name, f.entry, known); !st)
      return Status::Error(st.message() + " Create the shop again, then publish it.");
    inShop.insert(name);
    if (old != plan.manifest.files.end() && old->second == f.entry) {
      ++plan.unchanged;
      continue;
    }
    plan.uploadBytes += f.entry.size;
    plan.uploads.push_back(std::move(f));
  }
  OrderUploads(plan.uploads);
  for (const auto& [name, entry] : plan.manifest.files)
    if (!inShop.count(name)) plan.removals.push_back(name);
  return Status::Ok();
}

PublishResult RunPublish(PublishPlan& plan, Transport& transport, Prompter& prompter, PublishProgress* progress) {
  PublishResult result;
  const std::string url = plan.target.Url();
  PublishManifest& manifest = plan.manifest;
  auto fail = [&](const std::string& text) {
    prompter.Show(text, kCaption, MessageIcon::Error);
    return result;
  };
  // Saves what arrived so far; a manifest that cannot be written is
  // reported, since the next publish would then send everything again.
  auto save = [&]() -> bool {
    const Status st = SaveManifest(plan.manifestPath, manifest);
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
  auto lastSave = std::chrono::steady_clock::now();
  auto cancelled = [&] {
    if (!progress || !progress->Cancelled()) return false;
    save();
    result.cancelled = true;
    return true;
  };
  for (const LocalFile& f : plan.uploads) {
    if (cancelled()) return result;
    if (progress) progress->Update(counts, f.name);
    const uint64_t before = counts.bytes;
    const Status st = transport.Put(plan.outputFolder + f.name, f.name, [&](uint64_t sent) {
      counts.bytes = before + std::min(sent, f.entry.size);
      if (progress) progress->Update(counts, f.name);
    });
    if (!st) {
      save();
      return fail("Publishing to " + url + " stopped: the file " + f.name + " could not be uploaded: " +
                  st.message() + " " + std::to_string(result.uploaded) + " of " + std::to_string(counts.filesTotal) +
                  " files were uploaded; publish again to send the rest.");
    }
    manifest.files[f.name] = f.entry;
    ++result.uploaded;
    result.bytes += f.entry.size;
    ++counts.files;
    counts.bytes = before + f.entry.size;
    if (std::chrono::steady_clock::now() - lastSave >= kSaveInterval) {
      if (!save()) return result;
      lastSave = std::chrono::steady_clock::now();
    }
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
