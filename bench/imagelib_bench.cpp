// links: marlevo_imagelib marlevo_platform
// Reading a 4000 x 3000 JPEG with OpenDib and writing it back with SaveDib
// (code 7). The file is made once, from a synthetic photo-like picture, in
// $MARLEVO_BENCH_DIR (default: a folder under /tmp); bench/imagelib_vs_djpeg.sh
// times djpeg and cjpeg on the same file for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "imagelib/DibFormats.h"
#include "imagelib/ImageRecord.h"
#include "platform/Files.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

std::string Folder() {
  const char* env = std::getenv("MARLEVO_BENCH_DIR");
  std::string folder = env && *env ? env : "/tmp/marlevo-imagelib-bench";
  std::filesystem::create_directories(folder);
  return folder + "/";
}

// Smooth shading with fine texture, so the file is neither trivially small
// nor pure noise: about what a product photograph costs.
marlevo::ImageRecord Synthetic() {
  marlevo::ImageRecord pic;
  marlevo::newdib(pic, kWidth, kHeight, 24, nullptr, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = pic.TopRow(y);
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 28) - 8;
      const double fx = x / static_cast<double>(kWidth), fy = y / static_cast<double>(kHeight);
      const int r = static_cast<int>(128 + 100 * std::sin(fx * 9 + fy * 3)) + noise;
      const int g = static_cast<int>(128 + 90 * std::cos(fx * 5 - fy * 7)) + noise;
      const int b = static_cast<int>(120 + 80 * std::sin((fx + fy) * 13)) + noise;
      row[x * 3] = static_cast<uint8_t>(std::clamp(b, 0, 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    }
  }
  return pic;
}

const std::string& JpegFile() {
  static const std::string file = [] {
    const std::string f = Folder() + "picture-4000x3000.jpg";
    std::string error;
    if (!marlevo::SaveDib(Synthetic(), f, marlevo::kSaveJpeg, &error)) std::abort();
    return f;
  }();
  return file;
}

void ReadJpeg(benchmark::State& state) {
  const std::string& file = JpegFile();
  for (auto _ : state) {
    marlevo::ImageRecord pic;
    if (!marlevo::OpenDib(pic, file)) state.SkipWithError(pic.error.c_str());
    benchmark::DoNotOptimize(pic.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ReadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void WriteJpeg(benchmark::State& state) {
  marlevo::ImageRecord pic;
  if (!marlevo::OpenDib(pic, JpegFile())) std::abort();
  const std::string out = Folder() + "written.jpg";
  for (auto _ : state) {
    std::string error;
    if (!marlevo::SaveDib(pic, out, marlevo::kSaveJpeg, &error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(WriteJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two without the file system: decoding from and encoding to
// memory, which leaves out reading the file and the synced safe save.
void DecodeJpegInMemory(benchmark::State& state) {
  std::string bytes;
  if (!marlevo::ReadWholeFile(JpegFile(), bytes)) std::abort();
  for (auto _ : state) {
    marlevo::ImageRecord pic;
    marlevo::OpenDibFromMemory(pic, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    benchmark::DoNotOptimize(pic.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(DecodeJpegInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void EncodeJpegInMemory(benchmark::State& state) {
  marlevo::ImageRecord pic;
  if (!marlevo::OpenDib(pic, JpegFile())) std::abort();
  for (auto _ : state) {
    std::string bytes, error;
    marlevo::dib::WriteJpeg(pic, {marlevo::kJpegQuality}, bytes, error);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(EncodeJpegInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
