/*
 * Feeds cut, damaged and falsely labelled JPEG, PNG, GIF and BMP data to the picture loader and
 * checks that it refuses them with a fitting error text and keeps no picture. Small pictures are
 * built first; the helpers then patch header fields at fixed byte offsets or cut the data. Cases()
 * gathers the results in a table that one test loads from memory, while the other test goes
 * through paths on disk.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <sys/stat.h>

#include <cstring>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"

namespace marlevo {
namespace {

// Bitwise CRC-32 as PNG chunks carry it: the register starts with all bits set, takes each byte
// low bit first and is complemented at the end.
uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// Overwrites four bytes in place, high byte first, so s must already reach at + 4; 20000 goes in
// as 00 00 4E 20.
void PutBe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
void PutLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

std::string SmallJpeg() {
  std::vector<uint8_t> samples(32 * 32 * 3);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  return test::JpegBytes(32, 32, 3, JCS_RGB, samples);
}

std::string SmallPng(int w = 16, int h = 16) {
  test::PngSpec s{w, h, PNG_COLOR_TYPE_RGB, 8};
  for (int y = 0; y < h; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 13 + y * 7);
    s.rows.push_back(row);
  }
  return test::PngBytes(s);
}

// A PNG whose header says w x h, its CRC kept right.
std::string PngClaiming(uint32_t w, uint32_t h) {
  // Signature and chunk length take 12 bytes, then come the type, the width at 16 and the height
  // at 20. The CRC at 29 covers type and data, the 17 bytes from 12 to 28.
  std::string png = SmallPng();
  PutBe32(png, 16, w);
  PutBe32(png, 20, h);
  PutBe32(png, 29, Crc(png.substr(12, 17)));
  return png;
}

std::string JpegClaiming(uint16_t w, uint16_t h) {
  std::string jpeg = SmallJpeg();
  // The marker is followed by a two-byte length and one precision byte, which puts the height at
  // +5 and the width at +7, both high byte first.
  const size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h & 0xFF);
  jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w & 0xFF);
  return jpeg;
}

std::string SmallGif() {
  test::GifFrame f{0, 0, 8, 8};
  for (int i = 0; i < 64; ++i) f.pixels.push_back(static_cast<uint8_t>((i * 7) % 16));
  std::vector<test::Rgb> colours(16, test::Rgb{1, 2, 3});
  return test::GifBytes({8, 8, 0, colours, -1, {f}});
}

// A 4 x 4 24-bit BMP with a 40-byte header.
std::string SmallBmp() {
  std::string b(14 + 40 + 48, '\0');
  b[0] = 'B', b[1] = 'M';
  PutLe32(b, 2, static_cast<uint32_t>(b.size()));
  PutLe32(b, 10, 54);
  PutLe32(b, 14, 40);
  PutLe32(b, 18, 4);
  PutLe32(b, 22, 4);
  b[26] = 1;
  b[28] = 24;
  return b;
}

// The value is written last, so it wins if it overlaps the depth or compression field. With at 14
// and value 40 the header size stays as it was and only bpp and compression matter.
std::string BmpWith(size_t at, uint32_t value, int bpp = 24, uint32_t compression = 0) {
  std::string b = SmallBmp();
  b[28] = static_cast<char>(bpp);
  PutLe32(b, 30, compression);
  PutLe32(b, at, value);
  return b;
}

struct Case {
  const char* name;
  std::string bytes;
  const char* says;  // a piece of the error text
};

std::vector<Case> Cases() {
  const std::string jpeg = SmallJpeg(), png = SmallPng(), gif = SmallGif(), bmp = SmallBmp();
  std::string corruptJpeg = jpeg.substr(0, 4) + std::string(300, '\x55');
  std::string corruptPng = png;
  // The header chunk ends at byte 33 and stays intact, as do the last 20 bytes with the end chunk,
  // so the damage is met only after the header was accepted.
  for (size_t i = 45; i < corruptPng.size() - 20; ++i) corruptPng[i] = static_cast<char>(corruptPng[i] ^ 0x5A);
  // A 4 x 4 RLE8 picture whose data stops inside its second row.
  std::string rleCut = BmpWith(22, 4, 8, 1);
  // Eight-bit pictures need a colour table of 256 entries of 4 bytes between header and pixels, so
  // the pixel offset moves from 54 to 1078.
  rleCut.insert(54, std::string(1024, '\0'));
  PutLe32(rleCut, 10, 54 + 1024);
  // The data is a run of four 1s, an end of line, then a run count of 4 without its colour. The
  // explicit length 5 keeps the zero bytes, at which a plain literal would end.
  rleCut = rleCut.substr(0, 54 + 1024) + std::string("\x04\x01\x00\x00\x04", 5);
  return {
      {"empty", "", "empty"},
      {"text", "hello, this is no picture", "not a picture"},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2), "truncated"},
      {"jpeg header only", jpeg.substr(0, 3), "JPEG"},
      {"jpeg with garbage after the start", corruptJpeg, "JPEG"},
      {"jpeg claiming 65000 x 65000", JpegClaiming(65000, 65000), "too large"},
      {"png cut in half", png.substr(0, png.size() / 2), "truncated"},
      {"png signature only", png.substr(0, 8), "PNG"},
      {"png with damaged data", corruptPng, "PNG"},
      {"png claiming 20000 x 20000", PngClaiming(20000, 20000), "too large"},
      {"png claiming 9000 x 9000 from a few bytes", PngClaiming(9000, 9000), "truncated"},
      {"gif cut in half", gif.substr(0, gif.size() / 2), "GIF"},
      {"gif claiming a 65535 x 65535 screen", [&] {
         std::string g = gif;
         g[6] = g[7] = g[8] = g[9] = '\xFF';
         return g;
       }(), "too large"},
      {"bmp pixels cut off", bmp.substr(0, bmp.size() - 10), "truncated"},
      {"bmp header cut off", bmp.substr(0, 30), "BMP"},
      {"bmp claiming 20000 x 20000", [&] {
         std::string b = BmpWith(18, 20000);
         PutLe32(b, 22, 20000);
         return b;
       }(), "too large"},
      {"bmp whose stride overflows", BmpWith(18, 0x7FFFFFFF, 32), "too large"},
      {"bmp whose size overflows", [&] {
         // 65536 x 65536 is 2^32 pixels, which is 0 in 32-bit arithmetic, so a size check done in
         // 32 bits would let it pass.
         std::string b = BmpWith(18, 0x10000);
         PutLe32(b, 22, 0x10000);
         return b;
       }(), "too large"},
      {"bmp of 2 bits", BmpWith(14, 40, 2), "unsupported depth"},
      {"bmp with embedded jpeg", BmpWith(14, 40, 24, 4), "unsupported compression"},
      {"bmp rle8 at 24 bits", BmpWith(14, 40, 24, 1), "unsupported compression"},
      {"bmp pixels past the end", BmpWith(10, 0xFFFFFF00), "outside the file"},
      {"bmp header larger than the file", BmpWith(14, 0xFFFFFFF0), "header"},
      {"bmp rle data ends early", rleCut, "truncated"},
      {"bmp without pixels", BmpWith(18, 0), "no pixels"},
  };
}

// The record starts with a valid 2 x 2 picture, so the checks after the load also prove that a
// failure clears old pixels instead of leaving them usable.
TEST(BadPictures, RefusedWithAReadableError) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ImageRecord pic;
    newdib(pic, 2, 2, 24, nullptr, 0);  // an earlier picture in the record is dropped
    EXPECT_FALSE(OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_FALSE(pic.Valid());
    EXPECT_EQ(pic.Bits(), nullptr);
    EXPECT_GT(pic.error.size(), 5u);
    EXPECT_NE(pic.error.find(c.says), std::string::npos) << pic.error;
  }
}

TEST(BadPictures, FilesThatCannotBeReadAreRefused) {
  const std::string folder = test::TempFolder("bad_files");
  // Forty bytes hold the signature and the whole header chunk but end inside the next chunk's
  // type.
  test::WriteBytes(folder + "cut.png", SmallPng().substr(0, 40));
  ASSERT_EQ(mkfifo((folder + "pipe.jpg").c_str(), 0600), 0);  // opening it must not wait for a writer
  struct FileCase {
    std::string path;
    const char* says;
  } cases[] = {{folder + "missing.jpg", "No such file"}, {folder, "not a regular file"}, {folder + "cut.png", "PNG"},
                 {folder + "pipe.jpg", "not a regular file"}};
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.path);
    ImageRecord pic;
    EXPECT_FALSE(OpenDib(pic, c.path));
    EXPECT_FALSE(pic.Valid());
    EXPECT_NE(pic.error.find(c.says), std::string::npos) << pic.error;
  }
}

}  // namespace
}  // namespace marlevo
