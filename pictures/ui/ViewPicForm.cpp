/*
 * Shows one picture at a chosen zoom and lets the mouse drag it inside a scroll area. The paint
 * box passes its paint and mouse events to the form, which holds the picture, the zoom and the
 * drag state. The box's size follows from picture and zoom, so a new picture and a new zoom both
 * go through ZoomEdChange, which repeats FitPaintBox until nothing changes. Painting checks the
 * size once more before it draws.
 */
#include "pictures/ui/ViewPicForm.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "pictures/DrawPicture.h"
#include "pictures/PictureMath.h"
#include "pictures/ui/PrintForm.h"
#include "pictures/ui/QtDrawSurface.h"
#include "platform/ui/QtServices.h"

namespace marlevo::ui {

// The picture box: paints through the viewer and reports the mouse to it.
class PicturePaintBox : public QWidget {
 public:
  // Made without a parent; the scroll area takes ownership in setWidget. As that area belongs to
  // the form, form_ outlives the box.
  explicit PicturePaintBox(TViewPicForm* form) : QWidget(nullptr), form_(form) {
    setObjectName("PaintBox1");
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    form_->PaintBox1Paint(painter);
  }
  void mousePressEvent(QMouseEvent* e) override { form_->PaintBox1MouseDown(e->pos().x(), e->pos().y()); }
  void mouseMoveEvent(QMouseEvent* e) override { form_->PaintBox1MouseMove(e->pos().x(), e->pos().y()); }
  void mouseReleaseEvent(QMouseEvent*) override { form_->PaintBox1MouseUp(); }

 private:
  TViewPicForm* form_;
};

TViewPicForm::TViewPicForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ViewPicForm");
  setWindowTitle(tr("View picture..."));
  resize(532, 420);
  setSizeGripEnabled(true);

  auto* bar = new QHBoxLayout;
  auto* back = new QPushButton(tr("Back.."), this);
  back->setObjectName("BackBtn");
  auto* print = new QPushButton(tr("&Print"), this);
  print->setObjectName("PrintBtn");
  OpenBtn = new QPushButton(tr("Open..."), this);
  OpenBtn->setObjectName("OpenBtn");
  auto* zoomLabel = new QLabel(tr("Zoom:"), this);
  ZoomEd = new QSpinBox(this);
  ZoomEd->setObjectName("ZoomEd");
  // Set before the value, because a spin box's default maximum of 99 would cut the 100 below.
  ZoomEd->setRange(5, 9000);
  ZoomEd->setSingleStep(10);
  ZoomEd->setValue(100);
  ZoomEd->setSuffix(" %");
  zoomLabel->setBuddy(ZoomEd);
  bar->addWidget(back);
  bar->addWidget(print);
  bar->addWidget(OpenBtn);
  bar->addSpacing(12);
  bar->addWidget(zoomLabel);
  bar->addWidget(ZoomEd);
  bar->addStretch(1);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  // The scroll area must leave the box's size alone, since FitPaintBox alone decides it and would
  // otherwise work against the area's own resizing.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PaintBox1 = new PicturePaintBox(this);
  PaintBox1->resize(0, 0);
  ScrollBox1->setWidget(PaintBox1);

  auto* status = new QStatusBar(this);
  // The dialog already has a size grip, so the status bar's is switched off.
  status->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addLayout(bar);
  layout->addWidget(ScrollBox1, 1);
  layout->addWidget(status);

  connect(back, &QPushButton::clicked, this, &QDialog::accept);
  connect(print, &QPushButton::clicked, this, &TViewPicForm::PrintBtnClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TViewPicForm::OpenBtnClick);
  connect(ZoomEd, &QSpinBox::valueChanged, this, &TViewPicForm::ZoomEdChange);
}

QWidget* TViewPicForm::paintBox() const { return PaintBox1; }

// The form is reused, so a drag left over from the last showing is dropped. The picture has to be
// stored before ZoomEdChange, which computes the box's size from it.
void TViewPicForm::SetPicture(const ImageRecord& picture, const std::string& fileNameUtf8) {
  ViewerPicture = picture;
  ViewerFileName = fileNameUtf8;
  Dragging = false;
  OpenBtn->setEnabled(!ViewerFileName.empty());
  ZoomEdChange();
}

int TViewPicForm::ShowPicture(const ImageRecord& picture, const std::string& fileNameUtf8) {
  SetPicture(picture, fileNameUtf8);
  return exec();
}

// Changes one side at a time, width first. For a zoomed size of 300 by 150 and an empty box, the
// first call gives 300 by 0, the second 300 by 150, and the third returns false.
bool TViewPicForm::FitPaintBox() {
  const BoxSize size = ZoomedSize(ViewerPicture.Width(), ViewerPicture.Height(), ZoomEd->value());
  if (PaintBox1->width() != size.w) {
    PaintBox1->resize(size.w, PaintBox1->height());
    return true;
  }
  if (PaintBox1->height() != size.h) {
    PaintBox1->resize(size.w, size.h);
    return true;
  }
  return false;
}

void TViewPicForm::ZoomEdChange() {
  // Each resize paints the box again; a box without area gets no paint, so
  // the steps run here until the box has its size, then it is painted.
  OpenBtn->setEnabled(!ViewerFileName.empty());
  while (FitPaintBox()) {
  }
  // Needed when the size did not change, as with a new picture of equal size: no resize then
  // causes a paint.
  PaintBox1->update();
}

// May resize the box in the middle of a paint event; it then draws nothing and leaves the picture
// to the paint that follows.
bool TViewPicForm::PaintBox1Paint(QPainter& painter) {
  OpenBtn->setEnabled(!ViewerFileName.empty());
  if (FitPaintBox()) return false;  // the resize paints the box again
  const BoxSize size{PaintBox1->width(), PaintBox1->height()};
  QtDrawSurface surface(painter);
  QtPrompter prompter(this);
  DrawPicture(surface, 0, 0, size.w, size.h, ViewerPicture, 0, 0, ViewerPicture.Width(), ViewerPicture.Height(),
              true, SRCCOPY, &prompter);
  return true;
}

// The point is in the box's own coordinates, so it names a spot on the zoomed picture rather than
// on the window.
void TViewPicForm::PaintBox1MouseDown(int x, int y) {
  Dragging = true;
  DragStartX = x;
  DragStartY = y;
}

void TViewPicForm::PaintBox1MouseMove(int x, int y) {
  if (!Dragging) return;
  QScrollBar* h = ScrollBox1->horizontalScrollBar();
  QScrollBar* v = ScrollBox1->verticalScrollBar();
  // The scroll range is the size of the picture box; the scroll bars also
  // keep their positions within what they can show.
  const int hRange = PaintBox1->width();
  const int vRange = PaintBox1->height();
  // The start point stays fixed during the drag. Scrolling moves the box under the mouse, so once
  // the picture has followed, the cursor is over the grabbed spot again and the remaining distance
  // is zero. Advancing the start point as well would count the movement twice.
  h->setValue(DraggedScrollPosition(h->value(), DragStartX, x, hRange));
  v->setValue(DraggedScrollPosition(v->value(), DragStartY, y, vRange));
}

void TViewPicForm::PaintBox1MouseUp() { Dragging = false; }

// The result is not needed here, because the called function reports a failed print through the
// prompter itself.
void TViewPicForm::PrintBtnClick() {
  QtPrompter prompter(this);
  PrintPictureWithDialog(this, ViewerPicture, prompter);
}

void TViewPicForm::OpenBtnClick() {
  // The button is disabled without a file name, but this is a public slot that can also be called
  // directly.
  if (ViewerFileName.empty()) return;
  QtShellOpener opener;
  if (const Status opened = opener.Open(ViewerFileName); !opened.ok()) {
    QtPrompter prompter(this);
    prompter.Show(opened.message(), windowTitle().toStdString(), MessageIcon::Error);  // names file and reason
  }
}

}  // namespace marlevo::ui
