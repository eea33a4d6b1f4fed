// The per-build state that every writer of a shop build shares: where
// messages and progress go, whether changed files are collected and where,
// the templates already read in this build, and the counts for the summary.
// A context lives for one build and is used by one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/FileTimes.h"
#include "platform/ProgressSink.h"
#include "platform/Prompter.h"
#include "platform/Status.h"

namespace marlevo {

// A template file as read once per build: its raw bytes for line-by-line
// filling, or why it could not be opened, and its file times.
struct CachedTemplate {
  bool opened = false;
  std::string bytes;
  // The lines for line-by-line filling: where each starts and how long it is
  // without its line end, up to a 0x1A that ends the template.
  struct Line {
    size_t start, length;
  };
  std::vector<Line> lines;
  bool hasTimes = false;
  FileTimes times;
  // The text read whole (only CR LF line ends), filled on first use.
  bool wholeDone = false;
  Status wholeStatus;
  std::string whole;
};

struct BuildCounts {
  int pages = 0;    // pages written by FillTemplate
  int files = 0;    // graphics, pictures, logo and price file written
  int changed = 0;  // files copied into the changed-files folder
  int failures = 0; // failure messages shown
};

struct OutputContext {
  explicit OutputContext(Prompter& p, ProgressSink* sink = nullptr) : prompter(p), progress(sink) {}

  Prompter& prompter;
  ProgressSink* progress = nullptr;
  bool TrackChanges = false;
  std::string ChangedFolder;  // with a trailing '/', used only with TrackChanges
  // The output folder held nothing when the build began: its files are
  // created without looking for an earlier version first.
  bool FreshFolder = false;
  std::vector<std::string> changedNames;  // what this build put into ChangedFolder, for its list
  BuildCounts counts;
  // The output folder's files this build wrote, by full path: the shop that
  // a publish may upload (see ShopFileList.h).
  std::vector<std::string> written;
  // Product pictures that could not be copied, by source path, for one
  // message at the end of the walk (ReportFailedPictures).
  std::vector<std::string> failedPictures;         // the first few, in the order they failed
  std::unordered_set<std::string> failedPictureSet;  // all of them, each once
  // Templates by full path; a build reads each template file once.
  std::map<std::string, std::unique_ptr<CachedTemplate>> templates;

  // Shows a failure of a file operation: caption "Error", information icon.
  void ReportFailure(const std::string& text) {
    ++counts.failures;
    prompter.Show(text, "Error", MessageIcon::Information);
  }
};

}  // namespace marlevo
