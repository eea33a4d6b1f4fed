/*
 * Pins down the storage rules of ImageRecord that other picture code builds on: rows padded to
 * four bytes and kept bottom row first, a colour table of full size for indexed depths, and pixels
 * shared between copies. Pictures are made with newdib, changed and read with setpixel and
 * getpixel, and released with deldib. Bad sizes, depths and coordinates must be turned away
 * without touching memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imagelib/ImageRecord.h"

namespace marlevo {
namespace {

// Builds a 40-byte header followed by the given colours. Only the header's size byte is set, since
// newdib takes width, height and depth as arguments.
std::vector<uint8_t> InfoWithTable(std::initializer_list<uint32_t> bgrx) {
  std::vector<uint8_t> info(40 + bgrx.size() * 4, 0);
  info[0] = 40;
  size_t i = 40;
  for (uint32_t c : bgrx) {
    std::memcpy(info.data() + i, &c, 4);
    i += 4;
  }
  return info;
}

TEST(ImageRecord, NewdibMakesTheStoredLayoutAtEveryDepth) {
  // A stride is the row's bits rounded up to 32: 9 pixels of 4 bits are 36 bits, so 8 bytes, and 9
  // pixels of 24 bits are 27 bytes, so 28. The table has 2 to the power of bpp entries even when
  // fewer are given.
  struct Case {
    int bpp, width, stride, tableEntries;
  } cases[] = {{1, 9, 4, 2}, {4, 9, 8, 16}, {8, 9, 12, 256}, {24, 9, 28, 0}, {1, 33, 8, 2}, {24, 4, 12, 0}};
  const auto source = InfoWithTable({0x00112233, 0x00445566});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits, width " << c.width);
    ImageRecord pic;
    newdib(pic, c.width, 3, c.bpp, c.bpp <= 8 ? source.data() : nullptr, c.bpp <= 8 ? 2 : 0);
    ASSERT_TRUE(pic.Valid());
    EXPECT_EQ(pic.Width(), c.width);
    EXPECT_EQ(pic.Height(), 3);
    EXPECT_EQ(pic.BitsPerPixel(), c.bpp);
    EXPECT_EQ(pic.Stride(), c.stride);
    EXPECT_EQ(pic.dib->bits.size(), static_cast<size_t>(c.stride) * 3);
    EXPECT_EQ(pic.ColourCount(), c.tableEntries);
    EXPECT_EQ(pic.InfoSize(), 40u + 4u * c.tableEntries);
    for (uint8_t b : pic.dib->bits) ASSERT_EQ(b, 0);
    if (c.bpp <= 8) {
      // The two given entries, then black.
      EXPECT_EQ(std::memcmp(pic.Info() + 40, source.data() + 40, 8), 0);
      for (size_t i = 48; i < pic.InfoSize(); ++i) ASSERT_EQ(pic.Info()[i], 0) << i;
      EXPECT_TRUE(pic.selectPalette);
    }
  }
}

TEST(ImageRecord, NewdibRefusesWhatItCannotMake) {
  // The last case would need only 12,500,000 x 2 bytes, yet its width is still refused. The one
  // before it would need 1,200,000,000 bytes.
  struct Case {
    int width, height, bpp;
  } cases[] = {{0, 5, 24}, {5, 0, 24}, {-1, 5, 8}, {5, 5, 2}, {5, 5, 16}, {5, 5, 32}, {20000, 20000, 24},
               {100000000, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bpp);
    ImageRecord pic;
    newdib(pic, c.width, c.height, c.bpp, nullptr, 0);
    EXPECT_FALSE(pic.Valid());
    EXPECT_EQ(pic.Bits(), nullptr);
    EXPECT_FALSE(pic.error.empty());
  }
}

TEST(ImageRecord, PixelsRoundTripWithoutTouchingNeighbours) {
  struct Case {
    int bpp;
    uint32_t value;
  } cases[] = {{1, 1}, {4, 0xB}, {8, 0xC7}, {24, 0x123456}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    ImageRecord pic;
    newdib(pic, 5, 3, c.bpp, nullptr, 0);
    setpixel(pic, 1, 0, c.value);
    setpixel(pic, 3, 2, c.value);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool set = (x == 1 && y == 0) || (x == 3 && y == 2);
        EXPECT_EQ(getpixel(pic, x, y), set ? c.value : 0u) << x << "," << y;
      }
    // Row 0 from the top is the last row of the storage.
    EXPECT_NE(std::memcmp(pic.TopRow(0), std::vector<uint8_t>(pic.Stride(), 0).data(), pic.Stride()), 0);
    EXPECT_EQ(pic.TopRow(0), pic.Bits() + 2 * pic.Stride());
    // Writing 0 over a set pixel catches a setter that can only add bits: below 8 bits per pixel,
    // neighbours share a byte.
    setpixel(pic, 1, 0, 0);
    EXPECT_EQ(getpixel(pic, 1, 0), 0u);
  }
}

TEST(ImageRecord, PixelsOutsideThePictureAreZeroAndIgnored) {
  ImageRecord pic;
  newdib(pic, 2, 2, 8, nullptr, 0);
  // Rows here are 2 pixels wide but 4 bytes long, so a stray write at x = 2 would land in the
  // padding. Only comparing the whole storage shows that.
  const std::vector<uint8_t> before = pic.dib->bits;
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    setpixel(pic, x, y, 9);
    EXPECT_EQ(getpixel(pic, x, y), 0u);
  }
  EXPECT_EQ(pic.dib->bits, before);
  ImageRecord none;
  setpixel(none, 0, 0, 1);
  EXPECT_EQ(getpixel(none, 0, 0), 0u);
}

TEST(ImageRecord, CopiesSharePixelsAndAreReleasedOnce) {
  ImageRecord a;
  newdib(a, 4, 4, 24, nullptr, 0);
  ImageRecord b = a;
  setpixel(b, 2, 2, 0xABCDEF);
  EXPECT_EQ(getpixel(a, 2, 2), 0xABCDEFu);
  // A weak pointer does not keep the pixels alive, so it can show that they are freed once both a
  // and b have let go.
  std::weak_ptr<DibData> watch = a.dib;
  deldib(b);
  EXPECT_FALSE(b.Valid());
  EXPECT_TRUE(a.Valid());
  deldib(b);  // a second release of the same copy does nothing
  EXPECT_TRUE(a.Valid());
  EXPECT_EQ(getpixel(a, 2, 2), 0xABCDEFu);
  deldib(a);
  deldib(a);
  EXPECT_FALSE(a.Valid());
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace marlevo
