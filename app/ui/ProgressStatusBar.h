// The main window's status bar: an empty first panel of 250 pixels and a
// second panel of 50 pixels that shows the progress of a long operation as
// a navy bar. Long operations run in the window's thread, so a growing bar
// is painted at once, and only over the strip it gained; a falling value
// repaints the whole bar so the shorter one replaces the longer.
#pragma once

#include <QRect>
#include <functional>
#include <QWidget>

#include "platform/ProgressSink.h"

namespace marlevo::ui {

class TProgressStatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFirstPanelWidth = 250;
  static constexpr int kProgressPanelWidth = 50;

  explicit TProgressStatusBar(QWidget* parent = nullptr);

  // Sets the percentage and updates the bar.
  void SetProStatus(int percent);
  // Draws the bar for the current value into the stored panel rectangle, now.
  void SBarPaintMore();
  int Progress() const { return progress_; }
  // The progress panel's rectangle as last drawn; empty until it was drawn once.
  QRect PanelRect() const { return panelRect_; }
  // The width of the navy bar for the current value in the stored rectangle.
  int BarWidth() const;

  // What the last paint covered, and how many paints there were (for tests
  // that check a growing bar does not repaint the whole status bar).
  QRect LastPaintRect() const { return lastPaint_; }
  int PaintCount() const { return paints_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Draws the second panel and stores its rectangle.
  void StatusBar1DrawPanel(class QPainter& painter, const QRect& rect);
  QRect ProgressPanelGeometry() const;

  int progress_ = 0;
  QRect panelRect_;
  int drawnWidth_ = 0;
  QRect lastPaint_;
  int paints_ = 0;
};

// The window's progress sink: percentages go to `report` (the bar, or the
// window's message handler), and Pump lets the window repaint (user input
// waits) for at most a few milliseconds.
class WindowProgress : public ProgressSink {
 public:
  explicit WindowProgress(std::function<void(int)> report) : report_(std::move(report)) {}
  void SetProStatus(int percent) override;
  void Pump() override;

 private:
  std::function<void(int)> report_;
};

}  // namespace marlevo::ui
