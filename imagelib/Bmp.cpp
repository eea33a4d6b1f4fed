// BMP, our own reader and writer. Every offset and size in the file is
// checked against the file's length before it is used.
#include <algorithm>
#include <bit>
#include <cstring>

#include "imagelib/DibFormats.h"

namespace marlevo::dib {
namespace {

// Values of the header's compression field; ReadBmp refuses a file with any other value.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Put together byte by byte, lowest first, so neither the machine's byte order nor the alignment
// of p matters: 0x36 0x04 gives 0x0436. The caller must have checked that the bytes lie inside the
// file.
uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void PutU16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// One colour channel described by a bit mask.
struct Channel {
  // 0 means that the file has no such channel; shift and max then keep their defaults and Get
  // answers 0.
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;  // largest value of the field

  // Finds the field's position and range: 0x07E0 gives shift 5 and max 0x3F. A field of adjoining
  // ones shares no bit with itself plus one, whereas 0x05 and 0x06 share 0x04, so a mask with gaps
  // is refused. Mask 0 returns early, as its shift would be 32, which is undefined for a 32-bit
  // value.
  bool Set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    shift = std::countr_zero(m);
    const uint32_t field = m >> shift;
    if ((field & (field + 1)) != 0) return false;  // the bits must be contiguous
    max = field;
    return true;
  }
  // Scales the field to 0..255, rounded to nearest: 16 of 31 gives (16 * 255 + 15) / 31 = 132. The
  // product is taken in 64 bits because a mask may be up to 32 bits wide.
  uint8_t Get(uint32_t px) const {
    if (mask == 0) return 0;
    const uint64_t v = (px & mask) >> shift;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

struct Header {
  // 64 bits wide, so that ReadBmp can negate even the lowest 32-bit height.
  int64_t width = 0;
  int64_t height = 0;  // negative: rows from the top
  uint32_t bpp = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  size_t tableAt = 0;
  size_t entrySize = 4;
};

bool Fail(std::string& error, const char* text) {
  error = std::string("BMP: ") + text;
  return false;
}

// Fills h from the info header after the 14-byte file header. Once headerSize is known to fit in
// the file, each field is read only if the header is long enough to hold it; the others keep their
// defaults, such as no compression and a full colour table. Depth, size and most compression
// checks are left to ReadBmp.
bool ReadHeader(const uint8_t* data, size_t size, Header& h, std::string& error) {
  if (size < 14 + 12) return Fail(error, "the file is truncated");
  const uint32_t headerSize = U32(data + 14);
  const uint8_t* p = data + 14;
  if (headerSize < 12 || headerSize > size - 14) return Fail(error, "the header is damaged or truncated");
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte table entries
    h.width = U16(p + 4);
    h.height = U16(p + 6);
    h.bpp = U16(p + 10);
    h.entrySize = 3;
    h.tableAt = 14 + 12;
    return true;
  }
  // 16 bytes are the least that reach the end of the depth field at offset 14.
  if (headerSize < 16) return Fail(error, "the header is damaged");
  h.width = I32(p + 4);
  h.height = I32(p + 8);
  h.bpp = U16(p + 14);
  if (headerSize >= 20) h.compression = U32(p + 16);
  if (headerSize >= 36) h.coloursUsed = U32(p + 32);
  // The 64-byte variant of the other header family numbers its compressions
  // differently; only its uncompressed and run-length kinds are shared.
  if (headerSize == 64 && h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4)
    return Fail(error, "unsupported compression");
  h.tableAt = 14 + headerSize;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    h.hasMasks = true;
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) h.masks[i] = U32(p + 40 + 4 * i);
      if (headerSize >= 56) h.masks[3] = U32(p + 52);
    } else {
      // The masks follow a 40-byte header.
      if (h.tableAt + 4 * count > size) return Fail(error, "the file is truncated");
      for (int i = 0; i < count; ++i) h.masks[i] = U32(data + h.tableAt + 4 * i);
      h.tableAt += 4 * count;
    }
  } else if (headerSize >= 56 && h.bpp == 32) {
    h.masks[3] = U32(p + 52);  // alpha of an uncompressed 32-bit file
  }
  return true;
}

// Walks byte pairs: a count above 0 starts a run, a count of 0 an escape chosen by the second
// byte. `at` never passes `left`, so left - at cannot wrap around. Pixels beyond the right edge
// are dropped, not carried into the next row.
bool DecodeRle(const uint8_t* src, size_t left, bool four, ImageRecord& pic, std::string& error) {
  const int w = pic.Width(), h = pic.Height();
  int x = 0, y = 0;  // y counts storage rows, from the bottom
  // Two 4-bit pixels share a byte, the even x in the high half, so the neighbour's half is kept.
  auto put = [&](uint32_t v) {
    if (x < w && y < h) {
      uint8_t* row = pic.Bits() + static_cast<size_t>(y) * static_cast<size_t>(pic.Stride());
      if (four)
        row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | v : (row[x >> 1] & 0x0F) | v << 4);
      else
        row[x] = static_cast<uint8_t>(v);
    }
    ++x;
  };
  size_t at = 0;
  while (y < h) {
    if (left - at < 2) return Fail(error, "the run-length data ends too early (the file is truncated)");
    const uint8_t count = src[at], value = src[at + 1];
    at += 2;
    if (count > 0) {
      // A 4-bit run alternates the two halves of its value: count 5 with 0x12 draws 1 2 1 2 1.
      for (int i = 0; i < count && x < w; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (left - at < 2) return Fail(error, "the run-length data ends too early (the file is truncated)");
      // The limit also keeps x from growing without end over a long chain of moves.
      x = std::min(x + src[at], w);  // past the right edge nothing is drawn
      y += src[at + 1];
      at += 2;
    } else {  // `value` literal pixels, padded to an even number of bytes
      // Five 4-bit pixels take 3 bytes, padded to 4. The check below asks only for the 3, so the
      // last padding byte of the data may be absent, and the min further down keeps `at` within
      // `left`.
      const size_t bytes = four ? (value + 1u) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (left - at < bytes) return Fail(error, "the run-length data ends too early (the file is truncated)");
      for (int i = 0; i < value && x < w; ++i) {
        const uint8_t b = src[at + (four ? i / 2 : i)];
        put(four ? ((i & 1) ? b & 0x0F : b >> 4) : b);
      }
      at += std::min(padded, left - at);
    }
  }
  return true;  // every row is filled; a missing end marker does no harm
}

}  // namespace

// `out` is emptied first and filled only on success, so a failure leaves it empty with the reason
// in `error`. Run-length files go through DecodeRle, indexed and 24-bit rows are copied as they
// are, and 16- and 32-bit pixels are converted to 24 bits.
bool ReadBmp(const uint8_t* data, size_t size, ImageRecord& out, std::string& error) {
  out = ImageRecord();
  Header h;
  if (!ReadHeader(data, size, h, error)) return false;
  const bool topDown = h.height < 0;
  const int64_t height = topDown ? -h.height : h.height;
  const int64_t width = h.width;
  if (width <= 0 || height <= 0) return Fail(error, "the picture has no pixels");
  if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
    return Fail(error, "the picture is too large");

  const uint32_t bpp = h.bpp;
  const uint32_t c = h.compression;
  const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
  if (!indexed && bpp != 16 && bpp != 24 && bpp != 32)
    return Fail(error, ("unsupported depth of " + std::to_string(bpp) + " bits per pixel").c_str());
  bool known = false;
  switch (c) {
    case kRgb: known = true; break;
    case kRle8: known = bpp == 8; break;
    case kRle4: known = bpp == 4; break;
    case kBitFields:
    case kAlphaBitFields: known = bpp == 16 || bpp == 32; break;
  }
  if (!known) return Fail(error, "unsupported compression");
  if ((c == kRle8 || c == kRle4) && topDown) return Fail(error, "run-length pictures cannot be stored top-down");

  // Colour table.
  uint8_t table[256 * 4] = {};
  int colours = 0;
  if (indexed) {
    const uint32_t full = 1u << bpp;
    // 0 stands for a full table, and a larger count is cut to what the depth can address: 300
    // colours at 8 bits become 256. The pixels are found through their own offset, so the cut does
    // not move them.
    colours = static_cast<int>(h.coloursUsed == 0 || h.coloursUsed > full ? full : h.coloursUsed);
    if (h.tableAt > size) return Fail(error, "the file is truncated");
    const size_t fit = (size - h.tableAt) / h.entrySize;
    if (fit < static_cast<size_t>(colours)) return Fail(error, "the colour table is truncated");
    for (int i = 0; i < colours; ++i) {
      const uint8_t* e = data + h.tableAt + static_cast<size_t>(i) * h.entrySize;
      // Entries of 3 and 4 bytes both become 4 bytes here; the fourth byte of the file is not read
      // but set to 0.
      table[i * 4] = e[0], table[i * 4 + 1] = e[1], table[i * 4 + 2] = e[2], table[i * 4 + 3] = 0;
    }
  }

  const uint32_t offBits = U32(data + 10);
  // After this check at least one byte of pixel data is left and size - offBits cannot wrap
  // around.
  if (offBits < 14 || offBits >= size) return Fail(error, "the pixel data lies outside the file");
  const uint8_t* src = data + offBits;
  const size_t left = size - offBits;

  if (c == kRle8 || c == kRle4) {
    ImageRecord pic;
    if (!MakePicture(pic, width, height, static_cast<int>(bpp), table, colours, error)) return false;
    if (!DecodeRle(src, left, c == kRle4, pic, error)) return false;
    out = std::move(pic);
    return true;
  }

  const int64_t fileStride = DibStride(width, static_cast<int>(bpp));
  // 5 pixels at 24 bits need (120 + 7) / 8 = 15 bytes. The check below asks for full strides for
  // all rows but the last and only these bytes for that one.
  const uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;  // the last row may lack padding
  if (fileStride == 0 || static_cast<uint64_t>(fileStride) * static_cast<uint64_t>(height - 1) + lastRow > left)
    return Fail(error, "the pixel data is truncated");

  ImageRecord pic;
  if (!MakePicture(pic, width, height, indexed ? static_cast<int>(bpp) : 24, table, colours, error)) return false;
  const int w = static_cast<int>(width), ht = static_cast<int>(height);
  // The picture keeps its bottom row first. In a top-down file of 3 rows, storage row 0 is
  // therefore file row 2.
  auto fileRow = [&](int storageRow) {
    const int r = topDown ? ht - 1 - storageRow : storageRow;
    return src + static_cast<size_t>(r) * static_cast<size_t>(fileStride);
  };
  const size_t stride = static_cast<size_t>(pic.Stride());
  uint8_t* bits = pic.Bits();
  if (indexed || bpp == 24) {
    // Copies lastRow bytes, not a whole stride, since the file's last row may end without its
    // padding.
    for (int y = 0; y < ht; ++y) std::memcpy(bits + static_cast<size_t>(y) * stride, fileRow(y), lastRow);
    out = std::move(pic);
    return true;
  }

  // 16 and 32 bits: through the masks, to blue, green, red.
  uint32_t masks[4];
  std::memcpy(masks, h.masks, sizeof masks);
  // Without masks in the file the colours have fixed places, 5 bits each at 16 bits per pixel and
  // 8 each at 32. The alpha mask from ReadHeader is left alone.
  if (!h.hasMasks) {
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    else masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  if (bpp == 16) masks[3] = 0;  // alpha in 16 bits is too rare to bother with
  Channel ch[4];
  for (int i = 0; i < 4; ++i)
    if (!ch[i].Set(masks[i])) return Fail(error, "unsupported bit fields");
  const int bytesPer = static_cast<int>(bpp / 8);
  auto pixel = [&](const uint8_t* p) { return bytesPer == 2 ? U16(p) : U32(p); };
  // Many writers leave alpha at 0 throughout: then it means nothing.
  bool useAlpha = false;
  // Stops at the first pixel with any alpha. Stepping by 4 bytes is right here because the alpha
  // mask was cleared for 16 bits, so only 32-bit files get this far.
  if (ch[3].mask != 0) {
    for (int y = 0; y < ht && !useAlpha; ++y) {
      const uint8_t* row = fileRow(y);
      for (int x = 0; x < w; ++x)
        if (pixel(row + x * 4) & ch[3].mask) {
          useAlpha = true;
          break;
        }
    }
  }
  for (int y = 0; y < ht; ++y) {
    const uint8_t* in = fileRow(y);
    uint8_t* o = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x, in += bytesPer, o += 3) {
      const uint32_t px = pixel(in);
      int r = ch[0].Get(px), g = ch[1].Get(px), b = ch[2].Get(px);
      if (useAlpha) {
        const int a = ch[3].Get(px);
        // Blends onto white, since the 24-bit result has no alpha; 127 rounds to nearest. Red 200
        // at alpha 128 gives (25600 + 32385 + 127) / 255 = 227, and alpha 0 gives 255.
        r = (r * a + 255 * (255 - a) + 127) / 255;
        g = (g * a + 255 * (255 - a) + 127) / 255;
        b = (b * a + 255 * (255 - a) + 127) / 255;
      }
      o[0] = static_cast<uint8_t>(b), o[1] = static_cast<uint8_t>(g), o[2] = static_cast<uint8_t>(r);
    }
  }
  out = std::move(pic);
  return true;
}

// Appends the file to `bytes`, keeping what is already there. The size is checked before anything
// is written, so a failure leaves `bytes` unchanged.
bool WriteBmp(const ImageRecord& picture, std::string& bytes, std::string& error) {
  const size_t infoSize = picture.InfoSize();
  const size_t pixels = static_cast<size_t>(picture.Stride()) * static_cast<size_t>(picture.Height());
  const uint64_t total = 14 + infoSize + pixels;
  // The file header stores the total in 32 bits.
  if (total > 0xFFFFFFFFu) {
    error = "BMP: the picture is too large for a BMP file";
    return false;
  }
  bytes.reserve(bytes.size() + total);
  bytes += "BM";
  PutU32(bytes, static_cast<uint32_t>(total));
  PutU32(bytes, 0);
  // The pixels follow the info block directly: with 40 bytes of info they start at 54.
  PutU32(bytes, static_cast<uint32_t>(14 + infoSize));
  bytes.append(reinterpret_cast<const char*>(picture.Info()), infoSize);
  bytes.append(reinterpret_cast<const char*>(picture.Bits()), pixels);
  return true;
}

}  // namespace marlevo::dib
