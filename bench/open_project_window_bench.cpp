// links: marlevo_app_ui
// Opening a large shop (10,000 products with three properties each in 100
// categories, from bench/large_project.h) in the Products page: the project
// file read, every tree item made and the expanded tree painted once.
// BM_FillTree times the page alone on a project already in memory.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_project.h"
#include "pictures/ui/ViewPicForm.h"
#include "project/ProjectFile.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"

namespace {

using namespace marlevo;
using namespace marlevo::ui;

class SilentPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string&, const std::string&, MessageIcon, MessageButtons) override {
    return MessageAnswer::Ok;
  }
};

std::string TemplateFolder() {
  const std::string source = __FILE__;
  return source.substr(0, source.rfind('/') + 1) + "../template/";
}

// The page with the dialogs it needs, over `project`.
struct Window {
  explicit Window(ShopProject& project) : page(project, prompter, form) { page.resize(700, 500); }
  SilentPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties{&propEd, prompter};
  TNewServerForm form{properties, viewer, prompter};
  TProductsPage page;
};

void ShowTree(TProductsPage& page) {
  page.Reload();
  page.show();
  page.TreeView1->repaint();  // painted now, not at the next event
  QApplication::processEvents();
}

void BM_OpenProjectInWindow(benchmark::State& state) {
  ShopProject source;
  bench::MakeLargeProject(source, TemplateFolder());
  const std::string path = "/tmp/marlevo-window-bench-" + std::to_string(getpid()) + ".shp";
  if (!savefile(source, path, nullptr).ok()) {
    state.SkipWithError("could not write the project file");
    return;
  }
  ShopProject project;
  Window window(project);
  for (auto _ : state) {
    const ProjectFileResult r = openfile(project, path, nullptr);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
    ShowTree(window.page);
  }
  state.counters["items"] = static_cast<double>(project.TreeView1.CountNodes() + 1);
  std::remove(path.c_str());
  deldib(source.LogoPicture);
  deldib(source.LogoImage);
  deldib(project.LogoPicture);
  deldib(project.LogoImage);
}
BENCHMARK(BM_OpenProjectInWindow)->Unit(benchmark::kMillisecond);

void BM_FillTree(benchmark::State& state) {
  ShopProject project;
  bench::MakeLargeProject(project, TemplateFolder());
  Window window(project);
  for (auto _ : state) ShowTree(window.page);
  state.counters["items"] = static_cast<double>(window.page.TreeView1->topLevelItem(0)->childCount());
  deldib(project.LogoPicture);
  deldib(project.LogoImage);
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
