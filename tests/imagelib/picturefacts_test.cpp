// The block-structure reader (orientation, metadata, size), turning
// pictures upright, the decoder's shrinking and the web encoders.
#include "imagelib/PictureFacts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/ImageRecord.h"
#include "picture_fixtures.h"
#include "tests/support/PictureMaker.h"

namespace marlevo {
namespace {

using test::ExifTiff;
using test::JpegMarkers;
using test::JpegOf;
using test::Quarters;
using test::WithExif;

// The pointer is good only as long as the string lives and stays unchanged.
const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

PictureFacts Probe(const std::string& s) { return ProbePicture(Data(s), s.size()); }

// Values 1 to 8 are returned as stored. Damaged input must give 1, the upright orientation, rather
// than an error.
TEST(TiffOrientation, ReadsTheTagAndRefusesDamage) {
  for (int o = 1; o <= 8; ++o) {
    const std::string t = ExifTiff(o, true);
    EXPECT_EQ(TiffOrientation(Data(t), t.size()), o);
  }
  // The same directory in big-endian order.
  const std::string big("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
  EXPECT_EQ(TiffOrientation(Data(big), big.size()), 6);

  // The edits rely on the TIFF layout: the number 42 at byte 2, the directory offset at 4, the
  // entry count at 8, and the first entry at 10 with its type at 12 and its value at 18. Each edit
  // breaks one field and leaves the rest intact. The cut at 16 bytes ends inside the entry, before
  // its value.
  struct Case {
    const char* what;
    std::string tiff;
  };
  std::string outOfRange = ExifTiff(6, false);
  outOfRange[18] = 9;
  std::string longType = ExifTiff(6, false);
  longType[12] = 4;  // LONG instead of SHORT
  std::string farDirectory = ExifTiff(6, false);
  farDirectory[4] = char(0xF0);
  // The first entry is still a good orientation 6, but a directory that claims 65535 entries must
  // be refused as a whole.
  std::string manyEntries = ExifTiff(6, false);
  manyEntries[8] = char(0xFF), manyEntries[9] = char(0xFF);
  std::string badMagic = ExifTiff(6, false);
  badMagic[2] = 41;
  const Case cases[] = {
      {"value 9", outOfRange},       {"type LONG", longType},          {"directory past the end", farDirectory},
      {"65535 entries", manyEntries}, {"not 42", badMagic},            {"cut in the entry", ExifTiff(6, false).substr(0, 16)},
      {"empty", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TiffOrientation(Data(c.tiff), c.tiff.size()), 1) << c.what;
}

TEST(ProbePicture, TellsMetadataSizeAndOrientationPerFormat) {
  const ImageRecord p = Quarters(40, 30);
  const std::string plainJpeg = JpegOf(p);
  // The comment goes in right after the two-byte start marker. Its length of 7 counts the two
  // length bytes and the five letters.
  std::string comment = plainJpeg.substr(0, 2) + std::string("\xFF\xFE\0\x07hello", 9) + plainJpeg.substr(2);
  std::string plainPng, plainGif;
  EncodeDib(p, kSavePng, plainPng);
  ImageRecord indexed;
  // EncodeDib writes a GIF only from an indexed picture, so the colours are reduced first.
  PaletteDib(indexed, p);
  EncodeDib(indexed, kSaveGif, plainGif);
  // A tEXt chunk after IHDR (8 + 25 bytes).
  const std::string text("\0\0\0\x0BtEXtAuthor\0Anna\0\0\0\0", 23);
  // The signature and IHDR take 8 + 25 = 33 bytes, so the text chunk lands between IHDR and
  // whatever follows. Its checksum field is just zeros, so the chunk must be recognised by its
  // type alone.
  const std::string pngText = plainPng.substr(0, 33) + text + plainPng.substr(33);
  std::string gifComment = plainGif;
  // The first free place in the GIF is after 13 header bytes and a table of 256 x 3 bytes, at 781.
  // The literal is split because "abc" would otherwise be read as more digits of the \x03 escape.
  gifComment.insert(13 + 3 * 256, std::string("\x21\xFE\x03" "abc\0", 7));

  struct Case {
    const char* what;
    std::string file;
    PictureFormat format;
    int orientation;
    bool metadata;
  };
  const Case cases[] = {
      {"JPEG as we write it", plainJpeg, PictureFormat::kJpeg, 1, false},
      {"JPEG with EXIF and GPS", WithExif(plainJpeg, 6, true), PictureFormat::kJpeg, 6, true},
      {"JPEG with a comment", comment, PictureFormat::kJpeg, 1, true},
      {"PNG as we write it", plainPng, PictureFormat::kPng, 1, false},
      {"PNG with a text chunk", pngText, PictureFormat::kPng, 1, true},
      {"GIF as we write it", plainGif, PictureFormat::kGif, 1, false},
      {"GIF with a comment", gifComment, PictureFormat::kGif, 1, true},
  };
  for (const Case& c : cases) {
    const PictureFacts f = Probe(c.file);
    EXPECT_EQ(f.format, c.format) << c.what;
    EXPECT_EQ(f.orientation, c.orientation) << c.what;
    EXPECT_EQ(f.metadata, c.metadata) << c.what;
    // The size is the stored one: the JPEG with orientation 6 also reports 40 x 30, not 30 x 40.
    EXPECT_EQ(f.width, 40) << c.what;
    EXPECT_EQ(f.height, 30) << c.what;
    // Every prefix of the file is walked without reading past it (the sanitizers watch).
    for (size_t n = 0; n < c.file.size(); n += 7) (void)Probe(c.file.substr(0, n));
  }
  // An extension block must not be counted as a frame.
  EXPECT_EQ(Probe(gifComment).frames, 1);
}

// A 3 x 2 picture with six different pixels, turned by each orientation,
// compared with the picture as it must be shown.
TEST(OrientPicture, EachOrientationGivesTheUprightPicture) {
  // Stored pixels by value: row 0 is 1 2 3, row 1 is 4 5 6.
  const int stored[2][3] = {{1, 2, 3}, {4, 5, 6}};
  // Rows of the upright picture, top first. For orientation 6 the stored left column, read from
  // the bottom up, becomes the top row: 1 over 4 turns into 4 1. Orientations 5 to 8 swap width
  // and height.
  struct Case {
    int orientation;
    std::vector<std::vector<int>> upright;
  };
  const Case cases[] = {
      {1, {{1, 2, 3}, {4, 5, 6}}}, {2, {{3, 2, 1}, {6, 5, 4}}},    {3, {{6, 5, 4}, {3, 2, 1}}},
      {4, {{4, 5, 6}, {1, 2, 3}}}, {5, {{1, 4}, {2, 5}, {3, 6}}},  {6, {{4, 1}, {5, 2}, {6, 3}}},
      {7, {{6, 3}, {5, 2}, {4, 1}}}, {8, {{3, 6}, {2, 5}, {1, 4}}},
  };
  // Below 8 bits, pixels share bytes, so turning cannot simply move whole bytes. One bit holds
  // only odd or even, so the stored rows become 1 0 1 and 0 1 0.
  for (int bpp : {24, 8, 4, 1}) {
    for (const Case& c : cases) {
      ImageRecord p;
      newdib(p, 3, 2, bpp, nullptr, 0);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) setpixel(p, x, y, bpp == 1 ? stored[y][x] & 1 : stored[y][x]);
      OrientPicture(p, c.orientation);
      // The size checks must stop the test on failure, because the loops below index the expected
      // rows by the picture's own size.
      ASSERT_EQ(p.Height(), int(c.upright.size())) << c.orientation;
      ASSERT_EQ(p.Width(), int(c.upright[0].size())) << c.orientation;
      for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
          const int want = c.upright[size_t(y)][size_t(x)];
          EXPECT_EQ(getpixel(p, x, y), uint32_t(bpp == 1 ? want & 1 : want))
              << "orientation " << c.orientation << " bpp " << bpp << " at " << x << "," << y;
        }
    }
  }
}

TEST(OpenDib, TurnsAnOrientedJpegUprightAndMayShrinkWhileDecoding) {
  // Stored 64 x 48 landscape; orientation 6 means the camera was turned right.
  const std::string file = WithExif(JpegOf(Quarters(64, 48)), 6, true);
  ImageRecord p;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(file), file.size()));
  EXPECT_EQ(p.Width(), 48);
  EXPECT_EQ(p.Height(), 64);
  // The stored bottom-left quarter (yellow) is now top left, the top left (red) top right.
  EXPECT_TRUE(test::Near(test::ColourOf(p, 5, 5), test::kQuarter[3]));
  EXPECT_TRUE(test::Near(test::ColourOf(p, 42, 5), test::kQuarter[0]));

  OpenOptions keep;
  // Without turning, the picture keeps its stored width of 64.
  keep.upright = false;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(file), file.size(), keep));
  EXPECT_EQ(p.Width(), 64);

  // At least 12 x 16 upright: the decoder may divide by 4 (16 x 12 stored), not by 8.
  OpenOptions small;
  // The minimum is meant for the upright picture, so for the stored one it becomes 16 x 12.
  // Dividing 64 x 48 by 4 gives exactly that, and an exact fit is enough; by 8 it would be 8 x 6.
  small.minWidth = 12, small.minHeight = 16;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(file), file.size(), small));
  EXPECT_EQ(p.Width(), 12);
  EXPECT_EQ(p.Height(), 16);
  // One more column rules out a quarter, which is only 12 wide upright, so the decoder falls back
  // to a half: 24 x 32.
  small.minWidth = 13;
  ASSERT_TRUE(OpenDibFromMemory(p, Data(file), file.size(), small));
  EXPECT_EQ(p.Width(), 24);
}

TEST(EncodeDib, WebJpegIsProgressiveWithoutCameraBlocksAndRepeatable) {
  const ImageRecord p = Quarters(120, 80);
  std::string a, b;
  ASSERT_TRUE(EncodeDib(p, kSaveWebJpeg, a));
  ASSERT_TRUE(EncodeDib(p, kSaveWebJpeg, b));
  // Equal input must give identical bytes, so nothing that changes between calls may get into the
  // file.
  EXPECT_EQ(a, b);
  const std::vector<int> markers = JpegMarkers(a);
  EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC2), markers.end()) << "progressive frame";
  // 0xE1 to 0xEF are the application markers APP1 to APP15, where EXIF and similar blocks live.
  // APP0, the JFIF header, is allowed.
  for (int m : markers) EXPECT_FALSE(m >= 0xE1 && m <= 0xEF) << std::hex << m;
  EXPECT_FALSE(Probe(a).metadata);
  ImageRecord back;
  ASSERT_TRUE(OpenDibFromMemory(back, Data(a), a.size()));
  EXPECT_TRUE(test::Near(test::ColourOf(back, 100, 70), test::kQuarter[2]));
}

TEST(EncodeDib, GifAndPaletteKeepTheColours) {
  // Four colours: the palette holds them exactly, and a GIF gives them back.
  const ImageRecord p = Quarters(30, 20);
  ImageRecord indexed;
  PaletteDib(indexed, p);
  ASSERT_EQ(indexed.BitsPerPixel(), 8);
  std::string gif;
  ASSERT_TRUE(EncodeDib(indexed, kSaveGif, gif));
  ImageRecord back;
  ASSERT_TRUE(OpenDibFromMemory(back, Data(gif), gif.size()));
  for (int q = 0; q < 4; ++q) {
    // Quarters are numbered clockwise from the top left, so 1 and 2 are on the right and 2 and 3
    // at the bottom. The points lie well away from the borders between them.
    const int x = q == 1 || q == 2 ? 25 : 3, y = q >= 2 ? 17 : 2;
    // A tolerance of 0 is fair because GIF stores the indices without loss.
    EXPECT_TRUE(test::Near(test::ColourOf(back, x, y), test::kQuarter[q], 0)) << q;
  }
  std::string error;
  std::string refused;
  // The 24-bit picture has no colour table, so the encoder must refuse it and say why instead of
  // reducing the colours itself.
  EXPECT_FALSE(EncodeDib(p, kSaveGif, refused, &error));
  EXPECT_NE(error.find("palette"), std::string::npos);

  // Many colours: at most 256, each pixel near its own.
  ImageRecord ramp;
  // Red and green each take 64 values, which makes 4096 different colours, far more than a table
  // of 256 can hold.
  newdib(ramp, 64, 64, 24, nullptr, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) setpixel(ramp, x, y, uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 128);
  // Reuses the record that still holds the earlier indexed picture, which the new result must
  // replace.
  PaletteDib(indexed, ramp);
  ASSERT_TRUE(indexed.Valid());
  // Steps of 9 run from 0 to 63, so the sample takes in the edges, where the ramp has its extreme
  // colours.
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 9)
      EXPECT_TRUE(test::Near(test::ColourOf(indexed, x, y), test::ColourOf(ramp, x, y), 12)) << x << "," << y;
}

}  // namespace
}  // namespace marlevo
