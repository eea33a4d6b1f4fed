// links: marlevo_app_ui
// The status bar's progress panel during a long operation: a sweep from 0
// to 100 drawn as growing strips, against the same sweep with a full
// repaint of the status bar for every value. Runs on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "app/ui/ProgressStatusBar.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "progress_bar_bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(argc, argv);
  return &app;
}

marlevo::ui::TProgressStatusBar& Bar() {
  App();
  static marlevo::ui::TProgressStatusBar bar;
  static bool shown = false;
  if (!shown) {
    bar.resize(700, 22);
    bar.show();
    for (int i = 0; i < 20 && bar.PanelRect().isEmpty(); ++i) QCoreApplication::processEvents();
    shown = true;
  }
  return bar;
}

void BM_GrowingSweep(benchmark::State& state) {
  auto& bar = Bar();
  const int before = bar.PaintCount();
  for (auto _ : state) {
    for (int p = 0; p <= 100; ++p) bar.SetProStatus(p);
    bar.SetProStatus(0);
  }
  state.counters["paints/sweep"] = benchmark::Counter(bar.PaintCount() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GrowingSweep);

void BM_FullRepaintSweep(benchmark::State& state) {
  auto& bar = Bar();
  for (auto _ : state) {
    for (int p = 0; p <= 100; ++p) {
      bar.SetProStatus(p);
      bar.repaint();
    }
    bar.SetProStatus(0);
  }
}
BENCHMARK(BM_FullRepaintSweep);

}  // namespace

BENCHMARK_MAIN();
