// The main window's status bar: an empty first panel of 250 pixels and a
// second panel of 50 pixels that shows the progress of a long operation as
// a navy bar. Long operations run in the window's thread, so a growing bar
// is painted at once, and only over the strip it gained; a falling value
// repaints the whole bar so the shorter one replaces the longer.
#pragma once

#include <QRect>
#include <chrono>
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

// The window's progress sink. A build reports for every line of every page
// and every block of every copy; the window takes at most one of those per
// kInterval (by a steady clock): then the latest percentage goes to `report`
// (the bar, or the window's message handler) and `pump` lets the window
// repaint and run its timers (user input waits). Between two such moments a
// report only stores its value, so the build runs at the command line's pace.
class WindowProgress : public ProgressSink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kInterval{50};

  // `pump` defaults to a few milliseconds of the window's events, `clock`
  // to the steady clock; tests pass their own.
  explicit WindowProgress(std::function<void(int)> report, std::function<void()> pump = {}, Clock clock = {});
  void SetProStatus(int percent) override;
  void Pump() override;
  // Hands on a value reported since the last hand-on, at once: the window
  // calls it when the operation is over, so its last value is not lost.
  void Flush();

 private:
  // Hands on the latest value and pumps, when kInterval has passed.
  void Tick();

  std::function<void(int)> report_;
  std::function<void()> pump_;
  Clock clock_;
  int latest_ = -1;  // no value reported since the last hand-on
  bool started_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace marlevo::ui
