/*
 * Draws a picture that acts as a push button for mouse and keyboard. A left press puts the second
 * picture in place of the painted one and sets the held flag; moves while held swap the two as the
 * pointer crosses the edge. The release restores the normal picture, clears the flag and emits the
 * click if it ended inside.
 */
#include "platform/ui/ImageBtn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace marlevo::ui {

TImageBtn::TImageBtn(QWidget* parent) : QWidget(parent) {
  // Tab reaches the button, but a mouse click does not take the focus from another widget.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover, false);
}

void TImageBtn::setPicture(const QPixmap& picture) {
  picture_ = picture;
  // The size is in device-independent pixels: a 64 by 64 pixmap with a pixel ratio of 2 gives a 32
  // by 32 button.
  if (autoSize_ && !picture_.isNull()) setFixedSize(picture_.deviceIndependentSize().toSize());
  update();
}

void TImageBtn::setAutoSize(bool on) {
  autoSize_ = on;
  if (on && !picture_.isNull()) setFixedSize(picture_.deviceIndependentSize().toSize());
}

QSize TImageBtn::sizeHint() const {
  return picture_.isNull() ? QSize(32, 32) : picture_.deviceIndependentSize().toSize();
}

void TImageBtn::ShowPressed() {
  // Without this check a second call, as from repeated moves inside, would save the pressed
  // picture as the normal one.
  if (pressedShown_) return;
  saved_ = picture_;
  picture_ = picture2_;
  pressedShown_ = true;
  update();
}

void TImageBtn::ShowNormal() {
  if (!pressedShown_) return;
  picture_ = saved_;
  pressedShown_ = false;
  update();
}

void TImageBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.isNull()) p.drawPixmap(rect(), picture_);
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
    // A 1 pixel outline reaches one pixel beyond the rectangle's width and height, so it is shrunk
    // to keep the right and bottom lines visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TImageBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  ShowPressed();
  mouseHeld_ = true;
}

void TImageBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!mouseHeld_) return QWidget::mouseMoveEvent(event);
  const QPoint pos = event->position().toPoint();
  if (pos.x() >= 0 && pos.y() >= 0 && pos.x() < width() && pos.y() < height())
    ShowPressed();
  else
    ShowNormal();
}

void TImageBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouseHeld_) return QWidget::mouseReleaseEvent(event);
  const bool inside = rect().contains(event->position().toPoint());
  ShowNormal();
  mouseHeld_ = false;
  // The normal picture is back before the handler runs (it may open a modal dialog).
  if (inside) emit OnClick();
}

void TImageBtn::keyPressEvent(QKeyEvent* event) {
  // Space and Enter press the focused button, as for any push button.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A key clicks as it goes down, without showing the second picture.
    emit OnClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace marlevo::ui
