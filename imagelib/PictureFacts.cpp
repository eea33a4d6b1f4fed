/*
 * Learns what a picture file says about itself without decoding its pixels, and turns decoded
 * pictures upright. ProbePicture picks the format by signature and hands an empty set of facts to
 * one walker, which steps from block to block. Each walker checks lengths against the bytes left
 * and stops at the first thing that does not fit, keeping the facts found so far; damage is
 * therefore not reported. The JPEG and PNG walkers pass EXIF data to TiffOrientation, and its
 * result is what OrientPicture later applies to the decoded record.
 */
#include "imagelib/PictureFacts.h"

#include <algorithm>

#include <cstring>
#include <string_view>

namespace marlevo {
namespace {

// The caller makes sure that two bytes are there. The bytes 01 02 read as 513 when little-endian
// and 258 when big-endian.
uint16_t U16(const uint8_t* p, bool little) {
  return little ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t U32(const uint8_t* p, bool little) {
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return little ? static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24
                : static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                      static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// The size is compared first, so short data is never read past its end. Magic with zero bytes
// inside must come with an explicit length, or the string_view would end at the first zero.
bool Begins(const uint8_t* data, size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// JPEG: the segments up to the first scan. Everything but JFIF without a
// thumbnail, the Adobe colour-transform marker and the coding segments is
// metadata; the first APP1 "Exif" block gives the orientation.
void ProbeJpeg(const uint8_t* d, size_t size, PictureFacts& f) {
  bool sawExif = false;
  // Starts behind the two-byte start-of-image marker.
  size_t at = 2;
  while (at + 4 <= size) {
    if (d[at] != 0xFF) return;
    while (at < size && d[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return;
    const uint8_t marker = d[at++];
    if (marker == 0xD9 || marker == 0xDA) return;                   // end of picture, start of scan
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (at + 2 > size) return;
    const size_t length = U16(d + at, false);
    // The length counts its own two bytes, so less than 2 is malformed, and it must not reach past
    // the data. `size - at` cannot wrap, as two bytes were just found to be there.
    if (length < 2 || length > size - at) return;
    const uint8_t* body = d + at + 2;
    const size_t bodySize = length - 2;
    at += length;
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The body holds precision, height, width and component count, in that order. Once a width
      // is known, later frames are ignored.
      if (bodySize >= 5 && f.width == 0) {
        f.height = U16(body + 1, false);
        f.width = U16(body + 3, false);
        // The samples of all components, each by its sampling factors
        // against the largest ones.
        const size_t components = bodySize >= 6 ? body[5] : 0;
        if (components > 0 && bodySize >= 6 + 3 * components) {
          // Starting at 1 keeps the divisions below from dividing by zero when a file gives
          // sampling factors of 0.
          int hMax = 1, vMax = 1;
          for (size_t c = 0; c < components; ++c)
            hMax = std::max(hMax, body[7 + 3 * c] >> 4), vMax = std::max(vMax, body[7 + 3 * c] & 15);
          for (size_t c = 0; c < components; ++c) {
            const uint64_t hs = std::max(1, body[7 + 3 * c] >> 4), vs = std::max(1, body[7 + 3 * c] & 15);
            // Rounds each side up. For 101 x 51 with factors 2x2, 1x1 and 1x1, the first component
            // adds 101 x 51 = 5151 and the others 51 x 26 = 1326 each, 7803 in all.
            f.codedSamples += (uint64_t(f.width) * hs + hMax - 1) / hMax * ((uint64_t(f.height) * vs + vMax - 1) / vMax);
          }
        }
      }
    } else if (marker == 0xE0) {
      // JFIF is structure unless it carries a thumbnail; JFXX and others are not.
      const bool plainJfif = Begins(body, bodySize, std::string_view("JFIF\0", 5)) && bodySize >= 14 &&
                             body[12] == 0 && body[13] == 0;
      // Bytes 12 and 13 are the thumbnail's width and height.
      if (!plainJfif) f.metadata = true;
    } else if (marker == 0xEE) {
      if (!Begins(body, bodySize, "Adobe")) f.metadata = true;
    } else if ((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE) {
      f.metadata = true;
      if (marker == 0xE1 && !sawExif && Begins(body, bodySize, std::string_view("Exif\0\0", 6))) {
        // Set before parsing, so a first block without a usable orientation still keeps later ones
        // from being asked.
        sawExif = true;
        // Skips the six identifying bytes; the offsets in the TIFF data count from behind them.
        f.orientation = TiffOrientation(body + 6, bodySize - 6);
      } else if (marker == 0xE2 && Begins(body, bodySize, std::string_view("ICC_PROFILE\0", 12))) {
        f.colourProfile = true;
      }
    }
  }
}

// PNG: every chunk to IEND. Chunks a picture needs, and the ancillary ones
// that only say how to show it, are not metadata; text, time, EXIF, the
// colour profile and any chunk we do not know are.
void ProbePng(const uint8_t* d, size_t size, PictureFacts& f) {
  static constexpr std::string_view kShowing[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA",
                                                 "cHRM", "sRGB", "pHYs", "bKGD", "sBIT"};
  size_t at = 8;
  bool sawExif = false;
  while (at + 12 <= size) {
    const uint32_t length = U32(d + at, false);
    // The 12 bytes are length, type and checksum, which the loop condition has found present, so
    // the subtraction cannot wrap. The checksum itself is not verified.
    if (length > size - at - 12) return;
    const std::string_view type(reinterpret_cast<const char*>(d + at + 4), 4);
    const uint8_t* body = d + at + 8;
    // Moves on before the chunk is examined; `body` still points into it. An IHDR of 13 bytes
    // takes the position from 8 to 33.
    at += 12 + static_cast<size_t>(length);
    if (type == "IHDR" && length >= 8) {
      const uint32_t w = U32(body, false), h = U32(body + 4, false);
      // Larger values would not fit an int; the size then stays unset.
      if (w <= 0x7FFFFFFF && h <= 0x7FFFFFFF) f.width = static_cast<int>(w), f.height = static_cast<int>(h);
    }
    if (type == "IEND") return;
    bool showing = false;
    for (std::string_view s : kShowing) showing = showing || type == s;
    if (showing) continue;
    f.metadata = true;
    if (type == "eXIf" && !sawExif) {
      sawExif = true;
      // Unlike in JPEG, the TIFF data starts at once, with no identifying bytes before it.
      f.orientation = TiffOrientation(body, length);
    } else if (type == "iCCP") {
      f.colourProfile = true;
    }
  }
}

// Skips GIF data sub-blocks from `at`; false when they run past the end.
bool SkipSubBlocks(const uint8_t* d, size_t size, size_t& at) {
  // Each sub-block is a length byte and that many data bytes, and a zero length ends the chain.
  // After true, `at` is just behind that zero: 03 a b c 00 moves it by 5.
  while (at < size) {
    const uint8_t n = d[at++];
    if (n == 0) return true;
    if (n > size - at) return false;
    at += n;
  }
  return false;
}

// GIF: the blocks to the trailer. Comments, plain text and application
// blocks other than the looping extension are metadata.
void ProbeGif(const uint8_t* d, size_t size, PictureFacts& f) {
  // Six signature bytes and the seven of the logical screen descriptor.
  if (size < 13) return;
  f.width = U16(d + 6, true);
  f.height = U16(d + 8, true);
  size_t at = 13;
  // The low three bits give the table size: 7 means 256 entries, 3 << 8 = 768 bytes. A table that
  // runs past the data ends the loop below.
  if (d[10] & 0x80) at += size_t{3} << ((d[10] & 7) + 1);
  while (at < size) {
    const uint8_t block = d[at++];
    if (block == 0x3B) return;
    if (block == 0x2C) {
      // Nine descriptor bytes and the LZW code size must be there.
      if (size - at < 10) return;
      const uint8_t flags = d[at + 8];
      at += 9;
      if (flags & 0x80) at += size_t{3} << ((flags & 7) + 1);
      ++at;  // LZW code size
      // The local table may have carried `at` past the end. A frame counts only when its data
      // chain is complete, so a cut-off last one does not.
      if (at > size || !SkipSubBlocks(d, size, at)) return;
      ++f.frames;
    } else if (block == 0x21) {
      if (at >= size) return;
      const uint8_t label = d[at++];
      if (label == 0xFE || label == 0x01) f.metadata = true;
      if (label == 0xFF) {
        // The first sub-block of an application extension is 11 bytes of identifier. `at` stays on
        // its length byte, so the skip below passes over it too.
        const bool looping = at < size && d[at] == 11 && size - at > 11 &&
                             (Begins(d + at + 1, 11, "NETSCAPE2.0") || Begins(d + at + 1, 11, "ANIMEXTS1.0"));
        if (!looping) f.metadata = true;
      }
      if (!SkipSubBlocks(d, size, at)) return;
    } else {
      return;
    }
  }
}

// BMP: the size from the information header; a V5 header's profile is metadata.
void ProbeBmp(const uint8_t* d, size_t size, PictureFacts& f) {
  if (size < 26) return;
  const uint32_t header = U32(d + 14, true);
  // The oldest header form has 16-bit sides; the longer ones have signed 32-bit sides.
  if (header == 12) {
    f.width = U16(d + 18, true);
    f.height = U16(d + 20, true);
    return;
  }
  const auto w = static_cast<int32_t>(U32(d + 18, true));
  const auto h = static_cast<int32_t>(U32(d + 22, true));
  // A negative height marks a top-down file, and only its amount is kept. INT32_MIN is left out
  // because its negation overflows.
  if (w > 0 && w != INT32_MIN && h != INT32_MIN) f.width = w, f.height = h < 0 ? -h : h;
  if (header >= 124 && size >= 14 + 124) {
    const uint32_t space = U32(d + 14 + 56, true);
    if (space == 0x4D424544 || space == 0x4C494E4B) f.colourProfile = f.metadata = true;  // embedded or linked
  }
}

}  // namespace

// Compares leading bytes only, so a match does not mean that the rest can be decoded.
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size) {
  if (!data || size == 0) return PictureFormat::kUnknown;
  if (Begins(data, size, "\xFF\xD8\xFF")) return PictureFormat::kJpeg;
  if (Begins(data, size, "\x89PNG\r\n\x1A\n")) return PictureFormat::kPng;
  if (Begins(data, size, "GIF87a") || Begins(data, size, "GIF89a")) return PictureFormat::kGif;
  if (Begins(data, size, "BM")) return PictureFormat::kBmp;
  return PictureFormat::kUnknown;
}

PictureFacts ProbePicture(const uint8_t* data, size_t size) {
  PictureFacts f;
  f.format = SniffPictureFormat(data, size);
  f.frames = 1;
  switch (f.format) {
    case PictureFormat::kJpeg: ProbeJpeg(data, size, f); break;
    case PictureFormat::kPng: ProbePng(data, size, f); break;
    // Counted up from 0 by ProbeGif, one for each complete frame; the other known formats keep the
    // 1 set above.
    case PictureFormat::kGif: f.frames = 0; ProbeGif(data, size, f); break;
    case PictureFormat::kBmp: ProbeBmp(data, size, f); break;
    case PictureFormat::kUnknown: f.frames = 0; break;
  }
  return f;
}

// Anything that cannot be parsed gives 1, which means the picture is already upright.
int TiffOrientation(const uint8_t* t, size_t size) {
  if (!t || size < 8) return 1;
  bool little;
  if (t[0] == 'I' && t[1] == 'I') little = true;
  else if (t[0] == 'M' && t[1] == 'M') little = false;
  else return 1;
  if (U16(t + 2, little) != 42) return 1;
  const uint32_t ifd = U32(t + 4, little);
  // The directory cannot lie inside the 8-byte header, and its two-byte entry count must fit.
  if (ifd < 8 || ifd > size - 2) return 1;
  const uint16_t count = U16(t + ifd, little);
  // Entries take 12 bytes each. Checking the whole directory here lets the loop read without
  // further tests.
  if (count > (size - ifd - 2) / 12) return 1;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = t + ifd + 2 + size_t{i} * 12;
    if (U16(e, little) != 0x0112) continue;
    // SHORT, one value, held in the entry itself.
    if (U16(e + 2, little) != 3 || U32(e + 4, little) != 1) return 1;
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order.
    const uint16_t v = U16(e + 8, little);
    return v >= 1 && v <= 8 ? v : 1;
  }
  return 1;
}

// Builds a new record instead of moving pixels in place, so copies that share the old pixels do
// not change. Orientation 1 and values out of range leave the picture as it is.
void OrientPicture(ImageRecord& picture, int orientation) {
  if (orientation < 2 || orientation > 8 || !picture.Valid()) return;
  const int w = picture.Width(), h = picture.Height(), bpp = picture.BitsPerPixel();
  const bool swap = OrientationSwapsSides(orientation);
  const int ow = swap ? h : w, oh = swap ? w : h;
  ImageRecord out;
  newdib(out, ow, oh, bpp, picture.Info(), picture.ColourCount());
  // If the new picture cannot be made, the old one stays, still in its stored orientation.
  if (!out.Valid()) return;
  out.selectPalette = picture.selectPalette;
  // The stored pixel that lands on (x, y) of the upright picture.
  auto source = [&](int x, int y, int& sx, int& sy) {
    // Orientation 6 on a stored 4 x 3 picture gives 3 x 4: (0, 0) comes from (0, 2) and (2, 0)
    // from (0, 0). The stored top left corner lands at the top right, a quarter turn clockwise.
    switch (orientation) {
      case 2: sx = w - 1 - x, sy = y; break;
      case 3: sx = w - 1 - x, sy = h - 1 - y; break;
      case 4: sx = x, sy = h - 1 - y; break;
      case 5: sx = y, sy = x; break;
      case 6: sx = y, sy = h - 1 - x; break;
      case 7: sx = w - 1 - y, sy = h - 1 - x; break;
      default: sx = w - 1 - y, sy = x; break;  // 8
    }
  };
  for (int y = 0; y < oh; ++y) {
    uint8_t* row = out.TopRow(y);
    int sx, sy;
    // Pixels of whole bytes are copied directly; 1 and 4-bit ones are packed and go through
    // getpixel and setpixel. Indices keep their meaning because the palette was copied.
    if (bpp == 24 || bpp == 8) {
      const int n = bpp / 8;
      for (int x = 0; x < ow; ++x) {
        source(x, y, sx, sy);
        std::memcpy(row + static_cast<size_t>(x) * n, picture.TopRow(sy) + static_cast<size_t>(sx) * n, n);
      }
    } else {
      for (int x = 0; x < ow; ++x) {
        source(x, y, sx, sy);
        setpixel(out, x, y, getpixel(picture, sx, sy));
      }
    }
  }
  // Must come last, since `source` positions are read from `picture` until the final row is done.
  picture = std::move(out);
}

}  // namespace marlevo
