// Rendering the main window's background as the skin needs it: the stored
// 640 x 480 picture stretched to 690 x 547, the outer and inner border paths
// and the caption gradient, into an ARGB image; with the skin's high-quality
// bicubic stretch and with the default bilinear one.
#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>

#include <fstream>

#include "draw/draw.h"

namespace {

using namespace fernwick::draw;

std::string Picture() {
  std::ifstream in(FERNWICK_BACKGROUND, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void BM_MainWindowBackground(benchmark::State& state) {
  const unsigned token = StartDrawing();
  Image picture;
  picture.LoadFromBytes(Picture());
  Bitmap surface;
  surface.CreateFromSize(690, 547);
  Pen outer, inner;
  outer.Create(0xFF606060, 1);
  inner.Create(0x80FFFFFF, 1);
  GraphicsPath outerPath, innerPath;
  outerPath.Create();
  innerPath.Create();
  outerPath.AddRoundRect(0, 0, 689, 546, 6);
  innerPath.AddRoundRect(1, 1, 687, 544, 6);
  LinearGradientBrush caption;
  caption.Create({0, 0}, {0, 25}, 0x60FFFFFF, 0x10FFFFFF);
  for (auto _ : state) {
    Graphics g;
    g.CreateOnImage(surface);
    g.SetInterpolationMode(static_cast<int>(state.range(0)));
    g.SetSmoothingMode(kSmoothingAntiAlias);
    g.DrawImageRect(picture, 0, 0, 690, 547);
    g.FillRectangle(caption, 0, 0, 690, 25);
    g.DrawPath(outer, outerPath);
    g.DrawPath(inner, innerPath);
    g.Delete();
    benchmark::DoNotOptimize(surface.GetPixel(345, 273));
  }
  EndDrawing(token);
}
BENCHMARK(BM_MainWindowBackground)
    ->Arg(kInterpolationHighQualityBicubic)
    ->Arg(kInterpolationDefault)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
