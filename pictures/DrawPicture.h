// DrawPicture puts an ImageRecord, or a rectangle of it, stretched onto a
// drawing surface: a window, an off-screen image or a printer page. It picks
// one of three ways by device and depth: halftoning for true-colour pictures
// on palette screens, the row-by-row scaler DrawRows for 24- and 8-bit
// pictures on other screens, and the stretched transfer for everything
// else (printers included), with two fallbacks behind it.
//
// The surface is an interface so the arithmetic is tested without a window;
// pictures/ui/ has the QPainter surface.
#pragma once

#include <cstdint>

#include "imagelib/ImageRecord.h"
#include "platform/Prompter.h"

namespace marlevo {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Raster operation of a plain copy.
constexpr uint32_t SRCCOPY = 0x00CC0020;

class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual bool IsPrinter() const = 0;
  // Bits per pixel of the screen the program runs on.
  virtual int ScreenBitsPerPixel() const = 0;
  // The part of the surface that can show anything, in device coordinates;
  // DrawRows computes nothing outside it.
  virtual PixelRect ClipRect() const = 0;
  // Whether the device can take stretched transfers of device-independent bitmaps.
  virtual bool CanStretchDib() const { return true; }

  // The source rectangle's y counts from the picture's bottom row. Returns
  // false when the device refuses the transfer.
  virtual bool StretchDIBits(const PixelRect& dest, const ImageRecord& picture, const PixelRect& source,
                             uint32_t rasterOp) = 0;
  // The whole picture, unscaled, with its top-left at (x, y).
  virtual bool SetDIBitsToDevice(int x, int y, const ImageRecord& picture) = 0;

  // The last fallback: a device-compatible bitmap of the whole picture,
  // stretched with a bit-block transfer.
  enum class BlitResult { Ok, NoBitmap, NoSetDIBits, NoStretchBlt };
  virtual BlitResult StretchBltViaBitmap(const PixelRect& dest, const ImageRecord& picture,
                                         const PixelRect& source, uint32_t rasterOp) {
    return BlitResult::NoBitmap;
  }
};

int PictureWidth(const ImageRecord& picture);
int PictureHeight(const ImageRecord& picture);
int PictureBitCount(const ImageRecord& picture);
int64_t PictureColourCount(const ImageRecord& picture);

// v to the nearest whole number, ties to even.
int Nearest(double v);

// The clipping of the source rectangle to the picture, in its four steps.
struct DrawGeometry {
  PixelRect dest;
  PixelRect source;  // y from the bottom row
};
DrawGeometry ClipToPicture(DrawGeometry g, int pictureWidth, int pictureHeight);

// Which way a picture is drawn.
enum class DrawPath { Halftone, Rows24, Rows8, Stretch };
DrawPath ChooseDrawPath(int bitsPerPixel, bool printer, int screenBitsPerPixel, bool halftone);

// Draws `picture` (the source rectangle, y from the bottom) into the target
// rectangle. Messages of the last fallback go to `prompter` when given.
void DrawPicture(DrawSurface& surface, int xDest, int yDest, int destWidth, int destHeight,
                 const ImageRecord& picture, int xSrc, int ySrc, int srcWidth, int srcHeight, bool halftone,
                 uint32_t rasterOp, Prompter* prompter = nullptr);

// Nearest-neighbour scaling one target row at a time, with the source row
// counted from the top. Only rows and columns inside the surface's clip
// rectangle are computed and transferred.
void DrawRows(DrawSurface& surface, int xDest, int yDest, int destWidth, int destHeight,
              const ImageRecord& picture, int xSrc, int ySrcTop, int srcWidth, int srcHeight);

// The software scaling of the first fallback: a destWidth x destHeight copy.
void ScalePictureSoftware(ImageRecord& result, const ImageRecord& picture, int xSrc, int ySrc, int srcWidth,
                          int srcHeight, int destWidth, int destHeight);

}  // namespace marlevo
