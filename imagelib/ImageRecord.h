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

// Loads a JPEG, PNG, GIF (first frame) or BMP file; the format is told by
// the file's content, never by its name. On failure the result has no
// pixels and `error` says why. Success is judged by Valid().
//
// What each format becomes:
//   JPEG  colour (YCbCr, RGB, CMYK, YCCK): 24 bits. Greyscale: 8 bits with
//         a grey colour table (entry i is i, i, i).
//   PNG   palette of 1, 4 or 8 bits: the same depth and its palette; 2-bit
//         palette: 4 bits. Entries with tRNS transparency are blended over
//         white in the colour table. Grey (any depth, with or without alpha
//         or tRNS): 8 bits with a grey colour table, alpha over white.
//         RGB and RGBA: 24 bits, alpha over white. 16-bit channels are
//         scaled to 8 bits.
//   GIF   the first frame on the logical screen; a colour table of 2 entries
//         gives 1 bit, up to 16 gives 4 bits, more gives 8 bits. The
//         transparent index keeps its place and its table entry becomes
//         white; screen pixels outside the frame take the transparent index,
//         else the background index. Indices past the table read as 0.
//   BMP   1, 4 and 8 bits (also RLE8 and RLE4): the same depth and palette;
//         16 bits (5-5-5 or bit fields), 24 bits, 32 bits (plain or bit
//         fields): 24 bits. A 32-bit alpha mask is blended over white unless
//         every alpha value is 0. Top-down and bottom-up files both load.
// Colour tables of 1, 4 and 8-bit pictures always have 2, 16 or 256
// entries; entries the file does not define are black.
// Refused before any pixel storage is made: more than kMaxPixels pixels, a
// row stride that overflows, pixel data larger than the file can hold.
// Also refused: files cut short, and progressive JPEGs of more than 500 scans.
// A JPEG or PNG that carries an EXIF orientation is turned upright, so the
// record holds the picture as the camera's user saw it.
bool OpenDib(ImageRecord& result, const std::string& fileName);
// The same for a file's bytes already in memory.
bool OpenDibFromMemory(ImageRecord& result, const uint8_t* data, size_t size);

// Whether the bytes begin with the signature of a format OpenDib reads
// (JPEG, PNG, GIF, BMP); eight bytes are enough to tell.
bool KnownPictureSignature(const uint8_t* data, size_t size);

// How OpenDibFromMemory may read a picture that is to be made smaller.
struct OpenOptions {
  // The JPEG decoder may shrink by 2, 4 or 8 as long as the upright
  // picture keeps at least this size (0 x 0: full size).
  int minWidth = 0, minHeight = 0;
  bool upright = true;  // apply the EXIF orientation
  // Colours of an embedded ICC profile (JPEG, PNG; RGB pictures) turned into
  // sRGB, as browsers show a picture without a profile.
  bool toSrgb = false;
};
bool OpenDibFromMemory(ImageRecord& result, const uint8_t* data, size_t size, const OpenOptions& options);
// The factor (1, 2, 4 or 8) by which that JPEG decoder shrinks a picture of
// width x height that must keep minWidth x minHeight, all as stored.
int JpegShrinkFactor(int64_t width, int64_t height, int minWidth, int minHeight);

// Format codes of SaveDib.
constexpr int kSaveBmp = 1;   // uncompressed BMP at the picture's own depth
constexpr int kSavePng = 2;   // PNG: palette for 1/4/8 bits, RGB for 24 bits
constexpr int kSaveJpeg = 7;  // baseline JPEG, quality kJpegQuality, no chroma subsampling
                              // (4:4:4 keeps coloured logo text sharp); 1/4/8-bit
                              // pictures go through their palette (grey tables as
                              // a greyscale JPEG)
constexpr int kJpegQuality = 90;
constexpr int kSaveGif = 3;      // GIF of a 1/4/8-bit picture; 24 bits are refused
constexpr int kSaveWebJpeg = 8;  // progressive JPEG, quality kWebJpegQuality, colour at half
                                 // resolution (4:2:0): small files for shop pages
constexpr int kWebJpegQuality = 85;

// The file's bytes for the format of `code`, appended to `bytes`. The same
// picture always gives the same bytes. False with `error` as SaveDib.
bool EncodeDib(const ImageRecord& picture, int code, std::string& bytes, std::string* error = nullptr);

// Writes the picture in the format of `code` (above) through a temporary
// file that replaces `fileName` only when complete. Returns false and fills
// `error` when the picture is empty, the code unknown or the file cannot be
// written.
bool SaveDib(const ImageRecord& picture, const std::string& fileName, int code, std::string* error = nullptr);

// A picture of width x height whose pixel bytes are all zero; the first
// colourCount entries of the colour table at colourSource (a BITMAPINFO:
// the header, then the table) become its palette, or none with null and 0.
// A 1, 4 or 8-bit picture always gets a full table of 2, 16 or 256 entries
// (the ones not copied are black), as the project file stores it.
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

// An 8-bit copy on the fixed halftone palette with ordered (8 x 8 Bayer)
// dithering. Palette: entries 0-215 the 6 x 6 x 6 colour cube (index
// 36 r + 6 g + b, levels 0, 51, ..., 255), entries 216-255 the 40 greys
// that lie between the cube's greys; grey pixels dither on the 46 greys,
// others on the cube. 1, 4 and 8-bit sources go through their palette. An
// empty source leaves the result without pixels.
void DIBHalftoneDIB(ImageRecord& result, const ImageRecord& picture);
// The same, resampled (nearest pixel) to width x height.
void DIBHalftoneDIBXY(ImageRecord& result, const ImageRecord& picture, int width, int height);

// An 8-bit copy with a palette made for the picture: its own colours when
// it has at most 256, else 256 chosen by median cut. For writing GIF and
// palette PNG files after a picture was scaled. An empty source leaves the
// result without pixels.
void PaletteDib(ImageRecord& result, const ImageRecord& picture);

// The open-dialog filter: description|patterns pairs separated by '|', the
// first entry covering every readable format, patterns separated by ';'.
std::string GetDIBOpenFilter();

}  // namespace marlevo
