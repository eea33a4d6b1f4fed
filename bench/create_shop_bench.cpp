// links: marlevo_generator marlevo_project marlevo_imagelib marlevo_platform
// "Create shop" on the large project, in process, against a plain copy of
// the same output. `create_shop_bench --make-project DIR` instead writes the
// large project as DIR/large.shp with its pictures in DIR/pics (used by
// bench/make_large_project); `--make-deep-project FILE DEPTH` writes a
// catalogue nested DEPTH levels deep (used by bench/deep_catalogue_bench.sh).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/large_project.h"
#include "generator/ShopBuilder.h"
#include "platform/Paths.h"
#include "project/ProjectFile.h"

namespace fs = std::filesystem;

namespace {

using namespace marlevo;

class QuietPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon, MessageButtons) override {
    ++count;
    if (count <= 5) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return MessageAnswer::Ok;
  }
  int count = 0;
};

std::string SourceFolder() {
  const std::string source = __FILE__;
  return source.substr(0, source.rfind('/') + 1) + "../";
}

// The shipped templates when they are complete, else the test templates.
std::string Templates() {
  const std::string shipped = SourceFolder() + "template/";
  if (fs::exists(shipped + "home.htm") && fs::exists(shipped + "detail.htm")) return shipped;
  return SourceFolder() + "tests/data/generator/templates/";
}

struct Fixture {
  Fixture() {
    root = fs::temp_directory_path() / ("marlevo-bench-" + std::to_string(getpid()));
    fs::create_directories(root + "/pics");
    if (!bench::WriteLargePictures(root + "/pics/")) {
      // Without a JPEG writer the copies still cost the same per byte.
      for (int i = 0; i < bench::kCategories * bench::kProductsPerCategory; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/pics/p%05d.jpg", i);
        std::FILE* f = std::fopen((root + name).c_str(), "wb");
        std::string bytes(4000, static_cast<char>(i));
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
    }
    bench::MakeLargeProject(project, Templates());
  }
  ~Fixture() { fs::remove_all(root); }
  std::string root;
  ShopProject project;
};

Fixture& Large() {
  static Fixture f;
  return f;
}

// A build of the large shop into root/shop, without showing it.
ShopBuildContext BuildInto(Fixture& f, Prompter& prompter) {
  ShopBuildContext ctx(prompter);
  ctx.templateFolder = Templates();
  ctx.projectFolder = f.root + "/";
  ctx.outputFolder = f.root + "/shop";
  ctx.showAfter = false;
  return ctx;
}

void BM_CreateShop(benchmark::State& state) {
  Fixture& f = Large();
  QuietPrompter prompter;
  ShopBuildContext ctx = BuildInto(f, prompter);
  if (state.range(0)) ctx.changedFolder = f.root + "/new";
  int pages = 0;
  for (auto _ : state) {
    const ShopBuildResult r = CreateShopBtnClick(f.project, ctx);
    pages = r.counts.pages;
  }
  state.counters["pages"] = pages;
  state.counters["messages"] = prompter.count;
}
BENCHMARK(BM_CreateShop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A plain recursive copy of a built shop, for the ratio.
void BM_CopyShop(benchmark::State& state) {
  Fixture& f = Large();
  QuietPrompter prompter;
  CreateShopBtnClick(f.project, BuildInto(f, prompter));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(f.root + "/copy");
    state.ResumeTiming();
    fs::copy(f.root + "/shop", f.root + "/copy", fs::copy_options::recursive);
  }
}
BENCHMARK(BM_CopyShop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// A catalogue nested `depth` levels deep: each level a category that holds
// one product and the next level.
int MakeDeepProject(const std::string& file, int depth) {
  ShopProject project;
  bench::MakeLargeProject(project, Templates());
  project.TreeView1.Clear();
  CatalogNode* node = project.TreeView1.Root();
  for (int i = 0; i < depth; ++i) {
    CatalogNode* product = node->AddChild("Product " + std::to_string(i), kActiveProduct);
    product->Product = project.NewProductRecord();
    product->Product->Price = i;
    node = node->AddChild("Level " + std::to_string(i), kCategory);
  }
  const ProjectFileResult saved = savefile(project, file, nullptr);
  if (!saved.ok()) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), saved.message.c_str());
    return 1;
  }
  return 0;
}

// Raises the price of the catalogue's first product by one: the one-price change of a rebuild.
int BumpFirstPrice(const std::string& file) {
  ShopProject project;
  if (!openfile(project, file, nullptr).ok()) return 1;
  std::vector<CatalogNode*> open{project.TreeView1.Root()};
  while (!open.empty()) {
    CatalogNode* n = open.back();
    open.pop_back();
    if (n->IsProduct() && n->Product) {
      n->Product->Price += 1;
      return savefile(project, file, nullptr).ok() ? 0 : 1;
    }
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) open.push_back(it->get());
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bump-price") == 0) return BumpFirstPrice(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--make-deep-project") == 0) return MakeDeepProject(argv[2], std::atoi(argv[3]));
  // --make-project DIR [CATEGORIES]: the large project, or one of fewer
  // categories of 100 products each.
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--make-project") == 0) {
    const std::string folder = WithTrailingSlash(argv[2]);
    const int categories = argc == 4 ? std::max(1, std::atoi(argv[3])) : bench::kCategories;
    fs::create_directories(folder + "pics");
    if (!bench::WriteLargePictures(folder + "pics/", categories)) {
      std::fprintf(stderr, "cannot write the pictures into %spics/\n", folder.c_str());
      return 1;
    }
    ShopProject project;
    bench::MakeLargeProject(project, Templates(), categories);
    const ProjectFileResult saved = savefile(project, folder + "large.shp", nullptr);
    if (!saved.ok()) {
      std::fprintf(stderr, "cannot write %slarge.shp: %s\n", folder.c_str(), saved.message.c_str());
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
