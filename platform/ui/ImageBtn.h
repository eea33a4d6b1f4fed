// TImageBtn: a picture that behaves as a button. While the mouse button is
// held on it, it shows its second picture (Picture2); dragging the pointer
// out shows the normal picture again, coming back shows the pressed one.
// A click is reported only for a release inside, after the normal picture
// is back.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace marlevo::ui {

class TImageBtn : public QWidget {
  Q_OBJECT

 public:
  explicit TImageBtn(QWidget* parent = nullptr);

  // The normal picture; with AutoSize the button takes its size.
  void setPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  // The picture shown while the button is held down (stored as a copy).
  void setPicture2(const QPixmap& picture) { picture2_ = picture.copy(); }
  const QPixmap& Picture2() const { return picture2_; }
  void setAutoSize(bool on);
  bool AutoSize() const { return autoSize_; }

  // Whether the pressed picture is the one shown now.
  bool PressedShown() const { return pressedShown_; }

  QSize sizeHint() const override;

 signals:
  void OnClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowPressed();
  void ShowNormal();

  QPixmap picture_;
  QPixmap picture2_;
  QPixmap saved_;
  bool pressedShown_ = false;
  bool mouseHeld_ = false;
  bool autoSize_ = true;
};

}  // namespace marlevo::ui
