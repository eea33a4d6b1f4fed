/*
 * Draws a rectangle of a picture onto a screen or printer surface. DrawPicture first cuts both
 * rectangles to what the picture contains, then picks one path by colour depth and device:
 * halftoning, row-by-row copying, or stretching with fallbacks. Source rectangles count y from the
 * bottom row, as the pixels lie in memory, while DrawRows takes its source top counted downwards,
 * so DrawPicture converts between the two. The scaled and halftoned copies are temporary and are
 * released before the drawing ends.
 */
#include "pictures/DrawPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace marlevo {

int PictureWidth(const ImageRecord& picture) { return picture.Width(); }
int PictureHeight(const ImageRecord& picture) { return picture.Height(); }
int PictureBitCount(const ImageRecord& picture) { return picture.BitsPerPixel(); }
int64_t PictureColourCount(const ImageRecord& picture) {
  const int bpp = picture.BitsPerPixel();
  // 64 bits are needed because 32 bits per pixel already gives 4294967296; a depth outside 0 to 62
  // yields 0 instead of an undefined shift.
  return bpp >= 0 && bpp < 63 ? int64_t{1} << bpp : 0;
}

int Nearest(double v) {
  const double r = std::nearbyint(v);  // the default rounding mode takes ties to even
  // The negated comparisons also catch NaN, which ends up as INT32_MIN; casting an out-of-range
  // double to int would be undefined.
  if (!(r > -2147483648.0)) return INT32_MIN;
  if (!(r < 2147483647.0)) return INT32_MAX;
  return static_cast<int>(r);
}

// Shrinks the target in proportion to what is cut from the source, so the scale stays the same.
// Since source y runs upwards, cutting low source rows shortens the target at its bottom, and
// cutting high ones moves its top down. A source wholly outside the picture leaves zero or
// negative sizes, which the caller must check.
DrawGeometry ClipToPicture(DrawGeometry g, int w, int h) {
  PixelRect& d = g.dest;
  PixelRect& s = g.source;
  if (s.w == 0 || s.h == 0) return g;
  if (static_cast<int64_t>(s.x) + s.w > w) {
    d.w = Nearest(static_cast<double>(d.w) * (w - s.x) / s.w);
    s.w = w - s.x;
  }
  if (s.y < 0 && s.h != 0) {
    d.h = Nearest(static_cast<double>(s.h + s.y) * d.h / s.h);
    s.h = s.h + s.y;
    s.y = 0;
  }
  // The cut above can leave s.h at 0, so it is tested again before the division.
  if (static_cast<int64_t>(s.y) + s.h > h && s.h != 0) {
    const int k = h - s.y;
    const int n = Nearest(static_cast<double>(d.h) * k / s.h);
    d.y = d.y + d.h - n;
    d.h = n;
    s.h = k;
  }
  if (s.x < 0 && s.w != 0) {
    // With s.x = -10, s.w = 40 and d.w = 80, n is 30 * 80 / 40 = 60: the target moves right by 20
    // and keeps its right edge.
    const int n = Nearest(static_cast<double>(s.x + s.w) * d.w / s.w);
    d.x = d.x + d.w - n;
    d.w = n;
    s.w = s.w + s.x;
    s.x = 0;
  }
  return g;
}

DrawPath ChooseDrawPath(int bpp, bool printer, int screenBitsPerPixel, bool halftone) {
  // Tested first, so a 24-bit picture is halftoned on a printer too when the screen depth is 8 or
  // less.
  if (bpp == 24 && screenBitsPerPixel <= 8 && halftone) return DrawPath::Halftone;
  if (!printer && bpp == 24) return DrawPath::Rows24;
  if (!printer && bpp == 8) return DrawPath::Rows8;
  return DrawPath::Stretch;
}

void DrawRows(DrawSurface& surface, int xDest, int yDest, int destWidth, int destHeight,
              const ImageRecord& picture, int xSrc, int ySrcTop, int srcWidth, int srcHeight) {
  const int bpp = picture.BitsPerPixel();
  if (!picture.Valid() || (bpp != 24 && bpp != 8) || destWidth <= 0 || destHeight <= 0) return;
  const int w = picture.Width();
  const int h = picture.Height();
  const int bytes = bpp / 8;

  // Only the part of the target inside the clip rectangle can show anything.
  const PixelRect clip = surface.ClipRect();
  // The limits are relative to the target's corner: a clip starting at 100 with xDest at 80 gives
  // c0 = 20.
  const int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(clip.x) - xDest);
  const int64_t c1 = std::min<int64_t>(destWidth, static_cast<int64_t>(clip.x) + clip.w - xDest);
  const int64_t r0 = std::max<int64_t>(0, static_cast<int64_t>(clip.y) - yDest);
  const int64_t r1 = std::min<int64_t>(destHeight, static_cast<int64_t>(clip.y) + clip.h - yDest);
  if (c0 >= c1 || r0 >= r1) return;
  const int rowWidth = static_cast<int>(c1 - c0);

  ImageRecord row;
  if (bpp == 24) newdib(row, rowWidth, 1, 24, nullptr, 0);
  else newdib(row, rowWidth, 1, 8, picture.Info(), std::min(256, picture.ColourCount()));
  if (!row.Valid()) return;

  // Byte offsets of the source column of every visible target column, and
  // the span of those that lie inside the picture.
  std::vector<int64_t> columns(static_cast<size_t>(rowWidth));
  int first = -1, last = -1;
  for (int i = 0; i < rowWidth; ++i) {
    const int64_t x = c0 + i;
    // Scaling uses the full target width and not the visible one, so clipping does not shift the
    // picture. Three source columns over six target columns give 0, 0, 1, 1, 2, 2.
    const int64_t col = static_cast<int64_t>(srcWidth) * x / destWidth + xSrc;
    columns[static_cast<size_t>(i)] = col * bytes;
    if (col >= 0 && col < w) {
      if (first < 0) first = i;
      last = i;
    }
  }

  uint8_t* buffer = row.Bits();
  const size_t stride = static_cast<size_t>(picture.Stride());
  const uint8_t* bits = picture.Bits();
  // Memory row now held in the buffer. When enlarging, successive target rows often share a source
  // row and the copy is skipped; -1 forces a new copy after the buffer was blanked.
  int64_t copied = -1;
  for (int64_t y = r0; y < r1; ++y) {
    const int64_t r = static_cast<int64_t>(srcHeight) * y / destHeight + ySrcTop;
    // Rows are stored bottom-up, so source row 0 from the top is memory row h - 1.
    const int64_t memoryRow = h - 1 - r;
    if (memoryRow < 0 || memoryRow >= h) {
      std::memset(buffer, 0, static_cast<size_t>(row.Stride()));
      copied = -1;
    } else if (memoryRow != copied && first >= 0) {
      const uint8_t* src = bits + static_cast<size_t>(memoryRow) * stride;
      if (bytes == 3) {
        for (int i = first; i <= last; ++i) {
          const int64_t off = columns[static_cast<size_t>(i)];
          if (off < 0 || off >= static_cast<int64_t>(w) * 3) continue;
          std::memcpy(buffer + static_cast<size_t>(i) * 3, src + off, 3);
        }
      } else {
        for (int i = first; i <= last; ++i) {
          const int64_t off = columns[static_cast<size_t>(i)];
          if (off < 0 || off >= w) continue;
          buffer[i] = src[off];
        }
      }
      copied = memoryRow;
    }
    surface.SetDIBitsToDevice(static_cast<int>(xDest + c0), static_cast<int>(yDest + y), row);
  }
}

void ScalePictureSoftware(ImageRecord& result, const ImageRecord& picture, int xSrc, int ySrc, int srcWidth,
                          int srcHeight, int destWidth, int destHeight) {
  const int bpp = picture.BitsPerPixel();
  // Depths up to 8 bits carry the colour table over, because the pixels are copied as indexes into
  // it.
  const int64_t colours = PictureColourCount(picture);
  newdib(result, destWidth, destHeight, bpp, colours <= 256 ? picture.Info() : nullptr,
         colours <= 256 ? static_cast<int>(std::min<int64_t>(colours, picture.ColourCount())) : 0);
  if (!result.Valid() || !picture.Valid()) return;
  const int w = picture.Width(), h = picture.Height();
  const size_t sStride = static_cast<size_t>(picture.Stride());
  const size_t dStride = static_cast<size_t>(result.Stride());
  const uint8_t* src = picture.Bits();
  uint8_t* dst = result.Bits();
  // Dividing by the size less one makes the first and last rows of source and target coincide: 3
  // rows onto 5 give 0, 0, 1, 1, 2.
  for (int y = 0; y < destHeight; ++y) {
    // A target of one row or column takes the first source row or column.
    const int64_t sy = destHeight > 1 ? static_cast<int64_t>(srcHeight - 1) * y / (destHeight - 1) + ySrc : ySrc;
    if (sy < 0 || sy >= h) continue;
    const uint8_t* sRow = src + static_cast<size_t>(sy) * sStride;
    uint8_t* dRow = dst + static_cast<size_t>(y) * dStride;
    for (int x = 0; x < destWidth; ++x) {
      const int64_t sx = destWidth > 1 ? static_cast<int64_t>(srcWidth - 1) * x / (destWidth - 1) + xSrc : xSrc;
      if (sx < 0 || sx >= w) continue;
      switch (bpp) {
        case 1: {
          // The leftmost pixel is the highest bit: sx = 10 reads bit 5 of byte 1.
          const int bit = (sRow[sx >> 3] >> (7 - (sx & 7))) & 1;
          if (bit) dRow[x >> 3] = static_cast<uint8_t>(dRow[x >> 3] | (0x80 >> (x & 7)));
          break;
        }
        case 4: {
          const int nibble = (sx & 1) ? sRow[sx / 2] & 0x0F : sRow[sx / 2] >> 4;
          // Even pixels take the high half of the byte. OR keeps the neighbour already written,
          // and relies on the target starting as zeros.
          dRow[x / 2] = static_cast<uint8_t>(dRow[x / 2] | ((x & 1) ? nibble : nibble << 4));
          break;
        }
        case 8:
          dRow[x] = sRow[sx];
          break;
        case 24:
          std::memcpy(dRow + static_cast<size_t>(x) * 3, sRow + static_cast<size_t>(sx) * 3, 3);
          break;
        default:
          break;
      }
    }
  }
}

namespace {

void Stretch(DrawSurface& surface, const DrawGeometry& g, const ImageRecord& picture, uint32_t rasterOp,
             Prompter* prompter) {
  if (surface.StretchDIBits(g.dest, picture, g.source, rasterOp)) return;
  // Reached only when the device's own stretch failed; the picture is then scaled in memory and
  // sent at target size. If that fails too, the bitmap route below is the last try, and only its
  // failures are reported.
  if (surface.CanStretchDib()) {
    ImageRecord scaled;
    ScalePictureSoftware(scaled, picture, g.source.x, g.source.y, g.source.w, g.source.h, g.dest.w, g.dest.h);
    const bool done = scaled.Valid() && surface.SetDIBitsToDevice(g.dest.x, g.dest.y, scaled);
    deldib(scaled);
    if (done) return;
  }
  const auto say = [&](const char* text) {
    if (prompter) prompter->Show(text, "Error", MessageIcon::None);
  };
  switch (surface.StretchBltViaBitmap(g.dest, picture, g.source, rasterOp)) {
    case DrawSurface::BlitResult::Ok:
      break;
    case DrawSurface::BlitResult::NoBitmap:
      say("Could not create bitmap.");
      break;
    case DrawSurface::BlitResult::NoSetDIBits:
      say("The device does not support the Funtkion setdibits!");
      break;
    case DrawSurface::BlitResult::NoStretchBlt:
      say("The device does not support the function StretchBlt!");
      break;
  }
}

}  // namespace

void DrawPicture(DrawSurface& surface, int xDest, int yDest, int destWidth, int destHeight,
                 const ImageRecord& picture, int xSrc, int ySrc, int srcWidth, int srcHeight, bool halftone,
                 uint32_t rasterOp, Prompter* prompter) {
  if (!picture.Valid()) return;
  const int w = picture.Width(), h = picture.Height(), bpp = picture.BitsPerPixel();
  const DrawGeometry g =
      ClipToPicture({{xDest, yDest, destWidth, destHeight}, {xSrc, ySrc, srcWidth, srcHeight}}, w, h);
  if (g.dest.w <= 0 || g.dest.h <= 0 || g.source.w <= 0 || g.source.h <= 0) return;

  switch (ChooseDrawPath(bpp, surface.IsPrinter(), surface.ScreenBitsPerPixel(), halftone)) {
    case DrawPath::Halftone: {
      ImageRecord copy;
      if (g.source.w > g.dest.w || g.source.h > g.dest.h) {
        // The whole picture is scaled by the factor of the chosen part, which is then cut out at
        // target size, so the halftone dots are not stretched afterwards. With w = 1000, a source
        // 500 wide at x = 250 and a target of 100, the copy is 200 wide and the part starts at 50.
        DIBHalftoneDIBXY(copy, picture, Nearest(static_cast<double>(w) * g.dest.w / g.source.w),
                         Nearest(static_cast<double>(h) * g.dest.h / g.source.h));
        if (copy.Valid()) {
          const PixelRect source{Nearest(static_cast<double>(copy.Width()) * g.source.x / w),
                                 Nearest(static_cast<double>(copy.Height()) * g.source.y / h), g.dest.w, g.dest.h};
          surface.StretchDIBits(g.dest, copy, source, rasterOp);
        }
      } else {
        DIBHalftoneDIB(copy, picture);
        if (copy.Valid()) surface.StretchDIBits(g.dest, copy, g.source, rasterOp);
      }
      deldib(copy);
      break;
    }
    case DrawPath::Rows24:
    case DrawPath::Rows8:
      // Turns the bottom-based source y into a top row: h = 100, y = 10 and height 30 give 60.
      DrawRows(surface, g.dest.x, g.dest.y, g.dest.w, g.dest.h, picture, g.source.x, h - g.source.y - g.source.h,
               g.source.w, g.source.h);
      break;
    case DrawPath::Stretch:
      Stretch(surface, g, picture, rasterOp, prompter);
      break;
  }
}

}  // namespace marlevo
