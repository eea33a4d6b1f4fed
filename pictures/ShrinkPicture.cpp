#include "pictures/ShrinkPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace marlevo {
namespace {

// Which source pixels make up each target pixel along one direction, and by
// how much. In units where a source pixel is `to` long and a target pixel
// `from` long, both sides span from x to: the overlaps are whole numbers and
// the weights of one target pixel add up to `from`.
struct Span {
  int first;
  std::vector<uint32_t> weights;
};

std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  for (int x = 0; x < to; ++x) {
    const int64_t lo = int64_t{x} * from, hi = int64_t{x + 1} * from;
    Span& s = spans[static_cast<size_t>(x)];
    s.first = static_cast<int>(lo / to);
    const int last = static_cast<int>((hi - 1) / to);
    for (int i = s.first; i <= last; ++i) {
      const int64_t a = std::max<int64_t>(int64_t{i} * to, lo), b = std::min<int64_t>(int64_t{i + 1} * to, hi);
      s.weights.push_back(static_cast<uint32_t>(b - a));
    }
  }
  return spans;
}

// One source row as `channels` bytes per pixel: grey values, or blue, green, red.
void SourceRow(const ImageRecord& picture, int y, int channels, uint8_t* out) {
  const uint8_t* row = picture.TopRow(y);
  const int w = picture.Width(), bpp = picture.BitsPerPixel();
  if (bpp == 24 || channels == 1) {
    std::memcpy(out, row, static_cast<size_t>(w) * static_cast<size_t>(channels));
    return;
  }
  const int count = picture.ColourCount();
  const uint8_t* table = picture.Info() + 40;
  static const uint8_t kBlack[4] = {0, 0, 0, 0};
  for (int x = 0; x < w; ++x) {
    const uint32_t i = getpixel(picture, x, y);
    const uint8_t* e = static_cast<int>(i) < count ? table + i * 4 : kBlack;
    out[x * 3] = e[0], out[x * 3 + 1] = e[1], out[x * 3 + 2] = e[2];
  }
}

}  // namespace

bool IsGreyPicture(const ImageRecord& picture) {
  if (!picture.Valid() || picture.BitsPerPixel() != 8 || picture.ColourCount() != 256) return false;
  const uint8_t* t = picture.Info() + 40;
  for (int i = 0; i < 256; ++i)
    if (t[i * 4] != i || t[i * 4 + 1] != i || t[i * 4 + 2] != i) return false;
  return true;
}

bool ShrinkPicture(const ImageRecord& picture, int width, int height, ImageRecord& result) {
  result = ImageRecord();
  const int W = picture.Width(), H = picture.Height();
  if (!picture.Valid() || width < 1 || height < 1 || width > W || height > H) return false;
  const bool grey = IsGreyPicture(picture);
  const int ch = grey ? 1 : 3;
  newdib(result, width, height, grey ? 8 : 24, grey ? picture.Info() : nullptr, grey ? 256 : 0);
  if (!result.Valid()) return false;

  const std::vector<Span> columns = Spans(W, width);
  std::vector<uint8_t> source(static_cast<size_t>(W) * static_cast<size_t>(ch));
  // A source row reduced to the target width, in 1/256 steps.
  std::vector<uint32_t> narrow(static_cast<size_t>(width) * static_cast<size_t>(ch));
  // The two target rows a source row can reach while shrinking.
  std::vector<uint64_t> sums[2] = {std::vector<uint64_t>(narrow.size()), std::vector<uint64_t>(narrow.size())};
  const uint64_t rowWeight = static_cast<uint64_t>(H) * 256;

  for (int j = 0; j < H; ++j) {
    SourceRow(picture, j, ch, source.data());
    for (int x = 0; x < width; ++x) {
      const Span& s = columns[static_cast<size_t>(x)];
      for (int c = 0; c < ch; ++c) {
        uint64_t sum = 0;
        const uint8_t* p = source.data() + static_cast<size_t>(s.first) * ch + c;
        for (uint32_t w : s.weights) sum += uint64_t{*p} * w, p += ch;
        narrow[static_cast<size_t>(x) * ch + c] = static_cast<uint32_t>((sum * 256 + W / 2) / W);
      }
    }
    // Source row j spans [j * height, (j + 1) * height), target row y [y * H, (y + 1) * H).
    const int64_t lo = int64_t{j} * height, hi = int64_t{j + 1} * height;
    for (int y = static_cast<int>(lo / H); y <= static_cast<int>((hi - 1) / H); ++y) {
      const auto weight = static_cast<uint64_t>(std::min<int64_t>(hi, int64_t{y + 1} * H) - std::max<int64_t>(lo, int64_t{y} * H));
      std::vector<uint64_t>& acc = sums[y & 1];
      for (size_t k = 0; k < narrow.size(); ++k) acc[k] += narrow[k] * weight;
      if (hi >= int64_t{y + 1} * H) {  // target row y is complete
        uint8_t* out = result.TopRow(y);
        for (size_t k = 0; k < acc.size(); ++k) {
          out[k] = static_cast<uint8_t>((acc[k] + rowWeight / 2) / rowWeight);
          acc[k] = 0;
        }
      }
    }
  }
  return true;
}

}  // namespace marlevo
