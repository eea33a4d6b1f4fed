#include "app/ui/ProgressStatusBar.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace marlevo::ui {

namespace {
const QColor kNavy(0x00, 0x00, 0x80);
}

TProgressStatusBar::TProgressStatusBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QSize TProgressStatusBar::sizeHint() const {
  return QSize(kFirstPanelWidth + kProgressPanelWidth + 8, std::max(19, fontMetrics().height() + 6));
}

QRect TProgressStatusBar::ProgressPanelGeometry() const {
  // Inside the sunken frame of the second panel.
  return QRect(kFirstPanelWidth + 3, 3, kProgressPanelWidth - 2, height() - 6);
}

int TProgressStatusBar::BarWidth() const {
  if (panelRect_.isEmpty()) return 0;
  const int w = panelRect_.width() * progress_ / 100;
  return std::clamp(w, 0, panelRect_.width());
}

void TProgressStatusBar::SetProStatus(int percent) {
  if (percent < progress_) {
    progress_ = percent;
    repaint();
  } else {
    progress_ = percent;
    SBarPaintMore();
  }
}

void TProgressStatusBar::SBarPaintMore() {
  if (panelRect_.isEmpty() || !isVisible()) return;
  const int w = BarWidth();
  if (w <= drawnWidth_) return;  // nothing new to show
  // Paint now, only the strip the bar gained.
  repaint(QRect(panelRect_.left() + drawnWidth_, panelRect_.top(), w - drawnWidth_, panelRect_.height()));
}

void TProgressStatusBar::StatusBar1DrawPanel(QPainter& painter, const QRect& rect) {
  panelRect_ = rect;
  const int w = BarWidth();
  if (w > 0) painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), kNavy);
  drawnWidth_ = w;
}

void TProgressStatusBar::paintEvent(QPaintEvent* event) {
  ++paints_;
  lastPaint_ = event->rect();
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  // Two sunken panels, as a status bar shows them.
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.state |= QStyle::State_Sunken;
  frame.lineWidth = 1;
  frame.frameShape = QFrame::Panel;
  frame.rect = QRect(1, 1, kFirstPanelWidth, height() - 2);
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
  frame.rect = QRect(kFirstPanelWidth + 2, 1, kProgressPanelWidth, height() - 2);
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
  // The size grip's place stays plain.
  StatusBar1DrawPanel(painter, ProgressPanelGeometry());
}

WindowProgress::WindowProgress(std::function<void(int)> report, std::function<void()> pump, Clock clock)
    : report_(std::move(report)), pump_(std::move(pump)), clock_(std::move(clock)) {
  if (!pump_) pump_ = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5); };
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

void WindowProgress::SetProStatus(int percent) {
  latest_ = percent;
  Tick();
}

void WindowProgress::Pump() { Tick(); }

void WindowProgress::Flush() {
  if (latest_ >= 0 && report_) report_(latest_);
  latest_ = -1;
}

void WindowProgress::Tick() {
  const auto now = clock_();
  if (started_ && now - last_ < kInterval) return;
  started_ = true;
  last_ = now;
  Flush();
  pump_();
}

}  // namespace marlevo::ui
