#include "pictures/WebPicture.h"

#include <algorithm>
#include <map>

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

namespace {

// The decoder's shrink factor for a plan (1: full size). Plans with the same
// factor get the very same decoded picture, so they may share one decoding.
int DecodeFactor(const Plan& plan) {
  if (!plan.smaller || plan.facts.format != PictureFormat::kJpeg) return 1;
  const bool swap = OrientationSwapsSides(plan.facts.orientation);
  return JpegShrinkFactor(plan.facts.width, plan.facts.height, swap ? plan.height : plan.width,
                          swap ? plan.width : plan.height);
}

bool Decode(const uint8_t* data, size_t size, const Plan& plan, ImageRecord& picture) {
  OpenOptions options;
  options.toSrgb = true;  // the profile is dropped with the other blocks: its colours stay
  if (plan.smaller) options.minWidth = plan.width, options.minHeight = plan.height;
  return OpenDibFromMemory(picture, data, size, options);
}

// The new file from the decoded picture: scaled to the box and encoded.
WebPicture Encode(const Plan& plan, const WebBox& box, ImageRecord picture) {
  WebPicture r;
  const PictureFacts& facts = plan.facts;
  int width = plan.width, height = plan.height;
  // Pictures with a palette keep one; scaling gives them new colours in between.
  const bool paletteSource =
      facts.format == PictureFormat::kGif || (picture.BitsPerPixel() <= 8 && !IsGreyPicture(picture));
  // The structure walk may have missed the size of an odd file; the decoder is the judge.
  if (picture.Width() < width || picture.Height() < height || plan.shownWidth == 0 || plan.shownHeight == 0) {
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

}  // namespace

std::vector<WebPicture> MakeWebPictures(const uint8_t* data, size_t size, const std::vector<WebBox>& boxes) {
  std::vector<WebPicture> made(boxes.size());
  std::map<int, ImageRecord> decoded;  // by shrink factor
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Plan plan = PlanFor(data, size, boxes[i]);
    if (!plan.needed) continue;
    const int factor = DecodeFactor(plan);
    auto it = decoded.find(factor);
    if (it == decoded.end()) {
      ImageRecord picture;
      if (!Decode(data, size, plan, picture)) {
        made[i] = Failed(picture.error);
        continue;
      }
      it = decoded.emplace(factor, std::move(picture)).first;
    }
    made[i] = Encode(plan, boxes[i], it->second);  // a copy sharing the pixels; Encode never changes them
  }
  return made;
}

uint64_t WebPicturesWorkingMemory(const uint8_t* data, size_t size, const std::vector<WebBox>& boxes) {
  // Decoded and scaled pictures hold 3 bytes a pixel at most (rows padded
  // to 4 bytes); an encoded file is never larger than its pixels plus a little.
  auto pixels = [](uint64_t w, uint64_t h) { return h * ((w * 3 + 3) / 4 * 4); };
  uint64_t decodings = 0, largestResult = 0, coefficients = 0;
  std::map<int, bool> seen;
  for (const WebBox& box : boxes) {
    const Plan plan = PlanFor(data, size, box);
    if (!plan.needed) continue;
    const PictureFacts& f = plan.facts;
    if (f.width <= 0 || f.height <= 0) return 2 * pixels(kMaxPixels, 1) + 2 * kMaxPixels;
    if (f.width * int64_t{f.height} > kMaxPixels) continue;
    const int factor = DecodeFactor(plan);
    if (!seen[factor]) {
      seen[factor] = true;
      decodings += pixels((f.width + factor - 1) / factor, (f.height + factor - 1) / factor);
    }
    // A progressive or multi-scan JPEG keeps every coefficient (2 bytes
    // each) until the last scan, whatever the output size.
    coefficients = std::max(coefficients, f.codedSamples * 2);
    largestResult = std::max(largestResult, 2 * pixels(plan.width, plan.height) + 64 * 1024);
  }
  return decodings + coefficients + largestResult;
}

WebPicture MakeWebPicture(const uint8_t* data, size_t size, const WebBox& box) {
  return std::move(MakeWebPictures(data, size, {box})[0]);
}

}  // namespace marlevo
