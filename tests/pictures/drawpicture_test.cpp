/*
 * Checks which transfer DrawPicture picks for a picture and a device, how a source rectangle is
 * cut to the picture, and what happens when a transfer is refused. GridSurface plays the device:
 * it paints into its own pixel grid and counts the calls, so a test can compare the path taken as
 * well as the pixels left behind. Picture numbers its pixels, which makes a shifted or mirrored
 * row show up as a wrong value. Source rectangles count rows from the bottom of the picture,
 * target rectangles from the top of the surface.
 */
#include "pictures/DrawPicture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace marlevo {
namespace {

// A surface that paints into a plain pixel grid and records which calls it got.
class GridSurface : public DrawSurface {
 public:
  GridSurface(int w, int h, bool printer = false, int screenBits = 24)
      : w_(w), h_(h), printer_(printer), screenBits_(screenBits), pixels_(static_cast<size_t>(w * h), kEmpty) {}

  // Marks a cell that no transfer has written.
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;

  bool IsPrinter() const override { return printer_; }
  int ScreenBitsPerPixel() const override { return screenBits_; }
  // A clip of width 0, the default, means no clip, and the whole surface is reported.
  PixelRect ClipRect() const override { return clip_.w ? clip_ : PixelRect{0, 0, w_, h_}; }
  bool CanStretchDib() const override { return canStretch_; }

  bool StretchDIBits(const PixelRect& dest, const ImageRecord& pic, const PixelRect& src, uint32_t) override {
    // Counted and recorded before the refusal below, so a refused call still shows up in the
    // counters.
    ++stretches;
    lastStretchBits = pic.BitsPerPixel();
    lastStretchSource = src;
    if (refuseStretch) return false;
    for (int y = 0; y < dest.h; ++y)
      for (int x = 0; x < dest.w; ++x) {
        const int sx = src.x + x * src.w / dest.w;
        // src.y counts from the bottom picture row while y runs down the target, so y is mirrored
        // here and the result is turned back into a row from the top in the next line. With 2 rows
        // on 4, target row 3 gives (4 - 1 - 3) * 2 / 4 = 0, the bottom row, which is 2 - 1 - 0 = 1
        // from the top.
        const int syBottom = src.y + (dest.h - 1 - y) * src.h / dest.h;
        Put(dest.x + x, dest.y + y, Value(pic, sx, pic.Height() - 1 - syBottom));
      }
    return true;
  }
  bool SetDIBitsToDevice(int x, int y, const ImageRecord& pic) override {
    // Counts calls, not rows: drawing row by row adds one per line, a whole picture sent at once
    // adds one.
    ++rowTransfers;
    for (int r = 0; r < pic.Height(); ++r)
      for (int c = 0; c < pic.Width(); ++c) Put(x + c, y + r, Value(pic, c, r));
    return true;
  }
  // Paints nothing and returns what the test has set, so each failure can be produced at will.
  BlitResult StretchBltViaBitmap(const PixelRect&, const ImageRecord&, const PixelRect&, uint32_t) override {
    ++blits;
    return blitResult;
  }

  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y * w_ + x)]; }

  PixelRect clip_{};
  bool canStretch_ = true;
  bool refuseStretch = false;
  BlitResult blitResult = BlitResult::Ok;
  int stretches = 0, rowTransfers = 0, blits = 0, lastStretchBits = 0;
  PixelRect lastStretchSource{};

 private:
  static uint32_t Value(const ImageRecord& pic, int x, int yTop) { return getpixel(pic, x, yTop); }
  void Put(int x, int y, uint32_t v) {
    // Cells outside the grid are dropped; a column past w_ would otherwise land in the next row.
    if (x >= 0 && y >= 0 && x < w_ && y < h_) pixels_[static_cast<size_t>(y * w_ + x)] = v;
  }
  int w_, h_;
  bool printer_;
  int screenBits_;
  std::vector<uint32_t> pixels_;
};

class RecordingPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon, MessageButtons) override {
    messages.push_back(caption + ": " + text);
    return MessageAnswer::Ok;
  }
  std::vector<std::string> messages;
};

ImageRecord Picture(int w, int h, int bpp) {
  ImageRecord pic;
  // Room for a 40-byte header and 256 colours of 4 bytes. Only depths up to 8 bits pass it on,
  // with 1 << bpp colours (16 for 4 bits); deeper pictures have no palette and pass null and 0.
  std::vector<uint8_t> info(40 + 256 * 4, 0);
  newdib(pic, w, h, bpp, bpp <= 8 ? info.data() : nullptr, bpp <= 8 ? 1 << bpp : 0);
  // Every pixel gets a value of its own (as far as the depth allows).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setpixel(pic, x, y, static_cast<uint32_t>(y * w + x + 1));
  return pic;
}

TEST(DrawRows, EnlargingTwoByTwoRepeatsEachPixelInABlock) {
  for (int bpp : {24, 8}) {
    ImageRecord pic = Picture(2, 2, bpp);
    GridSurface s(4, 4);
    DrawPicture(s, 0, 0, 4, 4, pic, 0, 0, 2, 2, true, SRCCOPY);
    EXPECT_EQ(s.stretches, 0) << bpp;
    // One transfer for each of the 4 target rows, although the picture has only 2.
    EXPECT_EQ(s.rowTransfers, 4) << bpp;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, y), getpixel(pic, 2 * x / 4, 2 * y / 4)) << bpp << " " << x << "," << y;
  }
}

TEST(DrawRows, OnlyTheVisibleRowsAreTransferred) {
  ImageRecord pic = Picture(60, 40, 24);
  GridSurface s(100, 100);
  s.clip_ = {10, 20, 30, 5};
  DrawPicture(s, 0, 0, 2400, 1600, pic, 0, 0, 60, 40, false, SRCCOPY);
  // One transfer for each row of the clip, out of the 1600 rows of the enlarged picture.
  EXPECT_EQ(s.rowTransfers, 5);
  // At 40x, target (10..39, 20..24) shows source column x / 40, row y / 40.
  EXPECT_EQ(s.At(10, 20), getpixel(pic, 0, 0));
  EXPECT_EQ(s.At(39, 24), getpixel(pic, 0, 0));
  // Column 9 is just left of the clip, so a row has to start at the clip's edge and not at the
  // target's.
  EXPECT_EQ(s.At(9, 20), GridSurface::kEmpty);
}

// In these cases the printer gets the stretched transfer at either depth, and halftoning matters
// only where a 24-bit picture meets an 8-bit screen and was asked for.
TEST(DrawPicture, PathByDepthAndDevice) {
  struct Case {
    int bpp;
    bool printer;
    int screenBits;
    bool halftone;
    DrawPath path;
  };
  const Case cases[] = {
      {24, false, 32, true, DrawPath::Rows24},   {24, false, 32, false, DrawPath::Rows24},
      {8, false, 32, true, DrawPath::Rows8},     {1, false, 32, true, DrawPath::Stretch},
      {4, false, 32, true, DrawPath::Stretch},   {16, false, 32, true, DrawPath::Stretch},
      {32, false, 32, true, DrawPath::Stretch},  {24, true, 32, false, DrawPath::Stretch},
      {8, true, 32, false, DrawPath::Stretch},   {24, false, 8, true, DrawPath::Halftone},
      {24, false, 8, false, DrawPath::Rows24},   {24, true, 8, false, DrawPath::Stretch},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDrawPath(c.bpp, c.printer, c.screenBits, c.halftone), c.path)
        << c.bpp << " printer=" << c.printer << " screen=" << c.screenBits;
}

TEST(DrawPicture, PrinterTakesTheStretchedTransfer) {
  ImageRecord pic = Picture(3, 2, 24);
  GridSurface s(6, 4, /*printer=*/true);
  DrawPicture(s, 0, 0, 6, 4, pic, 0, 0, 3, 2, false, SRCCOPY);
  EXPECT_EQ(s.stretches, 1);
  EXPECT_EQ(s.rowTransfers, 0);
  EXPECT_EQ(s.At(5, 3), getpixel(pic, 2, 1));
}

TEST(DrawPicture, PaletteScreenHalftonesTrueColour) {
  ImageRecord pic = Picture(8, 8, 24);
  GridSurface s(16, 16, false, 8);
  DrawPicture(s, 0, 0, 16, 16, pic, 0, 0, 8, 8, true, SRCCOPY);
  EXPECT_EQ(s.stretches, 1);
  EXPECT_EQ(s.lastStretchBits, 8) << "a halftoned 8-bit copy is transferred";
  // Shrinking halftones at the target's scale and transfers it unscaled.
  GridSurface small(4, 4, false, 8);
  DrawPicture(small, 0, 0, 4, 4, pic, 0, 0, 8, 8, true, SRCCOPY);
  EXPECT_EQ(small.lastStretchSource.w, 4);
  EXPECT_EQ(small.lastStretchSource.h, 4);
}

// The source starts at column 50 of 100, so 50 of the 100 wanted columns exist. The target shrinks
// in the same ratio, 200 * 50 / 100 = 100, and keeps its left edge.
TEST(ClipToPicture, RightEdgeCutsTheSourceAndNarrowsTheTarget) {
  const DrawGeometry g = ClipToPicture({{0, 0, 200, 100}, {50, 0, 100, 50}}, 100, 50);
  EXPECT_EQ(g.source.w, 50);
  EXPECT_EQ(g.dest.w, 100);
  EXPECT_EQ(g.dest.x, 0);
}

// 25 of the 100 source columns lie left of the picture. The target keeps 200 * 75 / 100 = 150
// columns and starts 25 * 200 / 100 = 50 further right, at 60.
TEST(ClipToPicture, LeftStartMovesTheTargetRight) {
  const DrawGeometry g = ClipToPicture({{10, 0, 200, 100}, {-25, 0, 100, 50}}, 100, 50);
  EXPECT_EQ(g.source.x, 0);
  EXPECT_EQ(g.source.w, 75);
  EXPECT_EQ(g.dest.w, 150);
  EXPECT_EQ(g.dest.x, 60);
}

TEST(ClipToPicture, RowsBelowAndAboveThePicture) {
  // ySrc below the bottom row: the target loses rows at its bottom.
  DrawGeometry g = ClipToPicture({{0, 0, 100, 100}, {0, -10, 50, 50}}, 50, 50);
  // 10 of 50 rows are missing, which leaves 100 * 40 / 50 = 80 target rows.
  EXPECT_EQ(g.source.y, 0);
  EXPECT_EQ(g.source.h, 40);
  EXPECT_EQ(g.dest.h, 80);
  // Reaching past the top: the target starts lower.
  g = ClipToPicture({{0, 0, 100, 100}, {0, 30, 50, 50}}, 50, 50);
  // Rows 30 to 79 are wanted and the picture ends at 49, so 20 remain. They fill 40 target rows,
  // and the upper 60 are skipped.
  EXPECT_EQ(g.source.h, 20);
  EXPECT_EQ(g.dest.h, 40);
  EXPECT_EQ(g.dest.y, 60);
}

// Adding 0.5 and cutting off would give 1 for 0.5 and 3 for 2.5, so these values pin the rule for
// ties.
TEST(Nearest, TiesGoToEven) {
  EXPECT_EQ(Nearest(0.5), 0);
  EXPECT_EQ(Nearest(1.5), 2);
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(-1.5), -2);
  EXPECT_EQ(Nearest(2.4999), 2);
}

TEST(DrawPicture, RefusedTransferFallsBackToSoftwareScaling) {
  ImageRecord pic = Picture(4, 2, 4);  // 4-bit: the stretched transfer path
  GridSurface s(8, 4);
  s.refuseStretch = true;
  DrawPicture(s, 0, 0, 8, 4, pic, 0, 0, 4, 2, true, SRCCOPY);
  // The picture is scaled in memory first and then sent in a single unscaled transfer; the blit
  // through a bitmap is not reached.
  EXPECT_EQ(s.rowTransfers, 1);
  EXPECT_EQ(s.blits, 0);
  // Column x shows (4 - 1) * x / 7, memory row y shows (2 - 1) * y / 3.
  EXPECT_EQ(s.At(7, 0), getpixel(pic, 3, 0));
  EXPECT_EQ(s.At(0, 3), getpixel(pic, 0, 1));
}

TEST(DrawPicture, LastFallbackMessages) {
  const std::map<DrawSurface::BlitResult, std::string> expected = {
      {DrawSurface::BlitResult::NoBitmap, "Error: Could not create bitmap."},
      {DrawSurface::BlitResult::NoSetDIBits, "Error: The device does not support the Funtkion setdibits!"},
      {DrawSurface::BlitResult::NoStretchBlt, "Error: The device does not support the function StretchBlt!"},
  };
  for (const auto& [result, text] : expected) {
    ImageRecord pic = Picture(4, 2, 1);
    GridSurface s(8, 4);
    s.refuseStretch = true;
    // With the stretch also reported as unsupported, the result of StretchBltViaBitmap decides the
    // message.
    s.canStretch_ = false;
    s.blitResult = result;
    RecordingPrompter prompter;
    DrawPicture(s, 0, 0, 8, 4, pic, 0, 0, 4, 2, true, SRCCOPY, &prompter);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], text);
  }
}

// The scaling rule (source - 1) * x / (target - 1) would divide by zero for a target of one row or
// column, so that size needs its own answer.
TEST(ScalePictureSoftware, OneRowOrColumnTargetsTakeTheFirstSource) {
  ImageRecord pic = Picture(3, 3, 8);
  ImageRecord out;
  ScalePictureSoftware(out, pic, 0, 0, 3, 3, 1, 1);
  ASSERT_TRUE(out.Valid());
  EXPECT_EQ(getpixel(out, 0, 0), getpixel(pic, 0, 2));  // memory row 0 is the bottom line
}

}  // namespace
}  // namespace marlevo
