// marlevo --create-shop: loads the project, runs "Create shop" without a
// window and prints a closing summary. The project file is not changed.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleIO.h"
#include "orders/OrderKeys.h"
#include "generator/ShopBuilder.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/ShellOpen.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"

namespace marlevo::cli {
namespace {

// Hands the bar at most one value per 50 ms: a build reports progress for
// every line of every page and every block of every copy, and drawing each
// of those on a terminal would take longer than the build itself.
class ThrottledProgress : public ProgressSink {
 public:
  explicit ThrottledProgress(ConsoleProgress& bar) : bar_(bar) {}
  void SetProStatus(int percent) override {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    bar_.SetProStatus(percent);
  }

 private:
  ConsoleProgress& bar_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int RunCreateShopCommand(const Options& options) {
  ConsolePrompter console;
  const std::string projectPath = AbsolutePath(options.project);
  const ProgramPaths paths = CurrentProgramPaths(options.templates);
  // The project starts as the window's does at program start; the file then
  // replaces what it holds.
  ShopProject project;
  if (!LoadCommandProject(project, paths, projectPath, console)) return kExitUsage;

  // Orders sealed to a key whose secret is not here could not be opened here.
  if (project.Extensions.GetBool("orders.book"))
    if (Status st = CheckOrderKeyForBuild(project.Extensions.Get("orders.key")); !st)
      console.Show(st.message(), "Order book", MessageIcon::Warning);

  ConsoleProgress bar;
  ThrottledProgress throttled(bar);
  BarClearingPrompter prompter(console, bar);
  XdgOpener opener;
  ShopBuildContext ctx(prompter);
  if (bar.active()) ctx.progress = &throttled;
  ctx.opener = &opener;
  ctx.templateFolder = AbsolutePath(paths.templateFolder);
  ctx.decimalSeparator = DecimalSeparatorFromEnvironment();
  ctx.projectFolder = FolderOf(projectPath);
  if (!options.output.empty()) ctx.outputFolder = options.output;
  if (!options.changedFiles.empty()) ctx.changedFolder = options.changedFiles;
  ctx.showAfter = options.show;

  const auto start = std::chrono::steady_clock::now();
  const ShopBuildResult result = CreateShopBtnClick(project, ctx);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bar.Clear();
  if (result.started) {
    std::printf("%s shop in %s: %d pages and %d files written in %.2f s", result.completed ? "Created" : "Stopped",
                result.outputFolder.c_str(), result.counts.pages, result.counts.files, seconds);
    if (result.counts.changed > 0 || !options.changedFiles.empty() || project.NewFilesCheck)
      std::printf(", %d new or changed", result.counts.changed);
    if (console.messageCount() > 0)
      std::printf("; %d message%s on standard error", console.messageCount(), console.messageCount() == 1 ? "" : "s");
    std::printf("\n");
    std::fflush(stdout);
  }
  return console.errorShown() ? kExitError : kExitOk;
}

}  // namespace marlevo::cli
