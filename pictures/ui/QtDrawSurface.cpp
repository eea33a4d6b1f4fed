/*
 * Draws device-independent bitmaps with a QPainter by turning them into a QImage first.
 * DibToQImage counts rows from the top, while the stretching methods receive source rectangles
 * counted from the bottom and flip them. A null image means the picture could not be converted,
 * and each drawing method reports that to its caller instead of painting. The surface only refers
 * to the painter, which must stay active while the surface is in use.
 */
#include "pictures/ui/QtDrawSurface.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <cstring>

namespace marlevo::ui {

// The source is cut to the picture first, so the row copies below cannot read past its edges.
QImage DibToQImage(const ImageRecord& pic, QRect src) {
  if (!pic.Valid()) return QImage();
  src = src.intersected(QRect(0, 0, pic.Width(), pic.Height()));
  if (src.isEmpty()) return QImage();
  const int bpp = pic.BitsPerPixel();
  QVector<QRgb> table;
  for (int i = 0; i < pic.ColourCount(); ++i) {
    // The colour table follows the 40-byte bitmap header, four bytes an entry in the order blue,
    // green, red, unused; entry 2 starts at byte 48.
    const uint8_t* e = pic.Info() + 40 + i * 4;
    table.push_back(qRgb(e[2], e[1], e[0]));
  }
  QImage out;
  switch (bpp) {
    case 24:
      out = QImage(src.width(), src.height(), QImage::Format_BGR888);
      // Copied row by row because the picture's row order and padding need not match the image's.
      // A source x of 10 skips 30 bytes.
      for (int y = 0; y < src.height(); ++y)
        std::memcpy(out.scanLine(y), pic.TopRow(src.y() + y) + static_cast<size_t>(src.x()) * 3,
                    static_cast<size_t>(src.width()) * 3);
      return out;
    case 8:
    case 4:
    case 1: {
      out = QImage(src.width(), src.height(), QImage::Format_Indexed8);
      while (table.size() < (1 << bpp)) table.push_back(qRgb(0, 0, 0));
      // Short tables are filled with black first, so that a pixel index beyond the picture's own
      // colours still finds an entry: 10 colours at 4 bits get 6 more.
      out.setColorTable(table);
      for (int y = 0; y < src.height(); ++y) {
        uchar* line = out.scanLine(y);
        if (bpp == 8) {
          std::memcpy(line, pic.TopRow(src.y() + y) + src.x(), static_cast<size_t>(src.width()));
        } else {
          for (int x = 0; x < src.width(); ++x) line[x] = static_cast<uchar>(getpixel(pic, src.x() + x, src.y() + y));
        }
      }
      return out;
    }
    default:
      return QImage();
  }
}

QtDrawSurface::QtDrawSurface(QPainter& painter, int screenBitsPerPixel)
    : painter_(painter),
      printer_(painter.device() && painter.device()->devType() == QInternal::Printer),
      screenBits_(screenBitsPerPixel) {
  // A negative depth asks for that of the primary screen, or 24 when there is no screen.
  if (screenBits_ < 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    screenBits_ = screen ? screen->depth() : 24;
  }
}

PixelRect QtDrawSurface::ClipRect() const {
  QRect r = painter_.device() ? QRect(0, 0, painter_.device()->width(), painter_.device()->height()) : QRect();
  if (painter_.hasClipping()) r = r.intersected(painter_.clipBoundingRect().toAlignedRect());
  return {r.x(), r.y(), r.width(), r.height()};
}

// With a height of 100, a source y of 10 and 20 rows, the top-based rectangle starts at row 70.
bool QtDrawSurface::StretchDIBits(const PixelRect& dest, const ImageRecord& pic, const PixelRect& source,
                                  uint32_t) {
  // The source rectangle's y counts from the bottom row.
  const QRect top(source.x, pic.Height() - source.y - source.h, source.w, source.h);
  const QImage image = DibToQImage(pic, top);
  if (image.isNull()) return false;
  painter_.drawImage(QRect(dest.x, dest.y, dest.w, dest.h), image);
  return true;
}

bool QtDrawSurface::SetDIBitsToDevice(int x, int y, const ImageRecord& pic) {
  // The image made here borrows the picture's memory, so it must not outlive this call. A single
  // row has no vertical order to turn round.
  if (pic.BitsPerPixel() == 24 && pic.Height() == 1) {
    // One row: no copy, the row is the image.
    const QImage row(pic.Bits(), pic.Width(), 1, pic.Stride(), QImage::Format_BGR888);
    painter_.drawImage(QPoint(x, y), row);
    return true;
  }
  const QImage image = DibToQImage(pic);
  if (image.isNull()) return false;
  painter_.drawImage(QPoint(x, y), image);
  return true;
}

DrawSurface::BlitResult QtDrawSurface::StretchBltViaBitmap(const PixelRect& dest, const ImageRecord& pic,
                                                           const PixelRect& source, uint32_t) {
  const QImage whole = DibToQImage(pic);
  if (whole.isNull()) return BlitResult::NoBitmap;
  const QRect top(source.x, pic.Height() - source.y - source.h, source.w, source.h);
  painter_.drawImage(QRect(dest.x, dest.y, dest.w, dest.h), whole, top);
  return BlitResult::Ok;
}

}  // namespace marlevo::ui
