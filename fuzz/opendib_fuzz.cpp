// links: marlevo_imagelib marlevo_platform
// Feeds arbitrary bytes to the picture readers; whatever loads is also
// halftoned and written again, so the writers see every shape a reader makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imagelib/DibFormats.h"
#include "imagelib/ImageRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  marlevo::ImageRecord picture;
  const bool ok = marlevo::OpenDibFromMemory(picture, data, size);
  if (ok != picture.Valid()) std::abort();
  if (!ok) {
    if (picture.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // Keep each run quick: large pictures are only read.
  if (static_cast<int64_t>(picture.Width()) * picture.Height() > 1 << 20) return 0;
  marlevo::ImageRecord halftoned;
  marlevo::DIBHalftoneDIBXY(halftoned, picture, 17, 9);
  if (!halftoned.Valid()) std::abort();
  std::string bytes, error;
  if (!marlevo::dib::WriteBmp(picture, bytes, error)) std::abort();
  marlevo::ImageRecord again;
  if (!marlevo::OpenDibFromMemory(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) std::abort();
  if (again.Width() != picture.Width() || again.Height() != picture.Height() ||
      again.BitsPerPixel() != picture.BitsPerPixel())
    std::abort();
  bytes.clear();
  // JPEG holds at most 65500 pixels a side; below that writing must work.
  const bool fits = picture.Width() <= 65500 && picture.Height() <= 65500;
  if (marlevo::dib::WriteJpeg(picture, {75}, bytes, error) != fits) std::abort();
  return 0;
}
