// links: marlevo_pictures marlevo_imagelib marlevo_platform
// Feeds arbitrary bytes to the web-ready picture maker for a few boxes at
// once: the block reader, the decoders, turning, shrinking, palettes and the
// encoders all see them. Whatever is made must read back at the size it
// claims, without blocks of metadata.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagelib/PictureFacts.h"
#include "pictures/WebPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marlevo;
  // Keep each run quick: large pictures are only read (the size in a
  // file's header may be far from the decoded one, so ask the decoder).
  ImageRecord first;
  if (OpenDibFromMemory(first, data, size) && static_cast<int64_t>(first.Width()) * first.Height() > 1 << 20)
    return 0;
  const std::vector<WebBox> boxes = {WebBoxFor(8, TagSide::kWidth), WebBoxFor(5, TagSide::kHeight), {}};
  const std::vector<WebPicture> made = MakeWebPictures(data, size, boxes);
  for (const WebPicture& w : made) {
    if (w.action == WebPicture::kFailed && w.error.empty()) std::abort();  // a failure says why
    if (w.action != WebPicture::kWrite) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(w.bytes.data());
    ImageRecord back;
    if (!OpenDibFromMemory(back, bytes, w.bytes.size())) std::abort();
    if (back.Width() != w.width || back.Height() != w.height) std::abort();
    const PictureFacts out = ProbePicture(bytes, w.bytes.size());
    if (out.metadata || out.orientation != 1) std::abort();
  }
  return 0;
}
