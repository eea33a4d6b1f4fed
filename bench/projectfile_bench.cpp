// links: marlevo_project marlevo_imagelib marlevo_platform
// Saving and loading a large shop: 10,000 products with three properties
// each in 100 categories, with the logo pictures of a new shop (80 x 33 and
// 758 x 85 pixels, 24 bits). Save writes through the safe save (temporary
// file, fsync, rename); load reads the file and rebuilds the tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "project/ProjectFile.h"

namespace {

using namespace marlevo;

void LargeProject(ShopProject& p) {
  p.TreeView1.Clear("Products");
  for (int c = 0; c < 100; ++c) {
    CatalogNode* category = p.TreeView1.Root()->AddChild("Category " + std::to_string(c), kCategory);
    for (int i = 0; i < 100; ++i) {
      const std::string n = std::to_string(c * 100 + i);
      CatalogNode* node = category->AddChild("Product " + n, i % 10 == 9 ? kInactiveProduct : kActiveProduct);
      node->Product = p.NewProductRecord();
      ProductRecord& r = *node->Product;
      r.ShortDescription = "A short description of product " + n;
      r.ArticleNumber = "ART-" + n;
      r.Description = "<p>A longer description of product " + n + ",</p>\r\n<p>over two lines.</p>";
      r.DetailPicture = "pictures\\detail" + n + ".jpg";
      r.PreviewPicture = "pictures\\preview" + n + ".jpg";
      r.Price = 9.99 + i;
      r.Vat = 19;
      *r.Properties.Add() = {"Size", "S,M,L,XL"};
      *r.Properties.Add() = {"Colour", "red,green,blue"};
      *r.Properties.Add() = {"Material", "cotton,wool"};
    }
  }
  newdib(p.LogoPicture, 80, 33, 24, nullptr, 0);
  newdib(p.LogoImage, 758, 85, 24, nullptr, 0);
}

std::string BenchPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/marlevo-bench-" + std::to_string(getpid()) + ".shp";
}

void BM_SaveLargeProject(benchmark::State& state) {
  ShopProject p;
  LargeProject(p);
  const std::string path = BenchPath();
  for (auto _ : state) {
    const ProjectFileResult r = savefile(p, path, nullptr);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
  }
  state.counters["bytes"] = static_cast<double>(SerializeProject(p, nullptr).size());
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveLargeProject)->Unit(benchmark::kMillisecond);

// The same without the file: the serialisation alone.
void BM_SerializeLargeProject(benchmark::State& state) {
  ShopProject p;
  LargeProject(p);
  for (auto _ : state) benchmark::DoNotOptimize(SerializeProject(p, nullptr));
}
BENCHMARK(BM_SerializeLargeProject)->Unit(benchmark::kMillisecond);

void BM_LoadLargeProject(benchmark::State& state) {
  const std::string path = BenchPath();
  {
    ShopProject p;
    LargeProject(p);
    if (!savefile(p, path, nullptr).ok()) {
      state.SkipWithError("cannot write the project");
      return;
    }
  }
  ShopProject q;
  for (auto _ : state) {
    const ProjectFileResult r = openfile(q, path, nullptr);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
  }
  state.counters["nodes"] = static_cast<double>(q.TreeView1.CountNodes());
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadLargeProject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
