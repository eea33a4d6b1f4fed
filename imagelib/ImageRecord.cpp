/*
 * Keeps a picture as a Windows DIB: a 40-byte header and its colour table in `info`, bottom-up
 * rows in `bits`. newdib writes the header, and the size methods read it back on each call, so the
 * geometry is stored in one place. TopRow turns a row counted from the top into an address;
 * getpixel and setpixel check their coordinates before they use it.
 */
#include "imagelib/ImageRecord.h"

#include <cstring>

#include "platform/Memory.h"

namespace marlevo {
namespace {

// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of `p` matters.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

}  // namespace

// Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
// bytes. A result of 0 marks a refused size.
int64_t DibStride(int64_t width, int bitsPerPixel) {
  if (width <= 0 || bitsPerPixel <= 0 || width > (int64_t{1} << 31)) return 0;
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

int ImageRecord::Width() const { return dib && dib->info.size() >= 40 ? ReadI32(dib->info.data() + 4) : 0; }

int ImageRecord::Height() const {
  return dib && dib->info.size() >= 40 ? ReadI32(dib->info.data() + 8) : 0;
}

int ImageRecord::BitsPerPixel() const {
  return dib && dib->info.size() >= 40 ? dib->info[14] | dib->info[15] << 8 : 0;
}

int ImageRecord::Stride() const { return static_cast<int>(DibStride(Width(), BitsPerPixel())); }

int ImageRecord::ColourCount() const {
  return dib && dib->info.size() > 40 ? static_cast<int>((dib->info.size() - 40) / 4) : 0;
}

const uint8_t* ImageRecord::Info() const { return dib ? dib->info.data() : nullptr; }
size_t ImageRecord::InfoSize() const { return dib ? dib->info.size() : 0; }
uint8_t* ImageRecord::Bits() { return Valid() ? dib->bits.data() : nullptr; }
const uint8_t* ImageRecord::Bits() const { return Valid() ? dib->bits.data() : nullptr; }

// Row 0 is the last in memory: at height 3, y = 0 starts 2 strides in. y is not checked, so it
// must lie in 0..Height() - 1 of a valid picture.
uint8_t* ImageRecord::TopRow(int y) {
  return Bits() + static_cast<size_t>(Height() - 1 - y) * static_cast<size_t>(Stride());
}

const uint8_t* ImageRecord::TopRow(int y) const {
  return Bits() + static_cast<size_t>(Height() - 1 - y) * static_cast<size_t>(Stride());
}

void newdib(ImageRecord& result, int width, int height, int bitsPerPixel, const uint8_t* colourSource,
            int colourCount) {
  // The old picture is let go first, so colourSource must not point into the one `result` held.
  result = ImageRecord();
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
    result.error = "Unsupported number of bits per pixel";
    return;
  }
  const int64_t stride = DibStride(width, bitsPerPixel);
  if (width <= 0 || height <= 0 || stride == 0 ||
      static_cast<int64_t>(width) * height > kMaxPixels) {
    result.error = "Unsupported picture size";
    return;
  }
  const int maxColours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
  if (colourCount < 0) colourCount = 0;
  if (colourCount > maxColours) colourCount = maxColours;
  if (!colourSource) colourCount = 0;

  auto dib = std::make_shared<DibData>();
  // The table gets its full size whatever colourCount is; entries not supplied stay zero, which is
  // black.
  dib->info.assign(40 + static_cast<size_t>(maxColours) * 4, 0);
  uint8_t* h = dib->info.data();
  WriteI32(h, 40);
  WriteI32(h + 4, width);
  WriteI32(h + 8, height);
  h[12] = 1;  // planes
  h[14] = static_cast<uint8_t>(bitsPerPixel);
  WriteI32(h + 20, static_cast<int32_t>(stride * height));  // image size
  WriteI32(h + 32, maxColours);                             // colours used: the whole table
  if (colourCount > 0) {
    // The source is a BITMAPINFO: its header size says where the table starts.
    const int32_t sourceHeader = ReadI32(colourSource);
    const size_t offset = sourceHeader >= 12 && sourceHeader <= 124 ? static_cast<size_t>(sourceHeader) : 40;
    std::memcpy(h + 40, colourSource + offset, static_cast<size_t>(colourCount) * 4);
  }
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  // reserve fixes the block, so the advice covers the same memory that resize then uses without
  // moving it.
  dib->bits.reserve(bytes);
  AdviseHugePages(dib->bits.data(), bytes);
  dib->bits.resize(bytes);
  result.dib = std::move(dib);
  result.selectPalette = colourCount > 0;
}

void deldib(ImageRecord& picture) {
  picture.dib.reset();
  picture.selectPalette = false;
}

// Returns the table index at 1, 4 and 8 bits, and blue | green << 8 | red << 16 at 24. The 0 for a
// point outside looks the same as index 0 or black.
uint32_t getpixel(const ImageRecord& p, int x, int y) {
  if (!p.Valid() || x < 0 || y < 0 || x >= p.Width() || y >= p.Height()) return 0;
  const uint8_t* row = p.TopRow(y);
  switch (p.BitsPerPixel()) {
    case 1:
      // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
      return row[x];
    case 24: {
      const uint8_t* px = row + static_cast<size_t>(x) * 3;
      return static_cast<uint32_t>(px[0]) | static_cast<uint32_t>(px[1]) << 8 |
             static_cast<uint32_t>(px[2]) << 16;
    }
  }
  return 0;
}

void setpixel(ImageRecord& p, int x, int y, uint32_t value) {
  if (!p.Valid() || x < 0 || y < 0 || x >= p.Width() || y >= p.Height()) return;
  uint8_t* row = p.TopRow(y);
  switch (p.BitsPerPixel()) {
    case 1: {
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4:
      // Two pixels share the byte, so the other half is kept: 0xA7 with value 3 becomes 0xA3 at an
      // odd x and 0x37 at an even one.
      row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (value & 0x0F)
                                                 : (row[x >> 1] & 0x0F) | (value & 0x0F) << 4);
      break;
    case 8:
      row[x] = static_cast<uint8_t>(value);
      break;
    case 24: {
      uint8_t* px = row + static_cast<size_t>(x) * 3;
      px[0] = static_cast<uint8_t>(value);
      px[1] = static_cast<uint8_t>(value >> 8);
      px[2] = static_cast<uint8_t>(value >> 16);
      break;
    }
  }
}

}  // namespace marlevo
