#include "pictures/WebPicture.h"

#include "pictures/ShrinkPicture.h"

namespace marlevo {
namespace {

// Screens of double density show a CSS pixel with two device pixels.
constexpr int kDensity = 2;

WebPicture Failed(std::string error) {
  WebPicture r;
  r.action = WebPicture::kFailed;
  r.error = std::move(error);
  return r;
}

}  // namespace

WebBox WebBoxFor(int size, TagSide side) {
  WebBox box;
  if (size <= 0) return box;
  const int covered = size > 1'000'000 ? 2'000'000 : size * kDensity;
  if (side == TagSide::kWidth) box.width = covered;
  if (side == TagSide::kHeight) box.height = covered;
  return box;
}

void WebSize(int width, int height, const WebBox& box, int& outWidth, int& outHeight) {
  outWidth = width, outHeight = height;
  auto scaled = [](int64_t other, int64_t side, int64_t limit) {
    const int64_t v = (other * limit + side / 2) / side;
    return static_cast<int>(v < 1 ? 1 : v);
  };
  if (box.width > 0 && width > box.width) {
    outWidth = box.width;
    outHeight = scaled(height, width, box.width);
  } else if (box.height > 0 && height > box.height) {
    outHeight = box.height;
    outWidth = scaled(width, height, box.height);
  }
}

PictureFormat WebFormat(PictureFormat format) {
  return format == PictureFormat::kBmp ? PictureFormat::kPng : format;
}

namespace {

// The source's shown size and the size it gets in the box.
struct Plan {
  PictureFacts facts;
  int shownWidth = 0, shownHeight = 0, width = 0, height = 0;
  bool smaller = false, needed = false;
};

Plan PlanFor(const uint8_t* data, size_t size, const WebBox& box) {
  Plan p;
  p.facts = ProbePicture(data, size);
  if (p.facts.format == PictureFormat::kUnknown) return p;  // not ours to judge: copied as it is
  const bool swap = OrientationSwapsSides(p.facts.orientation);
  p.shownWidth = swap ? p.facts.height : p.facts.width;
  p.shownHeight = swap ? p.facts.width : p.facts.height;
  WebSize(p.shownWidth, p.shownHeight, box, p.width, p.height);
  p.smaller = p.width < p.shownWidth || p.height < p.shownHeight;
  p.needed = p.smaller || p.facts.metadata || p.facts.orientation != 1 || p.facts.format == PictureFormat::kBmp;
  return p;
}

}  // namespace

bool WebPictureNeeded(const uint8_t* data, size_t size, const WebBox& box) {
  return PlanFor(data, size, box).needed;
}

WebPicture MakeWebPicture(const uint8_t* data, size_t size, const WebBox& box) {
  WebPicture r;
  const Plan plan = PlanFor(data, size, box);
  if (!plan.needed) return r;
  const PictureFacts& facts = plan.facts;
  const int shownWidth = plan.shownWidth, shownHeight = plan.shownHeight;
  int width = plan.width, height = plan.height;
  const bool smaller = plan.smaller;

  OpenOptions options;
  options.toSrgb = true;  // the profile is dropped with the other blocks: its colours stay
  if (smaller) options.minWidth = width, options.minHeight = height;
  ImageRecord picture;
  if (!OpenDibFromMemory(picture, data, size, options)) return Failed(picture.error);
  // Pictures with a palette keep one; scaling gives them new colours in between.
  const bool paletteSource =
      facts.format == PictureFormat::kGif || (picture.BitsPerPixel() <= 8 && !IsGreyPicture(picture));
  // The structure walk may have missed the size of an odd file; the decoder is the judge.
  if (picture.Width() < width || picture.Height() < height || shownWidth == 0 || shownHeight == 0) {
    WebSize(picture.Width(), picture.Height(), box, width, height);
  }
  if (picture.Width() != width || picture.Height() != height) {
    ImageRecord shrunk;
    if (!ShrinkPicture(picture, width, height, shrunk)) return Failed("The picture could not be scaled");
    picture = std::move(shrunk);
  }

  r.format = WebFormat(facts.format);
  int code = kSavePng;
  if (r.format == PictureFormat::kJpeg) {
    code = kSaveWebJpeg;
  } else {
    if (r.format == PictureFormat::kGif) code = kSaveGif;
    if (picture.BitsPerPixel() == 24 && paletteSource) {
      ImageRecord indexed;
      PaletteDib(indexed, picture);
      if (!indexed.Valid()) return Failed("The picture's colours could not be reduced to a palette");
      picture = std::move(indexed);
    }
  }
  std::string error;
  if (!EncodeDib(picture, code, r.bytes, &error)) return Failed(error);
  r.action = WebPicture::kWrite;
  r.width = picture.Width();
  r.height = picture.Height();
  return r;
}

}  // namespace marlevo
