// Draws the window's pictures: tab, tree, toolbar and button glyphs, the
// image buttons with their pressed pictures, the side-panel pictures, the
// about picture and the program icon. Run it to refresh the PNG files in
// this folder (ninja marlevo_make_artwork && ./marlevo_make_artwork DIR).
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace {

// Paints the picture set with QPainter and saves it as PNG files in the folder main stores in
// gOut. Glyph and Picture prepare a transparent image, run the drawing callback they are given and
// save the result, so a callback deals with shapes alone. The helpers from Page to Clipboard draw
// single symbols on a 16-unit grid, and SidePictures enlarges some of them instead of drawing them
// again. The symbols set pen and brush before they paint, since the painter keeps whatever the
// previous shape left behind.
const QColor kNavy(0x1F, 0x3A, 0x68);
const QColor kBlue(0x3A, 0x6E, 0xB5);
const QColor kOrange(0xE8, 0x89, 0x2B);
const QColor kGreen(0x4C, 0x9A, 0x5B);
const QColor kRed(0xC8, 0x32, 0x32);
const QColor kPaper(0xFB, 0xF8, 0xF0);
const QColor kGold(0xF2, 0xC1, 0x4E);
const QColor kMaroon(0x80, 0x00, 0x00);

// The output folder. main must set it before the first picture is saved; the savers add the slash
// and the file name themselves.
QString gOut;

using Draw = std::function<void(QPainter&)>;

// A glyph drawn on a 16-unit grid, written at 16 and 32 pixels.
void Glyph(const QString& name, const Draw& draw) {
  for (int scale : {1, 2}) {
    QImage img(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn over it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    p.end();
    img.save(gOut + "/" + name + (scale == 2 ? "@2x" : "") + ".png");
  }
}

// Unlike Glyph, this works in plain pixels and writes one file, so the callback's coordinates must
// fit w by h.
void Picture(const QString& name, int w, int h, const Draw& draw) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  draw(p);
  p.end();
  img.save(gOut + "/" + name + ".png");
}

// The width is in the painter's current units and grows with its scale: 1.0 is one pixel in a
// 16-pixel glyph and two in its @2x picture.
QPen Outline(const QColor& c, double w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet with its top right corner cut off by 3 units. Text lines start 4 units below the top and
// repeat every 2.5 while they stay more than 1.5 above the bottom; for a top of 1.5 and a bottom
// of 14.5 they fall at 5.5, 8 and 10.5. A fully transparent line colour leaves the sheet blank.
void Page(QPainter& p, const QRectF& r, const QColor& lines) {
  p.setPen(Outline(kNavy));
  p.setBrush(kPaper);
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.drawPath(path);
  p.setPen(Outline(lines, 1.0));
  for (double y = r.top() + 4; y < r.bottom() - 1.5; y += 2.5) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Book(QPainter& p, bool open) {
  if (!open) {
    p.setPen(Outline(kNavy));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3.5, 2.5, 10, 12), 1, 1);
    // The paper strip goes over the lower part of the cover and reads as the edge of the pages.
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 12, 8, 2));
    p.setPen(Outline(kGold, 1.2));
    p.drawLine(QPointF(6, 5.5), QPointF(11, 5.5));
  } else {
    p.setPen(Outline(kNavy));
    p.setBrush(kPaper);
    // The halves mirror each other about the spine at x = 8, so 1.5 on the left answers to 14.5 on
    // the right. A change to one curve has to be mirrored in the other.
    QPainterPath l, r;
    l.moveTo(8, 4.5); l.cubicTo(6, 3, 3, 3, 1.5, 4); l.lineTo(1.5, 13); l.cubicTo(3, 12, 6, 12, 8, 13.5); l.closeSubpath();
    r.moveTo(8, 4.5); r.cubicTo(10, 3, 13, 3, 14.5, 4); r.lineTo(14.5, 13); r.cubicTo(13, 12, 10, 12, 8, 13.5); r.closeSubpath();
    p.drawPath(l);
    p.drawPath(r);
    p.setPen(Outline(kBlue, 0.8));
    for (double y : {6.5, 8.5, 10.5}) {
      p.drawLine(QPointF(3, y), QPointF(6.5, y));
      p.drawLine(QPointF(9.5, y), QPointF(13, y));
    }
  }
}

void CrossOut(QPainter& p) {
  p.setPen(Outline(kRed, 1.8));
  p.drawLine(QPointF(3, 3), QPointF(13, 13));
  p.drawLine(QPointF(13, 3), QPointF(3, 13));
}

void Folder(QPainter& p) {
  p.setPen(Outline(kNavy));
  p.setBrush(kGold);
  QPainterPath path;
  path.moveTo(1.5, 4); path.lineTo(6, 4); path.lineTo(7.5, 5.5); path.lineTo(14.5, 5.5);
  path.lineTo(14.5, 13.5); path.lineTo(1.5, 13.5); path.closeSubpath();
  p.drawPath(path);
  // The front flap is painted over the back, and both end at 13.5, so their lower outlines
  // coincide.
  p.setBrush(kOrange);
  p.drawRect(QRectF(1.5, 7.5, 13, 6));
}

void Disk(QPainter& p) {
  p.setPen(Outline(kNavy));
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(QColor(0xDD, 0xE4, 0xEE));
  p.drawRect(QRectF(4, 9, 8, 5.5));
}

void Globe(QPainter& p, const QRectF& r) {
  p.setPen(Outline(kNavy));
  // The light centre sits a fifth of the size up and left of the middle, which makes the disc look
  // round. Past the gradient's radius the last colour simply continues.
  QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
  g.setColorAt(0, QColor(0x8F, 0xC3, 0xF0));
  g.setColorAt(1, kBlue);
  p.setBrush(g);
  p.drawEllipse(r);
  p.setBrush(Qt::NoBrush);
  // The grid lines take their width from the globe, about 0.8 for one 13 units wide and 7.75 for
  // one of 124, while the navy rim stays one unit wide.
  p.setPen(Outline(QColor(255, 255, 255, 200), r.width() / 16));
  p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
  p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
  p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

// The pencil is drawn lying along the x axis with its point at the origin, then moved to `tip` and
// turned by -45 degrees, so the shaft rises to the right. `len` includes the 2.5 units of the
// cone: a length of 14 leaves a shaft of 11.5. Saving and restoring the painter keeps the turn
// from affecting what the caller draws next.
void Pencil(QPainter& p, const QPointF& tip, double len) {
  p.save();
  p.translate(tip);
  p.rotate(-45);
  p.setPen(Outline(kNavy, 0.8));
  p.setBrush(kOrange);
  p.drawRect(QRectF(2.5, -1.5, len - 2.5, 3));
  p.setBrush(kPaper);
  QPolygonF cone({QPointF(0, 0), QPointF(2.5, -1.5), QPointF(2.5, 1.5)});
  p.drawPolygon(cone);
  p.restore();
}

// The symbols shared by the tab icons and the side pictures, on the
// 16-unit grid; `pen` is the outline width in grid units.
void Parcel(QPainter& p, double pen) {
  p.setPen(Outline(kNavy, pen));
  p.setBrush(QColor(0xD9, 0xA4, 0x62));
  p.drawRect(QRectF(2.5, 5.5, 11, 8.5));
  p.setBrush(QColor(0xE9, 0xBE, 0x84));
  p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(5, 2), QPointF(11, 2), QPointF(13.5, 5.5)}));
  // The tape is 1.6 times as wide as the outline, so it keeps its proportion when a side picture
  // asks for a thinner pen.
  p.setPen(Outline(kNavy, pen * 1.6));
  p.drawLine(QPointF(8, 2), QPointF(8, 14));
}

void PaintersPalette(QPainter& p, double pen) {
  p.setPen(Outline(kNavy, pen));
  p.setBrush(kPaper);
  QPainterPath path;
  path.addEllipse(QRectF(1.5, 2.5, 13, 11));
  QPainterPath hole;
  hole.addEllipse(QRectF(9.5, 9, 2.5, 2.5));
  // The thumb hole is cut out of the shape and not painted over, so the background shows through
  // it and the outline follows its edge.
  p.drawPath(path.subtracted(hole));
  p.setPen(Qt::NoPen);
  const QColor dots[] = {kRed, kGold, kGreen, kBlue};
  const QPointF at[] = {{4.5, 7}, {7, 4.8}, {10.5, 5.2}, {5, 10.5}};
  // Colours and positions are paired by index; both arrays must keep as many entries as the loop
  // counts.
  for (int i = 0; i < 4; ++i) {
    p.setBrush(dots[i]);
    p.drawEllipse(at[i], 1.4, 1.4);
  }
}

void Star(QPainter& p, double pen, const QColor& fill) {
  p.setPen(Outline(kNavy, pen));
  p.setBrush(fill);
  QPolygonF star;
  // Ten corners, 36 degrees apart, alternate between radius 6.8 and 3. The first angle is -90
  // degrees, which points up because y grows downwards, so the top corner lands at (8, 1.7). The
  // lower points reach only to about y = 14, which is why the centre is at 8.5 and not 8.
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? 3 : 6.8;
    star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
  }
  p.drawPolygon(star);
}

void Clipboard(QPainter& p, double pen) {
  p.setPen(Outline(kNavy, pen));
  p.setBrush(QColor(0xB9, 0x86, 0x4B));
  p.drawRoundedRect(QRectF(2.5, 2, 11, 13), 1, 1);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 4, 8, 9.5));
  p.setPen(Outline(kBlue, pen));
  for (double y = 6; y < 13; y += 2) p.drawLine(QPointF(5, y), QPointF(11, y));
  // The metal clip comes last because it overlaps both the board and the sheet.
  p.setPen(Outline(kNavy, pen));
  p.setBrush(QColor(0xC8, 0xC8, 0xC8));
  p.drawRect(QRectF(6, 1, 4, 2.5));
}

void TabIcons() {
  Glyph("tab0", [](QPainter& p) { Parcel(p, 1); });
  Glyph("tab1", [](QPainter& p) { PaintersPalette(p, 1); });
  Glyph("tab2", [](QPainter& p) {  // create shop: a shop front
    p.setPen(Outline(kNavy));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 6.5, 11, 7.5));
    p.setBrush(kOrange);
    p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(3, 2.5), QPointF(13, 2.5), QPointF(14.5, 6.5)}));
    p.setBrush(kBlue);
    p.drawRect(QRectF(4.5, 9, 3, 5));
    p.setBrush(QColor(0xBF, 0xDB, 0xF5));
    p.drawRect(QRectF(9, 8.5, 3, 3));
  });
  Glyph("tab3", [](QPainter& p) {  // welcome: a house
    p.setPen(Outline(kNavy));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 7.5, 9, 6.5));
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(8, 2), QPointF(14.5, 8)}));
    p.setBrush(kOrange);
    p.drawRect(QRectF(6.5, 10, 3, 4));
  });
  Glyph("tab4", [](QPainter& p) {  // contact: an envelope
    p.setPen(Outline(kNavy));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
  });
  Glyph("tab5", [](QPainter& p) { Star(p, 1, kGold); });
  Glyph("tab6", [](QPainter& p) { Clipboard(p, 1); });
  Glyph("tab7", [](QPainter& p) {  // trading conditions: a paragraph on a page
    // The lines are given zero alpha so that only the blank sheet remains under the paragraph
    // sign.
    Page(p, QRectF(3, 1.5, 10, 13), QColor(0, 0, 0, 0));
    QFont f("DejaVu Serif");
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kMaroon);
    p.drawText(QRectF(3, 2, 10, 12.5), Qt::AlignCenter, QString(QChar(0x00A7)));
  });
  Glyph("tab8", [](QPainter& p) {  // shipping: a lorry
    p.setPen(Outline(kNavy));
    p.setBrush(kOrange);
    p.drawRect(QRectF(1, 4.5, 9, 6.5));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(10, 6.5), QPointF(13, 6.5), QPointF(15, 9), QPointF(15, 11), QPointF(10, 11)}));
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawEllipse(QPointF(4, 12), 1.7, 1.7);
    p.drawEllipse(QPointF(12, 12), 1.7, 1.7);
  });
  Glyph("tab9", [](QPainter& p) {  // payment: coins
    p.setPen(Outline(QColor(0x8A, 0x64, 0x10)));
    p.setBrush(kGold);
    p.drawEllipse(QRectF(1.5, 6, 8.5, 8.5));
    // The second coin covers part of the first, and the stroke at x = 10.25 runs through its
    // centre.
    p.drawEllipse(QRectF(6, 1.5, 8.5, 8.5));
    p.setPen(Outline(QColor(0x8A, 0x64, 0x10), 1.2));
    p.drawLine(QPointF(10.25, 3.8), QPointF(10.25, 7.8));
  });
}

// The pictures build on each other: tree3 is tree1 with an orange frame half a unit inside the
// sheet, tree4 is tree1 crossed out, and tree5 has both, with the cross on top of the frame.
void TreeIcons() {
  Glyph("tree0", [](QPainter& p) { Book(p, false); });
  Glyph("tree1", [](QPainter& p) { Page(p, QRectF(3, 1.5, 10, 13), kBlue); });
  Glyph("tree2", [](QPainter& p) { Book(p, true); });
  Glyph("tree3", [](QPainter& p) {
    Page(p, QRectF(3, 1.5, 10, 13), kBlue);
    p.setPen(Outline(kOrange, 1.5));
    p.drawRect(QRectF(3.5, 2, 9, 12));
  });
  Glyph("tree4", [](QPainter& p) { Page(p, QRectF(3, 1.5, 10, 13), kBlue); CrossOut(p); });
  Glyph("tree5", [](QPainter& p) {
    Page(p, QRectF(3, 1.5, 10, 13), kBlue);
    p.setPen(Outline(kOrange, 1.5));
    p.drawRect(QRectF(3.5, 2, 9, 12));
    CrossOut(p);
  });
}

void ButtonGlyphs() {
  Glyph("tb_new", [](QPainter& p) {
    Page(p, QRectF(2.5, 1.5, 10, 13), kBlue);
    p.setPen(Outline(kNavy, 0.8));
    p.setBrush(kGold);
    p.drawEllipse(QPointF(12, 4.5), 3, 3);
  });
  Glyph("tb_open", [](QPainter& p) { Folder(p); });
  Glyph("tb_save", [](QPainter& p) { Disk(p); });
  Glyph("tb_saveas", [](QPainter& p) {
    Disk(p);
    Pencil(p, QPointF(8, 14), 9);
  });
  Glyph("www", [](QPainter& p) { Globe(p, QRectF(1.5, 1.5, 13, 13)); });
  Glyph("btn_add", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Outline(Qt::white, 2.2));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
  });
  Glyph("btn_edit", [](QPainter& p) { Pencil(p, QPointF(2.5, 13.5), 14); });
  Glyph("btn_delete", [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Outline(Qt::white, 2.2));
    p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
    p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
  });
  Glyph("btn_show", [](QPainter& p) {
    // The globe is kept to 10 units so that the handle fits at the lower right. Its rim crosses
    // the diagonal near (10, 10), where the handle starts, and the two together form a magnifying
    // glass.
    Globe(p, QRectF(1.5, 1.5, 10, 10));
    p.setPen(Outline(kNavy, 2));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  });
}

// An image button face: a rounded bar with a glyph and a caption; the
// pressed picture is darker and shifted down by a pixel. The German face
// (NAME_de) carries the German caption.
void ImageButton(const QString& name, int w, int h, const QString& caption, const QString& germanCaption,
                 const QColor& base, const std::function<void(QPainter&, QRectF)>& glyph) {
  // Each call writes four files, one for each language and state; "btn_help" gives btn_help,
  // btn_help_down, btn_help_de and btn_help_down_de, with the language suffix after the state.
  for (const auto& [suffix, text] : {std::pair{QString(), caption}, std::pair{QStringLiteral("_de"), germanCaption}})
    for (bool down : {false, true}) {
    // `text` is copied by name because a structured binding cannot be captured by a lambda in
    // C++17.
    Picture(name + (down ? "_down" : "") + suffix, w, h, [&, text = text](QPainter& p) {
      // The bar is two pixels shorter than the picture, which leaves room for the pressed shift:
      // at height 30 it spans 0.5 to 28.5 when up and 1.5 to 29.5 when down. The half pixels
      // centre the one-pixel outline on whole pixels.
      const QRectF r(0.5, 0.5 + (down ? 1 : 0), w - 1, h - 2);
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, down ? base.darker(130) : base.lighter(135));
      g.setColorAt(1, down ? base.darker(105) : base);
      p.setPen(Outline(base.darker(170)));
      p.setBrush(g);
      p.drawRoundedRect(r, 6, 6);
      // The glyph is a square that follows the height up to 22 pixels: 18 for a button of height
      // 30, 22 for one of 44.
      const double gs = std::min(h - 12.0, 22.0);
      glyph(p, QRectF(r.left() + 7, r.top() + (r.height() - gs) / 2, gs, gs));
      QFont f("DejaVu Sans");
      f.setPixelSize(h >= 36 ? 14 : 12);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      // The caption is centred in the space right of the glyph, not in the whole bar, and starts 3
      // pixels after the glyph's square ends.
      p.drawText(r.adjusted(gs + 10, 0, -4, 0), Qt::AlignCenter, text);
    });
    }
}

void ImageButtons() {
  ImageButton("btn_about", 101, 30, "About", "Info", kBlue, [](QPainter& p, QRectF r) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    QFont f("DejaVu Serif");
    f.setPixelSize(int(r.height() * 0.8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(r, Qt::AlignCenter, "i");
  });
  ImageButton("btn_help", 101, 30, "Help", "Hilfe", kGreen, [](QPainter& p, QRectF r) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    QFont f("DejaVu Sans");
    f.setPixelSize(int(r.height() * 0.8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(kGreen);
    p.drawText(r, Qt::AlignCenter, "?");
  });
  ImageButton("btn_close", 101, 30, "Exit", "Beenden", kRed, [](QPainter& p, QRectF r) {
    p.setPen(Outline(Qt::white, 2.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 120 and running for 300 degrees leaves a gap from 60 to 120 at the top, where the upright
    // stroke goes.
    p.drawArc(r.adjusted(1, 1, -1, -1), 120 * 16, 300 * 16);
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.center().y()));
  });
  ImageButton("btn_create", 150, 44, "Create shop", "Shop erstellen", kOrange, [](QPainter& p, QRectF r) {
    p.setPen(Outline(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath bag;
    bag.addRoundedRect(QRectF(r.left() + 2, r.top() + r.height() * 0.35, r.width() - 4, r.height() * 0.62), 2, 2);
    p.drawPath(bag);
    p.drawArc(QRectF(r.left() + r.width() * 0.28, r.top() + 2, r.width() * 0.44, r.height() * 0.6), 0, 180 * 16);
  });
}

// The side pictures: a soft gradient and a large symbol for each page.
void SidePicture(const QString& name, const QColor& top, const QColor& bottom, const Draw& symbol) {
  Picture(name, 193, 281, [&](QPainter& p) {
    QLinearGradient g(0, 0, 0, 281);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRect(0, 0, 193, 281), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(160, 250), 90, 90);
    p.drawEllipse(QPointF(20, 120), 50, 50);
    // The symbol is drawn around the origin, which is moved here to (96, 185), near the middle of
    // the width and in the lower half of the picture.
    p.save();
    p.translate(96, 185);
    symbol(p);
    p.restore();
  });
}

void SidePictures() {
  // Adapts a 16-unit symbol to a side picture. Points are first shifted so that the grid's centre
  // (8, 8) becomes the origin and then enlarged six times, so (14, 8) ends up 36 pixels right of
  // the centre. A pen of 0.4 therefore comes out 2.4 pixels wide. The glyph is captured by value
  // because the returned callback outlives the parameter.
  auto big = [](const std::function<void(QPainter&)>& glyph) {
    return [glyph](QPainter& p) {
      p.scale(6, 6);
      p.translate(-8, -8);
      glyph(p);
    };
  };
  SidePicture("side_products", QColor(0xFF, 0xE8, 0xC8), QColor(0xE0, 0x9A, 0x50), big([](QPainter& p) { Parcel(p, 0.4); }));
  SidePicture("side_design", QColor(0xE4, 0xF0, 0xFF), QColor(0x7E, 0xA8, 0xDD), big([](QPainter& p) { PaintersPalette(p, 0.4); }));
  SidePicture("side_logo", QColor(0xFF, 0xF6, 0xD0), QColor(0xE3, 0xB0, 0x3A), big([](QPainter& p) { Star(p, 0.4, kGold.lighter(115)); }));
  SidePicture("side_order", QColor(0xE6, 0xF5, 0xE6), QColor(0x7B, 0xB8, 0x84), big([](QPainter& p) { Clipboard(p, 0.4); }));
  // This symbol and the next one skip `big`, so their coordinates are pixels around the moved
  // origin.
  SidePicture("side_conditions", QColor(0xF6, 0xEA, 0xF6), QColor(0xB8, 0x8C, 0xB8), [](QPainter& p) {
    p.setPen(Outline(kNavy, 2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(-50, -70, 100, 130));
    QFont f("DejaVu Serif");
    f.setPixelSize(96);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kMaroon);
    p.drawText(QRectF(-50, -70, 100, 130), Qt::AlignCenter, QString(QChar(0x00A7)));
  });
  SidePicture("side_create", QColor(0xE0, 0xEE, 0xFF), QColor(0x5A, 0x86, 0xC6), [](QPainter& p) {
    Globe(p, QRectF(-62, -62, 124, 124));
    p.setPen(Outline(kNavy, 2));
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(10, 20, 56, 44), 6, 6);
    p.setPen(Outline(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(24, 4, 28, 30), 0, 180 * 16);
  });
}

// All measures are fractions of `r`, so one routine serves both the about picture and the icons.
// The handle's ends lie at 27.5 percent of the height and the body begins at 30; the round caps of
// the thick pen close that gap.
void ShopBag(QPainter& p, const QRectF& r) {
  p.setPen(Outline(kNavy, r.width() / 40));
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, kOrange.lighter(120));
  g.setColorAt(1, kOrange.darker(115));
  p.setBrush(g);
  const QRectF body(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7);
  p.drawRoundedRect(body, r.width() / 12, r.width() / 12);
  p.setBrush(Qt::NoBrush);
  p.setPen(Outline(kNavy, r.width() / 14));
  p.drawArc(QRectF(r.left() + r.width() * 0.27, r.top(), r.width() * 0.46, r.height() * 0.55), 0, 180 * 16);
  QFont f("DejaVu Sans");
  f.setPixelSize(int(r.height() * 0.5));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(body, Qt::AlignCenter, "M");
}

void AboutAndIcon() {
  Picture("about", 306, 322, [](QPainter& p) {
    QLinearGradient g(0, 0, 306, 322);
    g.setColorAt(0, QColor(0xFF, 0xF3, 0xE2));
    g.setColorAt(1, QColor(0xF0, 0xCA, 0xA6));
    p.fillRect(QRect(0, 0, 306, 322), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(240, 70), 110, 110);
    ShopBag(p, QRectF(63, 70, 180, 190));
  });
  // The bag is drawn afresh for each size with a margin of one sixteenth: 1 pixel at 16, 16 pixels
  // at 256. Sizes 32 and 64 are also saved as marlevo.png and its @2x partner.
  for (int size : {16, 32, 48, 64, 128, 256}) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double m = size / 16.0;
    ShopBag(p, QRectF(m, m, size - 2 * m, size - 2 * m));
    p.end();
    img.save(gOut + QString("/marlevo-%1.png").arg(size));
    if (size == 32) img.save(gOut + "/marlevo.png");
    if (size == 64) img.save(gOut + "/marlevo@2x.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before fonts can be used, and several pictures contain text.
  QApplication app(argc, argv);
  gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  // Creates missing parent folders too, and accepts a folder that already exists.
  QDir().mkpath(gOut);
  TabIcons();
  TreeIcons();
  ButtonGlyphs();
  ImageButtons();
  SidePictures();
  AboutAndIcon();
  return 0;
}
