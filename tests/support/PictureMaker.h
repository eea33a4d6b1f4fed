// Pictures that a test makes itself, through the image library: a 24-bit
// picture whose four quarters have four colours (so a turn or a mirror
// shows), camera blocks put into a JPEG file as a phone writes them, and
// the list of a JPEG file's segments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "imagelib/ImageRecord.h"

namespace marlevo::test {

struct Colour {
  int r, g, b;
};
// The quarters, from the top left clockwise: red, green, blue, yellow.
inline constexpr Colour kQuarter[4] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {230, 220, 20}};

// A width x height picture in the four quarter colours.
inline ImageRecord Quarters(int width, int height) {
  ImageRecord p;
  newdib(p, width, height, 24, nullptr, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = p.TopRow(y);
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      const Colour c = kQuarter[!bottom ? (right ? 1 : 0) : (right ? 2 : 3)];
      row[x * 3] = static_cast<uint8_t>(c.b), row[x * 3 + 1] = static_cast<uint8_t>(c.g),
      row[x * 3 + 2] = static_cast<uint8_t>(c.r);
    }
  }
  return p;
}

// The colour at (x, y) from the top of a 24-bit or indexed picture.
inline Colour ColourOf(const ImageRecord& p, int x, int y) {
  const uint32_t v = getpixel(p, x, y);
  if (p.BitsPerPixel() == 24) return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  const uint8_t* e = p.Info() + 40 + v * 4;
  return {e[2], e[1], e[0]};
}

// Whether two colours differ by at most `tolerance` in every channel.
inline bool Near(Colour a, Colour b, int tolerance = 24) {
  auto d = [](int u, int v) { return u > v ? u - v : v - u; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// An EXIF block (the TIFF structure after "Exif\0\0") with the orientation
// and, when asked, a GPS directory holding a position.
inline std::string ExifTiff(int orientation, bool gps) {
  std::string t;
  auto u16 = [&](int v) { t += char(v & 255), t += char(v >> 8 & 255); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) t += char(v >> (8 * i) & 255); };
  t += "II";
  u16(42);
  u32(8);
  const int entries = gps ? 2 : 1;
  u16(entries);
  u16(0x0112), u16(3), u32(1), u16(orientation), u16(0);  // orientation, SHORT
  const uint32_t gpsAt = 8 + 2 + entries * 12 + 4;
  if (gps) u16(0x8825), u16(4), u32(1), u32(gpsAt);  // the GPS directory
  u32(0);                                            // no further directory
  if (gps) {
    const uint32_t rationals = gpsAt + 2 + 2 * 12 + 4;
    u16(2);
    u16(1), u16(2), u32(2), t += "N", t += '\0', u16(0);  // GPSLatitudeRef "N"
    u16(2), u16(5), u32(3), u32(rationals);               // GPSLatitude, 3 RATIONALs
    u32(0);
    for (uint32_t v : {52u, 1u, 31u, 1u, 1234u, 100u}) u32(v);
  }
  return t;
}

// `jpeg` with an APP1 "Exif" segment right after its start marker.
inline std::string WithExif(const std::string& jpeg, int orientation, bool gps) {
  const std::string body = std::string("Exif\0\0", 6) + ExifTiff(orientation, gps);
  const size_t length = body.size() + 2;
  std::string segment = "\xFF\xE1";
  segment += char(length >> 8), segment += char(length & 255);
  return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

// `jpeg` with an ICC colour profile (up to 64 KB) in one APP2 segment.
inline std::string WithProfile(const std::string& jpeg, const std::string& profile) {
  const std::string body = std::string("ICC_PROFILE\0\x01\x01", 14) + profile;
  const size_t length = body.size() + 2;
  std::string segment = "\xFF\xE2";
  segment += char(length >> 8), segment += char(length & 255);
  return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

// A JPEG file of the picture, as SaveDib writes it.
inline std::string JpegOf(const ImageRecord& p) {
  std::string bytes;
  EncodeDib(p, kSaveJpeg, bytes);
  return bytes;
}

// The markers of a JPEG file's segments up to its first scan, in order.
inline std::vector<int> JpegMarkers(const std::string& jpeg) {
  std::vector<int> markers;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
    const int m = uint8_t(jpeg[at + 1]);
    markers.push_back(m);
    if (m == 0xDA) break;
    at += 2 + (size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
  }
  return markers;
}

// A file of the picture whose header claims width x height instead (the
// frame header of a JPEG, the IHDR chunk of a PNG with its CRC made right),
// so that only a reader that judges the declared size refuses it early.
inline std::string WithDeclaredSize(const std::string& file, int width, int height) {
  std::string out = file;
  auto put16 = [&](size_t at, int v) { out[at] = char(v >> 8), out[at + 1] = char(v & 255); };
  if (out.compare(1, 3, "PNG") == 0) {
    for (int i = 0; i < 4; ++i) out[16 + i] = char(uint32_t(width) >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) out[20 + i] = char(uint32_t(height) >> (24 - 8 * i));
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + 12), 17));
    for (int i = 0; i < 4; ++i) out[29 + i] = char(crc >> (24 - 8 * i));
    return out;
  }
  size_t at = 2;
  while (at + 9 <= out.size() && uint8_t(out[at]) == 0xFF) {
    const int m = uint8_t(out[at + 1]);
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      put16(at + 5, height);
      put16(at + 7, width);
      break;
    }
    at += 2 + (size_t(uint8_t(out[at + 2])) << 8 | uint8_t(out[at + 3]));
  }
  return out;
}

}  // namespace marlevo::test
