// Copying files into the shop and collecting every new or changed file in
// the changed-files folder. The change check compares a target's length and
// byte sum before and after it is written; a swap of two bytes therefore
// goes unnoticed, as it always has.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generator/OutputContext.h"
#include "platform/FileTimes.h"
#include "platform/OrderedJobs.h"

namespace marlevo {

// Opens `path` for writing, creating it when missing. Only a regular file of
// the folder's own is written over: a symbolic link or a file with further
// hard links is replaced by a new file, and a pipe, device, socket or folder
// at the name fails the open (-1), never blocks it. An existing file is
// not truncated here: the writer overwrites it and then cuts it to the new
// length with FinishReplacing. Truncating to zero first would make the file
// system flush every replaced file on close, which dominates a rebuild.
// Returns the descriptor or -1; `before` receives the file's state at opening.
int OpenForReplacing(const std::string& path, struct stat& before);
// Removes a symbolic link at `path` (never what it points at), for outputs
// that a safe save writes: it would write through the link.
void DropLink(const std::string& path);
// Cuts the file to `length` bytes when it was longer; false on failure.
bool FinishReplacing(int fd, uint64_t length, const struct stat& before);

// Whether `path` is a regular file holding exactly `bytes`.
bool HoldsExactly(const std::string& path, std::string_view bytes);

// Gives a file just written its times: a new file takes the times of its
// source (template or picture), an unchanged one keeps the times it had
// (`before`, as OpenForReplacing saw it), and a changed one keeps the time
// of this write, so a web server never calls a changed page unmodified.
void SetWrittenFileTimes(int fd, bool existed, bool unchanged, const struct stat& before,
                         const FileTimes* source);

// A target as it was before it is written.
struct TargetSnapshot {
  bool existed = false;  // existed and could be opened
  uint64_t length = 0;
  uint32_t sum = 0;
};

// How writing a file of the shop went.
struct WriteOutcome {
  bool created = false;  // the file could be opened for writing
  bool written = false;  // every byte is in it
  bool closed = false;   // and it was closed without an error
};
// Writes `bytes` as the shop file `path`: times as SetWrittenFileTimes gives
// them (`source` for a new file), then, with TrackChanges, the change check.
// Reports nothing; the caller words the failure.
WriteOutcome WriteShopFile(OutputContext& ctx, const std::string& path, std::string_view bytes,
                           const FileTimes* source);

// The two halves of WriteShopFile, so that the write may run on another
// thread: WriteShopBytes touches the file only (with `track`, it first takes
// the target's state for the change check); RecordShopFile then does what
// the context keeps, the list of written files and the change check.
struct ShopFileWrite {
  WriteOutcome outcome;
  bool same = false;      // the file already held these bytes and was left as it was
  TargetSnapshot before;  // with `track`
  uint64_t length = 0;
  uint32_t sum = 0;       // of the bytes written, with `track`
};
// With `fresh` (see OutputContext::FreshFolder) the file is created at once;
// a name already taken is then handled as without it.
ShopFileWrite WriteShopBytes(const std::string& path, std::string_view bytes, const FileTimes* source, bool track,
                             bool fresh);
WriteOutcome RecordShopFile(OutputContext& ctx, const std::string& path, const ShopFileWrite& write);

// The sum of all bytes of a file, each 0..255, in a wrapping 32-bit
// accumulator; 0 for a file that cannot be opened or is no regular file.
uint32_t ByteSum(const std::string& path);
// The same sum over bytes in memory.
uint32_t ByteSumOf(std::string_view bytes, uint32_t start = 0);

// The target at `path` as it is now.
TargetSnapshot TakeSnapshot(const std::string& path);

// After `target` was written: when it is new, or its length or sum differ
// from the snapshot, copies it into the changed-files folder under its bare
// file name. Nothing without TrackChanges.
void CheckChanged(OutputContext& ctx, const std::string& target, const TargetSnapshot& before);
// The same when the new length and sum are already known.
void CheckChanged(OutputContext& ctx, const std::string& target, const TargetSnapshot& before,
                  uint64_t length, uint32_t sum);

// Copies source to target with progress, the target taking the source's
// file times. A failure shows "Could not copy file!". Returns success.
bool CopyPlain(OutputContext& ctx, const std::string& source, const std::string& target);
// CopyPlain plus, with TrackChanges, the change check of the target.
bool CopyTracked(OutputContext& ctx, const std::string& source, const std::string& target);
// CopyTracked of a product picture: a source that is no JPEG, PNG, GIF or
// BMP file by its first bytes is a failed copy. A failure is not shown at
// once but kept for ReportFailedPictures.
bool CopyPicture(OutputContext& ctx, const std::string& source, const std::string& target);
// Shows one message for the pictures that CopyPicture could not copy: the
// first few by name and how many there were. Nothing when all were copied.
void ReportFailedPictures(OutputContext& ctx);

class WrittenFolders;
// CopyPicture (`picture`) or CopyTracked through `jobs`: the copy runs on
// one of its workers; its progress, the change check, the counts and the
// failure follow in the order of the jobs, on this thread. A source that
// `written` may hold is copied here instead, once every job before it is
// done and before any later one starts.
void QueueCopy(OutputContext& ctx, OrderedJobs& jobs, WrittenFolders& written, const std::string& source,
               const std::string& target, bool picture);
// A copy taken apart, for one that begins before its turn: PrepareCopy
// makes its record (`mode`: how the context writes), RunCopy does the
// file work on any thread, and QueueRecord, in the copy's turn, hands `jobs`
// what follows it as QueueCopy would: its progress, change check, count and
// failure. The copy must be run by a job of `jobs` added before QueueRecord,
// with the same source and target.
struct StartedCopy;
struct CopyMode {
  bool track = false;  // TrackChanges
  bool fresh = false;  // FreshFolder
};
inline CopyMode CopyModeOf(const OutputContext& ctx) { return {ctx.TrackChanges, ctx.FreshFolder}; }
std::shared_ptr<StartedCopy> PrepareCopy(CopyMode mode, bool picture);
void RunCopy(StartedCopy& copy, const std::string& source, const std::string& target);
void QueueRecord(OutputContext& ctx, OrderedJobs& jobs, std::shared_ptr<StartedCopy> copy, const std::string& source,
                 const std::string& target);

// Whether a copy's source may be a file that the build itself writes: one
// in the output folder or the changed-files folder, by its path or through
// a symbolic link. Such a copy must not overlap the other writes, so that it
// reads what a build that writes one file after the other would read.
class WrittenFolders {
 public:
  WrittenFolders(const OutputContext& ctx, const std::string& outputFolder);
  bool MayHold(const std::string& source);

 private:
  bool IsWritten(const std::string& folder);
  std::vector<std::pair<dev_t, ino_t>> written_;
  std::unordered_map<std::string, bool> folders_, sources_;
};

// WriteGeneratedFile through `jobs`, in the same way.
void QueueGeneratedFile(OutputContext& ctx, OrderedJobs& jobs, const std::string& target, std::string bytes);

// Writes `bytes` as the generated file `target` (replacing it) with
// WriteShopFile: its times and the change check under TrackChanges. A failure shows "The file NAME could not
// be written!". Returns success.
bool WriteGeneratedFile(OutputContext& ctx, const std::string& target, std::string_view bytes);

}  // namespace marlevo
