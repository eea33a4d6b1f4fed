/*
 * Shows the picture viewer and checks its zoom, its Open button and scrolling by dragging. Events
 * are processed after showing or zooming, so that the layout has settled before sizes and scroll
 * ranges are read. The drag starts with simulated mouse events; PaintBox1MouseMove is then called
 * directly for positions far outside the box.
 */
#include "pictures/ui/ViewPicForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "tests/pictures/ui/qtapp_support.h"

namespace marlevo::ui {
namespace {

ImageRecord Picture(int w, int h) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  // Only every seventh row is coloured, which is enough here because the tests compare sizes and
  // positions, not pixels.
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; ++x) setpixel(pic, x, y, 0x00FF0000);
  return pic;
}

TEST(TViewPicForm, ZoomSizesThePaintBoxAndIsKeptBetweenShowings) {
  testing::App();
  TViewPicForm form;
  EXPECT_EQ(form.zoomEdit()->minimum(), 5);
  EXPECT_EQ(form.zoomEdit()->maximum(), 9000);
  EXPECT_EQ(form.zoomEdit()->singleStep(), 10);
  EXPECT_EQ(form.zoomEdit()->value(), 100);

  ImageRecord pic = Picture(1000, 800);
  form.SetPicture(pic, "");
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.paintBox()->size(), QSize(1000, 800));

  form.zoomEdit()->setValue(5);
  QApplication::processEvents();
  // 1000 * 5 / 100 = 50 and 800 * 5 / 100 = 40.
  EXPECT_EQ(form.paintBox()->size(), QSize(50, 40));
  EXPECT_FALSE(form.openButton()->isEnabled()) << "no file: Open... stays disabled";

  form.hide();
  ImageRecord other = Picture(200, 100);
  form.SetPicture(other, "/tmp/some.jpg");
  form.show();
  QApplication::processEvents();
  // Neither hiding the form nor a new picture resets the zoom, so 200 by 100 is shown as 10 by 5.
  EXPECT_EQ(form.zoomEdit()->value(), 5);
  EXPECT_EQ(form.paintBox()->size(), QSize(10, 5));
  EXPECT_TRUE(form.openButton()->isEnabled());
  // The viewer holds a copy that shares the caller's pixels.
  EXPECT_EQ(form.ViewerPicture.dib, other.dib);
}

TEST(TViewPicForm, DraggingScrollsAndIsClampedAtBothEnds) {
  testing::App();
  TViewPicForm form;
  form.resize(532, 420);
  ImageRecord pic = Picture(3000, 2000);
  form.SetPicture(pic, "");
  form.show();
  QApplication::processEvents();
  QScrollBar* h = form.scrollBox()->horizontalScrollBar();
  QScrollBar* v = form.scrollBox()->verticalScrollBar();
  // The drag checks need a picture larger than the window; without a scroll range they would prove
  // nothing.
  ASSERT_GT(h->maximum(), 0);

  QWidget* box = form.paintBox();
  // Any mouse button starts a drag.
  QTest::mousePress(box, Qt::RightButton, {}, QPoint(300, 200));
  EXPECT_TRUE(form.Dragging);
  QTest::mouseMove(box, QPoint(250, 180));
  // The pointer went from 300 to 250 and from 200 to 180, so the view scrolls 50 right and 20
  // down.
  EXPECT_EQ(h->value(), 50);
  EXPECT_EQ(v->value(), 20);
  // Far beyond the start: stops at 0.
  form.PaintBox1MouseMove(100000, 100000);
  EXPECT_EQ(h->value(), 0);
  EXPECT_EQ(v->value(), 0);
  // Far beyond the end: stops at the end of the range.
  form.PaintBox1MouseMove(-100000, -100000);
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_EQ(v->value(), v->maximum());
  QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(0, 0));
  EXPECT_FALSE(form.Dragging);
  const int before = h->value();
  form.PaintBox1MouseMove(0, 0);  // no button down: nothing moves
  EXPECT_EQ(h->value(), before);
}

}  // namespace
}  // namespace marlevo::ui
