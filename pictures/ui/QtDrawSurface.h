// The drawing surface of a QPainter: a widget, an image or a printer page.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include "pictures/DrawPicture.h"

namespace marlevo::ui {

// The source rectangle of a picture (top-based rows) as a QImage, in the
// picture's own depth where Qt has one (24-bit BGR, 8-bit indexed, 1-bit).
QImage DibToQImage(const ImageRecord& picture, QRect sourceTopBased);
inline QImage DibToQImage(const ImageRecord& picture) {
  return DibToQImage(picture, QRect(0, 0, picture.Width(), picture.Height()));
}

class QtDrawSurface : public DrawSurface {
 public:
  explicit QtDrawSurface(QPainter& painter, int screenBitsPerPixel = -1);

  bool IsPrinter() const override { return printer_; }
  int ScreenBitsPerPixel() const override { return screenBits_; }
  PixelRect ClipRect() const override;
  bool StretchDIBits(const PixelRect& dest, const ImageRecord& picture, const PixelRect& source,
                     uint32_t rasterOp) override;
  bool SetDIBitsToDevice(int x, int y, const ImageRecord& picture) override;
  BlitResult StretchBltViaBitmap(const PixelRect& dest, const ImageRecord& picture, const PixelRect& source,
                                 uint32_t rasterOp) override;

 private:
  QPainter& painter_;
  bool printer_;
  int screenBits_;
};

}  // namespace marlevo::ui
