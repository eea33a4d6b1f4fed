// links: marlevo_app_ui
// "Create shop" in the main window against `marlevo --create-shop` of the
// same project, side by side in one run. For the window it also measures how
// responsive it stayed: the longest gap between two firings of a 10 ms timer
// while the build ran, how often the status bar was painted, and the
// messages the build showed. For comparison the window also builds once
// per round with a sink that draws and pumps on every step, as the window
// did before its sink took one step per interval.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Usage: window_create_shop_bench PROJECT.shp TEMPLATES MARLEVO_BINARY WORK_DIR [ROUNDS]
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ProgressStatusBar.h"
#include "project/NewShop.h"

namespace {

using namespace marlevo;
using namespace marlevo::ui;
using Clock = std::chrono::steady_clock;

class NoOpener : public ShellOpener {
 public:
  Status Open(const std::string&) override { return Status::Ok(); }
};

// Every report to the bar, every pump to the window's events.
class EveryStepProgress : public ProgressSink {
 public:
  explicit EveryStepProgress(TMainForm*& window) : window_(window) {}
  void SetProStatus(int percent) override { window_->SetProStatus(percent); }
  void Pump() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5); }

 private:
  TMainForm*& window_;
};

bool everyStep = false;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

double CommandLineBuild(const std::string& binary, const std::string& project, const std::string& templates,
                        const std::string& out) {
  std::filesystem::remove_all(out);
  const std::string command = Quoted(binary) + " --create-shop " + Quoted(project) + " --output " + Quoted(out) +
                              " --templates " + Quoted(templates) + " >/dev/null";
  const auto t0 = Clock::now();
  const int rc = std::system(command.c_str());
  const auto t1 = Clock::now();
  if (rc != 0) std::fprintf(stderr, "--create-shop exited with %d\n", rc);
  return Seconds(t0, t1);
}

struct WindowRun {
  double seconds = 0;
  double longestGap = 0;
  double longestGapEnd = 0;  // seconds into the build
  int paints = 0;
  std::vector<QString> messages;
};

WindowRun WindowBuild(TMainForm& w, const std::string& out) {
  std::filesystem::remove_all(out);
  w.findChild<QLineEdit*>("DirectoryEdit1")->setText(QString::fromStdString(out));
  WindowRun run;
  Clock::time_point lastFire = Clock::now();
  QTimer tick;
  Clock::time_point t0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    if (Seconds(lastFire, now) > run.longestGap) {
      run.longestGap = Seconds(lastFire, now);
      run.longestGapEnd = Seconds(t0, now);
    }
    lastFire = now;
    // The build's messages are answered as a user would.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      run.messages.push_back(box->text());
      box->accept();
    }
  });
  tick.start(10);
  const int paintsBefore = w.StatusBar1()->PaintCount();
  t0 = Clock::now();
  lastFire = t0;
  w.CreateShopBtnClick();
  const auto t1 = Clock::now();
  tick.stop();
  run.seconds = Seconds(t0, t1);
  if (Seconds(lastFire, t1) > run.longestGap) {
    run.longestGap = Seconds(lastFire, t1);
    run.longestGapEnd = run.seconds;
  }
  run.paints = w.StatusBar1()->PaintCount() - paintsBefore;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PROJECT.shp TEMPLATES MARLEVO_BINARY WORK_DIR [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string project = argv[1], templates = argv[2], binary = argv[3], work = argv[4];
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  ProgramPaths paths = CurrentProgramPaths(templates);
  MainFormServices services = DefaultMainFormServices();
  services.opener = std::make_shared<NoOpener>();
  TMainForm* window = nullptr;
  auto everyStepSink = std::make_shared<EveryStepProgress>(window);
  services.createShop = [build = services.createShop, everyStepSink](ShopProject& p, const ShopBuildContext& ctx) {
    if (!everyStep) return build(p, ctx);
    ShopBuildContext c = ctx;
    c.progress = everyStepSink.get();
    build(p, c);
  };
  TMainForm w(paths, services);
  window = &w;
  w.resize(900, 700);
  w.show();
  for (int i = 0; i < 20 && w.StatusBar1()->PanelRect().isEmpty(); ++i) QApplication::processEvents();
  if (!w.Commands().OpenFileNamed(project)) {
    std::fprintf(stderr, "could not open %s\n", project.c_str());
    return 1;
  }
  w.Project().AutoShowCheck = false;
  w.PageControl2()->setCurrentIndex(7);
  QApplication::processEvents();

  // A first build of each warms the file cache and the web-picture cache.
  CommandLineBuild(binary, project, templates, work + "/cli");
  WindowBuild(w, work + "/window");
  for (int r = 1; r <= rounds; ++r) {
    // Each goes first in every other round: a build right after another
    // meets the other's writes still going to the disk.
    double cli = 0;
    WindowRun win;
    if (r % 2) {
      cli = CommandLineBuild(binary, project, templates, work + "/cli");
      win = WindowBuild(w, work + "/window");
    } else {
      win = WindowBuild(w, work + "/window");
      cli = CommandLineBuild(binary, project, templates, work + "/cli");
    }
    everyStep = true;
    const WindowRun old = WindowBuild(w, work + "/window");
    everyStep = false;
    std::printf("round %d (%s first): --create-shop %6.2f s   window %6.2f s   ratio %5.2f   longest event gap %4.0f ms (ending at %.2f s)   "
                "bar paints %d   messages %zu\n",
                r, r % 2 ? "command line" : "window", cli, win.seconds, win.seconds / cli, win.longestGap * 1000,
                win.longestGapEnd, win.paints, win.messages.size());
    std::printf("         window drawing every step %6.2f s   ratio %5.2f   longest event gap %4.0f ms   bar paints %d\n",
                old.seconds, old.seconds / cli, old.longestGap * 1000, old.paints);
    for (const QString& m : win.messages) std::printf("    message: %s\n", m.left(200).simplified().toUtf8().constData());
  }
  std::fflush(stdout);
  return 0;
}
