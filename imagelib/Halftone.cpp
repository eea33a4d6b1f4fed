// Halftoning onto the fixed 256-colour palette with an 8 x 8 Bayer matrix.
#include <array>
#include <cstring>
#include <vector>

#include "imagelib/DibFormats.h"

namespace marlevo {
namespace {

constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

constexpr int kGreyLevels = 46;  // 0..45; every ninth is a grey of the cube

struct Tables {
  std::array<uint8_t, 256 * 4> palette{};  // blue, green, red, reserved
  uint8_t cube[64][256];                   // level 0..5 of a channel value at a threshold
  uint8_t grey[64][256];                   // palette index of a grey value at a threshold

  Tables() {
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) {
          uint8_t* e = &palette[(36 * r + 6 * g + b) * 4];
          e[0] = static_cast<uint8_t>(b * 51), e[1] = static_cast<uint8_t>(g * 51), e[2] = static_cast<uint8_t>(r * 51);
        }
    for (int k = 1; k < kGreyLevels - 1; ++k) {
      if (k % 9 == 0) continue;
      uint8_t* e = &palette[static_cast<size_t>(GreyIndex(k)) * 4];
      e[0] = e[1] = e[2] = static_cast<uint8_t>((k * 255 + 22) / 45);
    }
    // A value moves up to the next level when its remainder passes the
    // threshold (t + 0.5) / 64 of a step.
    for (int t = 0; t < 64; ++t)
      for (int v = 0; v < 256; ++v) {
        cube[t][v] = static_cast<uint8_t>(Level(v, 5, t));
        grey[t][v] = static_cast<uint8_t>(GreyIndex(Level(v, kGreyLevels - 1, t)));
      }
  }

  static int Level(int v, int steps, int t) {
    const int n = v * steps;
    return n / 255 + ((n % 255) * 128 > (2 * t + 1) * 255 ? 1 : 0);
  }
  // Grey level k of 0..45 in the palette: the cube's greys for multiples of 9,
  // the entries after the cube for the others.
  static int GreyIndex(int k) { return k % 9 == 0 ? 43 * (k / 9) : 216 + k - 1 - k / 9; }
};

const Tables& HalftoneTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

void DIBHalftoneDIBXY(ImageRecord& result, const ImageRecord& picture, int width, int height) {
  const int bpp = picture.BitsPerPixel();
  const int w = picture.Width(), h = picture.Height();
  if (!picture.Valid() || w <= 0 || h <= 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) ||
      static_cast<uint64_t>(picture.Stride()) * static_cast<uint64_t>(h) > picture.dib->bits.size()) {
    result = ImageRecord();
    result.error = "There is no picture to halftone";
    return;
  }
  const Tables& t = HalftoneTables();
  ImageRecord out;
  std::string error;
  if (!dib::MakePicture(out, width, height, 8, t.palette.data(), 256, error)) {
    result = ImageRecord();
    result.error = error;
    return;
  }
  std::vector<int> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<size_t>(x)] = static_cast<int>((2 * int64_t{x} + 1) * w / (2 * int64_t{width}));
  std::vector<uint8_t> source(static_cast<size_t>(w) * 3);
  int loaded = -1;
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>((2 * int64_t{y} + 1) * h / (2 * int64_t{height}));
    if (sy != loaded) {
      dib::RowToBgr(picture, sy, source.data());
      loaded = sy;
    }
    uint8_t* row = out.TopRow(y);
    const int* bayer = kBayer[y & 7];
    for (int x = 0; x < width; ++x) {
      const uint8_t* px = &source[static_cast<size_t>(columns[static_cast<size_t>(x)]) * 3];
      const int th = bayer[x & 7];
      if (px[0] == px[1] && px[1] == px[2]) {
        row[x] = t.grey[th][px[0]];
      } else {
        row[x] = static_cast<uint8_t>(36 * t.cube[th][px[2]] + 6 * t.cube[th][px[1]] + t.cube[th][px[0]]);
      }
    }
  }
  result = std::move(out);
}

void DIBHalftoneDIB(ImageRecord& result, const ImageRecord& picture) {
  DIBHalftoneDIBXY(result, picture, picture.Width(), picture.Height());
}

}  // namespace marlevo
