// The web-ready pictures of one shop build. The page walk asks for each
// picture copy as it builds an item list; the pictures are made at once on
// worker threads (one per core) while the walk goes on, and written into
// the shop each target once with its last requested content, through the
// same tracked copy as every other file (so the changed-files folder sees
// them like any other output): at the end, or, given the build's writers,
// as soon as the walk has released a target and its picture is made. Their
// results are taken at the end, in the order of the first requests.
//
// What a picture became is kept in the output folder's cache folder
// (kPictureCacheFolder), named by the SHA-256 of the source's bytes and the
// box it was made for. A rebuild finds it there and scales nothing again;
// the encoders are deterministic, so a source made again gives the same
// bytes. At the end of a build the cache keeps only what this build used,
// and an index of the sources' hashes by path, size, time and inode, so a
// rebuild need not read a source that has not changed since.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "generator/OutputContext.h"
#include "platform/OrderedJobs.h"
#include "pictures/WebPicture.h"

namespace marlevo {

// The cache folder inside the output folder; a shop never links to it.
inline constexpr const char* kPictureCacheFolder = ".picture-cache";

class WebPictures {
 public:
  // `outputFolder` with a trailing '/'.
  WebPictures(OutputContext& out, std::string outputFolder);
  ~WebPictures();
  WebPictures(const WebPictures&) = delete;
  WebPictures& operator=(const WebPictures&) = delete;

  // Whether `source` holds a BMP picture: its web-ready copy is a PNG file.
  static bool IsBmp(const std::string& source);
  // IsBmp, looked at once per source in this build: the page walk asks for
  // every name a picture has in the shop.
  bool SourceIsBmp(const std::string& source);

  // Asks for the picture at `source` to be written to `target` for `box`.
  void Request(const std::string& source, const std::string& target, const WebBox& box);

  // Begins writing `target` on a worker of `writes` as soon as its picture
  // is made: no request after this one names it. What follows the write is
  // done in its turn by Finish, which must be given the same `writes`.
  void Release(const std::string& target, OrderedJobs& writes);

  // Waits for the pictures, writes every target and tidies the cache.
  // Failures are shown through the context, as copies show them. With
  // `writes`, the targets are written on its workers, their results taken
  // in order before the cache is tidied.
  void Finish(OrderedJobs* writes = nullptr);

  struct Job;
  struct Source;

 private:
  void Work();
  // Makes the pictures of one group of jobs of one source (on a worker thread).
  void Make(const std::vector<Job*>& group);

  OutputContext& out_;
  std::string outputFolder_;
  std::string cacheFolder_;  // "" when it cannot be used: pictures are made anew in memory
  struct Shared;
  std::unique_ptr<Shared> shared_;
  std::vector<std::string> order_;  // targets in the order of their first request
  std::unordered_map<std::string, bool> bmp_;  // SourceIsBmp's answers by source
  // The targets Release began, each with its copy once a worker ran it (none
  // for a picture that is written from memory: Finish writes that one).
  struct Early;
  std::unordered_map<std::string, std::shared_ptr<Early>> early_;
};

}  // namespace marlevo
