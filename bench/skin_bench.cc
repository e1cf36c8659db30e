// The skinned frame's costs on a 690 x 547 window like the main window: the
// full render (photograph, border, caption, buttons and the two copies), one
// step of the caption-button hover fade, and presenting the kept surface in a
// paint; on the program's main window, painting one check box through its
// canvas and the full render followed by every site check box. Goals: full
// render at most 3 ms, a fade step at most 0.5 ms, one check box at most
// 0.2 ms, the render and the check boxes at most 5 ms, an effect frame at
// most 2 ms.
#include <benchmark/benchmark.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <QtWidgets/QCheckBox>

#include <fstream>

#include "app/main_window.h"
#include "app/program.h"
#include "skin/controls/button.h"
#include "skin/effects.h"
#include "skin/engine.h"
#include "skin/painting.h"
#include "skin/render.h"
#include "text/codec.h"

namespace {

using namespace fernwick;

std::string Picture() {
  std::ifstream in(FERNWICK_BACKGROUND, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Window {
  Window() {
    engine.StartSkinEngine();
    engine.SetSkinTheme({}, Picture(), std::nullopt, 0xFF8800, skin_api::PictureMode::Stretched);
    runtime::FormDescription form;
    form.name = "窗口";
    form.title = Gbk("网盘搜索");
    form.clientWidth = 690;
    form.clientHeight = 547;
    form.minimizeButton = true;
    id = rt.CreateForm(form, nullptr);
    skin_api::SkinWindowOptions options;
    options.sizable = 0;
    engine.SkinWindow(id, options);
    rt.ShowWindow(id);
    QApplication::processEvents();
  }
  ~Window() { rt.CloseWindow(id); }
  skin::SkinnedWindow& Record() { return *engine.Record(1); }

  runtime::QtRuntime rt{"/nonexistent"};
  skin::Engine engine{rt};
  runtime::WindowId id = 0;
};

void BM_FullRender(benchmark::State& state) {
  Window window;
  for (auto _ : state) skin::RenderWindow(window.Record(), window.engine.State(), false);
}
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);

// The first render, or one after a resize: the photograph is placed again.
void BM_FullRenderPlacingThePicture(benchmark::State& state) {
  Window window;
  for (auto _ : state) {
    window.Record().surfaces.pictureLayerTheme = -1;
    skin::RenderWindow(window.Record(), window.engine.State(), false);
  }
}
BENCHMARK(BM_FullRenderPlacingThePicture)->Unit(benchmark::kMillisecond);

void BM_FadeStep(benchmark::State& state) {
  Window window;
  QWidget& widget = *window.rt.WindowWidget(window.id);
  QMouseEvent move(QEvent::MouseMove, QPointF(670, 10), widget.mapToGlobal(QPointF(670, 10)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
  skin::FrameProcedure& procedure = *window.engine.Procedure(1);
  skin::SkinnedWindow& record = window.Record();
  for (auto _ : state) {
    if (record.frame.fadeIn.step >= 8) record.frame.fadeIn.step = 0;  // keep it fading
    procedure.FadeTick();
  }
}
BENCHMARK(BM_FadeStep)->Unit(benchmark::kMicrosecond);

void BM_PresentWholeWindow(benchmark::State& state) {
  Window window;
  QWidget& widget = *window.rt.WindowWidget(window.id);
  for (auto _ : state) {
    widget.repaint();
  }
}
BENCHMARK(BM_PresentWholeWindow)->Unit(benchmark::kMillisecond);

// One frame of the closing effect: the window's snapshot scaled to the
// smallest pulse frame.
void BM_EffectFrame(benchmark::State& state) {
  Window window;
  draw::Bitmap snapshot;
  snapshot.CreateFromPixels(window.rt.WindowWidget(window.id)->grab().toImage());
  for (auto _ : state) benchmark::DoNotOptimize(skin::FrameImage(snapshot, QSize(625, 497)));
}
BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMillisecond);

// The program's main window as the desktop program opens it.
struct MainWindow {
  MainWindow() {
    engine.StartSkinEngine();
    id = window.Open();
    QApplication::processEvents();
    boxes = rt.WindowWidget(id)->findChildren<QCheckBox*>();
  }
  ~MainWindow() {
    rt.CloseWindow(id);
    app::EndSearches(rt, program);
  }

  runtime::QtRuntime rt{"/nonexistent"};
  skin::Engine engine{rt};
  app::Program program;
  app::MainWindow window{rt, program, engine};
  runtime::WindowId id = 0;
  QList<QCheckBox*> boxes;
};

void BM_OneCheckBox(benchmark::State& state) {
  MainWindow main;
  QCheckBox& box = *main.boxes.front();
  skin::controls::ButtonProcedure* procedure = nullptr;
  for (QObject* child : box.children())
    if (auto* found = dynamic_cast<skin::controls::ButtonProcedure*>(child)) procedure = found;
  const int before = procedure->Paints();
  // A grab paints the box through its paint event, as the screen would.
  for (auto _ : state) benchmark::DoNotOptimize(box.grab());
  state.counters["paints"] =
      benchmark::Counter(procedure->Paints() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCheckBox)->Unit(benchmark::kMicrosecond);

void BM_FullRenderAndSiteBoxes(benchmark::State& state) {
  MainWindow main;
  skin::SkinnedWindow& record = *main.engine.Record(1);
  state.counters["boxes"] = static_cast<double>(main.boxes.size());
  for (auto _ : state) {
    skin::RenderWindow(record, main.engine.State(), false);
    for (QCheckBox* box : main.boxes) benchmark::DoNotOptimize(box->grab());
  }
}
BENCHMARK(BM_FullRenderAndSiteBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
