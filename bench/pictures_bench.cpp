// links: marlevo_pictures_ui
// Drawing a 6000 x 4000 picture into a 1200 x 800 visible area at 10 % and
// at 400 %, as the viewer does, through the QPainter surface.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "pictures/DrawPicture.h"
#include "pictures/ui/QtDrawSurface.h"

namespace {

const marlevo::ImageRecord& BigPicture() {
  static marlevo::ImageRecord pic = [] {
    marlevo::ImageRecord p;
    marlevo::newdib(p, 6000, 4000, 24, nullptr, 0);
    uint8_t* bits = p.Bits();
    for (size_t i = 0; i < static_cast<size_t>(p.Stride()) * 4000; ++i) bits[i] = static_cast<uint8_t>(i * 31);
    return p;
  }();
  return pic;
}

void DrawAtZoom(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const marlevo::ImageRecord& pic = BigPicture();
  QImage target(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.setClipRect(0, 0, 1200, 800);
    marlevo::ui::QtDrawSurface surface(painter, 24);
    const int w = 6000 * zoom / 100, h = 4000 * zoom / 100;
    // Scrolled to the middle of the picture at large zooms.
    const int x = w > 1200 ? -(w - 1200) / 2 : 0, y = h > 800 ? -(h - 800) / 2 : 0;
    marlevo::DrawPicture(surface, x, y, w, h, pic, 0, 0, 6000, 4000, true, marlevo::SRCCOPY);
    benchmark::DoNotOptimize(target.bits());
  }
}
BENCHMARK(DrawAtZoom)->Arg(10)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
