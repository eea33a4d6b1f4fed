// links: marlevo_logo marlevo_project marlevo_imagelib marlevo_platform
// One rendering of the default logo: the renderer runs after every change
// on the logo page, so this is the figure a user feels.
#include <benchmark/benchmark.h>

#include <string>

#include "imagelib/ImageRecord.h"
#include "logo/LogoRenderer.h"
#include "project/NewShop.h"

namespace {

using namespace marlevo;

// The default settings over an 80 x 33 picture with some colour in it.
void DefaultProject(ShopProject& p) {
  ProgramPaths paths;
  // The default template folder of the source tree, when template/logo.jpg is there.
  const std::string source = __FILE__;
  paths.templateFolder = source.substr(0, source.rfind('/') + 1) + "../template/";
  ApplyFileNew(p, paths, nullptr);
  if (p.LogoPicture.Width() == 80 && p.LogoPicture.Height() == 33)  // the empty fallback picture
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 80; ++x) setpixel(p.LogoPicture, x, y, static_cast<uint32_t>(x * 3 << 16 | y * 7 << 8 | 0x80));
}

void BM_DefaultLogo(benchmark::State& state) {
  ShopProject p;
  DefaultProject(p);
  LogoReCreate(p);  // the first call resolves and loads the font
  for (auto _ : state) {
    LogoReCreate(p);
    benchmark::DoNotOptimize(p.LogoImage.Bits());
  }
}
BENCHMARK(BM_DefaultLogo)->Unit(benchmark::kMicrosecond);

// The same with shadow and blend on: the most lookups per pixel.
void BM_EveryOption(benchmark::State& state) {
  ShopProject p;
  DefaultProject(p);
  p.shadowcheck = p.TransCheck = true;
  LogoReCreate(p);
  for (auto _ : state) {
    LogoReCreate(p);
    benchmark::DoNotOptimize(p.LogoImage.Bits());
  }
}
BENCHMARK(BM_EveryOption)->Unit(benchmark::kMicrosecond);

// The text mask alone, default font and text.
void BM_TextMaskOnly(benchmark::State& state) {
  const LogoFont f;
  for (auto _ : state) {
    TextMask m(kLogoWidth, kLogoHeight);
    benchmark::DoNotOptimize(DrawMaskText(m, f, "My online shop", 10, 15));
  }
}
BENCHMARK(BM_TextMaskOnly)->Unit(benchmark::kMicrosecond);

// The first rendering of a process: fontconfig's match and the face load.
void BM_FirstFontLookup(benchmark::State& state) {
  for (auto _ : state) {
    LogoFont f;
    f.Name = "Bench Font " + std::to_string(state.iterations());  // a new family each time: no cache hit
    TextMask m(kLogoWidth, kLogoHeight);
    benchmark::DoNotOptimize(DrawMaskText(m, f, "My online shop", 10, 15));
  }
}
BENCHMARK(BM_FirstFontLookup)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
