// links: marlevo_exchange
// Export and import of a catalogue of 100,000 products in 100 categories,
// each product with a two-line description, pictures and two properties:
// in memory, and through a file as the buttons and the command line do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "exchange/CatalogCsv.h"

namespace {

using namespace marlevo;

// Measures how long a catalogue takes to become CSV text and to be read back, in memory and
// through a temporary file. FillLargeCatalogue builds the same data each time, and LargeCsv keeps
// one exported copy for the import benchmarks. Preparation happens before the timed loops. Two
// further benchmarks feed the reader unusually wide lines built by hand.
constexpr int kProducts = 100000;
constexpr int kCategories = 100;

// Answers Ok at once, so no message can hold up a timed run.
class NullPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string&, const std::string&, MessageIcon, MessageButtons) override {
    return MessageAnswer::Ok;
  }
};

void FillLargeCatalogue(ShopProject& project) {
  project.TreeView1.Clear();
  CatalogNode* root = project.TreeView1.Root();
  for (int c = 0; c < kCategories; ++c) {
    CatalogNode* category = root->AddChild("Category " + std::to_string(c), kCategory);
    for (int i = 0; i < kProducts / kCategories; ++i) {
      // Numbers run on across categories, 1000 to each: category 2, product 5 is 2005. The
      // division drops a remainder, so kProducts should stay a multiple of kCategories.
      const std::string n = std::to_string(c * (kProducts / kCategories) + i);
      // The quotes in the name, and the line break and semicolon in the description below, make
      // the export and import handle text that needs quoting.
      CatalogNode* node = category->AddChild("Product \"" + n + "\"", kActiveProduct);
      node->Product = project.NewProductRecord();
      ProductRecord& p = *node->Product;
      p.Description = "<b>Product " + n + "</b> with a description of some length\r\nand a second line; done.";
      p.ShortDescription = "Short text of product " + n;
      p.ArticleNumber = "ART-" + n;
      p.DetailPicture = "pictures\\detail_" + n + ".jpg";
      p.PreviewPicture = "pictures\\preview_" + n + ".jpg";
      p.Price = 10 + i * 0.37;
      p.Vat = 19;
      ProductProperty* size = p.Properties.Add();
      size->Name = "Size";
      size->Values = "S,M,L,XL";
      ProductProperty* colour = p.Properties.Add();
      colour->Name = "Colour";
      colour->Values = "red,green,blue";
    }
  }
}

// Built on the first call and then kept, so callers may hold the reference. They call it ahead of
// their timed loop to keep the building out of the measurement.
const std::string& LargeCsv() {
  static const std::string csv = [] {
    ShopProject project;
    FillLargeCatalogue(project);
    return CatalogToCsv(project.TreeView1, ',');
  }();
  return csv;
}

void BM_ExportInMemory(benchmark::State& state) {
  ShopProject project;
  FillLargeCatalogue(project);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string csv = CatalogToCsv(project.TreeView1, ',');
    bytes = csv.size();
    benchmark::DoNotOptimize(csv.data());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportInMemory)->Unit(benchmark::kMillisecond);

void BM_ImportInMemory(benchmark::State& state) {
  const std::string& csv = LargeCsv();
  for (auto _ : state) {
    // A fresh project for each pass keeps one import from adding to the catalogue of the one
    // before.
    ShopProject project;
    ReadCatalogCsv(project, csv, ',');
    benchmark::DoNotOptimize(project.TreeView1.Root());
    state.PauseTiming();  // releasing the tree is not part of the import
    project.TreeView1.Clear();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(csv.size()) / 1e6;
}
BENCHMARK(BM_ImportInMemory)->Unit(benchmark::kMillisecond);

// The process id keeps two runs at the same time from sharing a file. An unset or empty TMPDIR
// falls back to /tmp.
std::string TempPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/marlevo-csv-bench-" + std::to_string(getpid()) + ".csv";
}

void BM_ExportToFile(benchmark::State& state) {
  ShopProject project;
  FillLargeCatalogue(project);
  NullPrompter prompter;
  const std::string path = TempPath();
  for (auto _ : state)
    if (!ExportCatalogCsv(project, path, ',', prompter).ok()) state.SkipWithError("export failed");
  std::remove(path.c_str());
}
BENCHMARK(BM_ExportToFile)->Unit(benchmark::kMillisecond);

void BM_ImportFromFile(benchmark::State& state) {
  const std::string path = TempPath();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(LargeCsv().data(), 1, LargeCsv().size(), f);
    std::fclose(f);
  }
  NullPrompter prompter;
  for (auto _ : state) {
    ShopProject project;
    if (!ImportCatalogCsv(project, path, ',', prompter).ok()) state.SkipWithError("import failed");
    // Clearing while the clock is stopped leaves the destructor, which runs after it restarts, no
    // catalogue to release.
    state.PauseTiming();
    project.TreeView1.Clear();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ImportFromFile)->Unit(benchmark::kMillisecond);

// Hostile shapes: one product whose line holds N property fields, and a line
// of a million semicolons. The reader is linear in both; the time of the wide
// product also shows the cost of growing its property array one element at a time.
void BM_ImportWideProduct(benchmark::State& state) {
  std::string csv = "\"Product\";\"p\";\"\";\"\";\"\";\"\";\"\";\"1\";\"2\"";
  // The argument counts fields, and a property takes two, its name and its values: 10000 gives
  // 5000 properties on one line.
  for (int64_t i = 0; i < state.range(0) / 2; ++i) csv += ";\"Size\";\"S,M\"";
  for (auto _ : state) {
    ShopProject project;
    ReadCatalogCsv(project, csv, '.');
    benchmark::DoNotOptimize(project.TreeView1.Root());
  }
}
// Each size doubles the last, so linear work shows as doubled times and quadratic work as fourfold
// ones.
BENCHMARK(BM_ImportWideProduct)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ImportMillionSemicolons(benchmark::State& state) {
  const std::string csv(1000000, ';');
  for (auto _ : state) {
    ShopProject project;
    ReadCatalogCsv(project, csv, '.');
    benchmark::DoNotOptimize(project.TreeView1.Root());
  }
}
BENCHMARK(BM_ImportMillionSemicolons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
