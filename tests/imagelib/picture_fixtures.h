// Small picture files made in memory for the image library's tests: each
// encoder writes exactly the layout a case asks for, through the format's
// own library (BMP by hand).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagelib/ImageRecord.h"

namespace marlevo::test {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct PngSpec {
  PngSpec(int w, int h, int type, int bits) : width(w), height(h), colourType(type), depth(bits) {}
  int width = 1, height = 1;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlace = false;
  std::vector<Rgb> palette;
  std::vector<uint8_t> paletteAlpha;      // tRNS of a palette picture
  int transparentGrey = -1;               // tRNS of a grey picture
  double gamma = 0;                       // a gAMA chunk when not 0
  std::vector<std::vector<uint8_t>> rows;  // top row first, packed as the file stores it
};
std::string PngBytes(const PngSpec& spec);

struct GifFrame {
  GifFrame(int x, int y, int w, int h) : left(x), top(y), width(w), height(h) {}
  int left = 0, top = 0, width = 1, height = 1;
  bool interlace = false;
  std::vector<uint8_t> pixels;  // width x height indices, top row first
};
struct GifSpec {
  int width = 1, height = 1;
  int background = 0;
  std::vector<Rgb> colours;  // global table; size 2, 4, ..., 256
  int transparent = -1;      // of the first frame
  std::vector<GifFrame> frames;
};
std::string GifBytes(const GifSpec& spec);

// A JPEG of the given colour space (JCS_GRAYSCALE, JCS_RGB, JCS_CMYK); the
// samples are `components` bytes per pixel, top row first.
// With `scans`, a progressive file by that scan script (jpeg_scan_info,
// passed as void* to keep libjpeg out of this header) of `scanCount` scans.
std::string JpegBytes(int width, int height, int components, int colourSpace, const std::vector<uint8_t>& samples,
                      int quality = 95, const void* scans = nullptr, int scanCount = 0);

// The colour of pixel (x, y) from the top, through the table for indexed pictures.
Rgb ColourAt(const ImageRecord& picture, int x, int y);
// The largest channel difference between two colours.
int Distance(Rgb a, Rgb b);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// A fresh folder for one test, removed by the next run.
std::string TempFolder(const std::string& name);

}  // namespace marlevo::test
