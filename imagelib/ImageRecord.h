// ImageRecord is a picture as a device-independent bitmap: a 40-byte
// BITMAPINFOHEADER and its colour table, then pixel rows stored bottom-up,
// each padded to a multiple of four bytes. Pictures have 1, 4, 8 or 24 bits
// per pixel; 24-bit pixels are blue, green, red.
//
// Copies of a record share its pixels (and see each other's setpixel);
// deldib on one copy releases only that copy's reference, so nothing is
// freed twice. The header, colour table, stride and row order are exactly
// those the project file stores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlevo {

struct DibData {
  std::vector<uint8_t> info;  // BITMAPINFOHEADER (40 bytes) followed by the colour table
  std::vector<uint8_t> bits;  // rows, row 0 of the storage is the bottom line
};

struct ImageRecord {
  std::shared_ptr<DibData> dib;  // null: no valid picture
  bool selectPalette = false;    // the picture's palette is to be selected for drawing
  std::string error;             // after a failed OpenDib: why

  bool Valid() const { return dib && !dib->bits.empty(); }
  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  int Stride() const;           // bytes per row
  int ColourCount() const;      // entries in the colour table
  const uint8_t* Info() const;  // header and colour table
  size_t InfoSize() const;
  uint8_t* Bits();              // pixel storage, null when not valid
  const uint8_t* Bits() const;
  // Row `y` counted from the top of the picture.
  uint8_t* TopRow(int y);
  const uint8_t* TopRow(int y) const;
};

// Bytes per row for a width and depth: rows are padded to four bytes. 0 on overflow.
int64_t DibStride(int64_t width, int bitsPerPixel);

// The largest picture the library makes or reads, in pixels.
constexpr int64_t kMaxPixels = 100'000'000;

// Loads a JPEG, PNG, GIF (first frame) or BMP file. On failure the result
// has no pixels and `error` says why. Success is judged by Valid().
bool OpenDib(ImageRecord& result, const std::string& fileName);

// Writes the picture; code 7 writes a JPEG file. Returns false and fills
// `error` when the file cannot be written.
bool SaveDib(const ImageRecord& picture, const std::string& fileName, int code, std::string* error = nullptr);

// A picture of width x height whose pixel bytes are all zero; the first
// colourCount entries of the colour table at colourSource (a BITMAPINFO:
// the header, then the table) become its palette, or none with null and 0.
// A size or depth the library cannot make leaves the result without pixels.
void newdib(ImageRecord& result, int width, int height, int bitsPerPixel, const uint8_t* colourSource,
            int colourCount);

// Releases this record's reference to its pixels.
void deldib(ImageRecord& picture);

// The value of pixel (x, y), row y counted from the top: the palette index
// for 8 bits or fewer, 0x00RRGGBB read as blue, green, red bytes for 24 bits.
// Outside the picture: 0.
uint32_t getpixel(const ImageRecord& picture, int x, int y);
// Stores one pixel; outside the picture nothing happens.
void setpixel(ImageRecord& picture, int x, int y, uint32_t value);

// An 8-bit copy on a fixed halftone palette with ordered dithering.
void DIBHalftoneDIB(ImageRecord& result, const ImageRecord& picture);
// The same, resampled to width x height.
void DIBHalftoneDIBXY(ImageRecord& result, const ImageRecord& picture, int width, int height);

// The open-dialog filter: description|pattern pairs separated by '|'.
std::string GetDIBOpenFilter();

}  // namespace marlevo
