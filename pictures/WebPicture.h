// A picture made ready for a shop page: no larger than twice the box it is
// shown in (for screens of double density), never enlarged, turned upright
// by its EXIF orientation, and without any block a browser does not need
// to show it (camera data, GPS position, XMP, comments, colour profiles,
// text chunks). JPEG stays JPEG (quality 85, progressive), PNG and GIF keep
// their format, BMP becomes PNG. A source that already fits and carries
// nothing of the kind is left to be copied as it is.
//
// Pure work on bytes in memory: the same source and box always give the
// same bytes, and any number of threads may call it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/PictureFacts.h"

namespace marlevo {

// The box a picture is shown in: a width, a height or neither is set (the
// page's image tag gives one side; the other follows the picture).
struct WebBox {
  int width = 0;   // 0: no limit across
  int height = 0;  // 0: no limit down
};

// Which side of a picture its image tag sets.
enum class TagSide { kNone, kWidth, kHeight };

// The box for a picture whose tag sets `side` to `size` pixels, covered
// twice over; no limit when the tag leaves the size to the picture.
WebBox WebBoxFor(int size, TagSide side);

// The upright size a picture of width x height gets in `box`: the box's
// side and the other side in proportion (at least 1), or the picture's own
// size when it is not larger than the box.
void WebSize(int width, int height, const WebBox& box, int& outWidth, int& outHeight);

// The format a web-ready copy of a source of `format` is written in.
PictureFormat WebFormat(PictureFormat format);

struct WebPicture {
  enum Action {
    kCopy,        // the source is fine as it is (or no picture we know): copy its bytes
    kWrite,       // `bytes` hold the new file
    kFailed,      // a known format that cannot be decoded or encoded: `error` says why
  };
  Action action = kCopy;
  PictureFormat format = PictureFormat::kUnknown;  // of the bytes to write
  int width = 0, height = 0;                       // of the bytes to write
  std::string bytes;
  std::string error;
};

// Decides what a source needs for `box` and makes the new file when it needs one.
WebPicture MakeWebPicture(const uint8_t* data, size_t size, const WebBox& box);
// The same for several boxes at once: boxes whose decoding is the same share
// it, and each result has exactly the bytes MakeWebPicture gives for its box.
std::vector<WebPicture> MakeWebPictures(const uint8_t* data, size_t size, const std::vector<WebBox>& boxes);

// The memory MakeWebPictures needs for these bytes and boxes beyond the
// bytes themselves: every distinct decoding it keeps, the JPEG decoder's
// whole-picture buffer, and the largest scaled picture with its encoded
// file. A picture whose size is not found counts as the largest the
// decoders allow; one declared too large counts nothing (it is refused
// before any pixel is made).
uint64_t WebPicturesWorkingMemory(const uint8_t* data, size_t size, const std::vector<WebBox>& boxes);

}  // namespace marlevo
