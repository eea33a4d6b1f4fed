// The window "View picture...": one picture at a chosen zoom, dragged with
// the mouse, printed, or opened in the desktop's program for it. Made once
// and reused; it keeps its zoom between showings and never frees the
// picture it shows (copies share the caller's pixels).
#pragma once

#include <QDialog>
#include <string>

#include "imagelib/ImageRecord.h"

class QPushButton;
class QScrollArea;
class QSpinBox;

namespace marlevo::ui {

class PicturePaintBox;

class TViewPicForm : public QDialog {
  Q_OBJECT
 public:
  explicit TViewPicForm(QWidget* parent = nullptr);

  // What the next showing shows; an empty file name disables "Open...".
  void SetPicture(const ImageRecord& picture, const std::string& fileNameUtf8);
  // Shows the picture modally.
  int ShowPicture(const ImageRecord& picture, const std::string& fileNameUtf8);

  ImageRecord ViewerPicture;
  std::string ViewerFileName;
  bool Dragging = false;
  int DragStartX = 0, DragStartY = 0;

  QSpinBox* zoomEdit() const { return ZoomEd; }
  QScrollArea* scrollBox() const { return ScrollBox1; }
  QWidget* paintBox() const;
  QPushButton* openButton() const { return OpenBtn; }

  // The painting steps; true when the box had the right size and the picture was drawn.
  bool PaintBox1Paint(QPainter& painter);
  void PaintBox1MouseDown(int x, int y);
  void PaintBox1MouseMove(int x, int y);
  void PaintBox1MouseUp();

 public slots:
  void PrintBtnClick();
  void OpenBtnClick();
  void ZoomEdChange();

 private:
  // One resize step toward the zoomed size; true when the box changed.
  bool FitPaintBox();

  QSpinBox* ZoomEd;
  QScrollArea* ScrollBox1;
  PicturePaintBox* PaintBox1;
  QPushButton* OpenBtn;
};

}  // namespace marlevo::ui
