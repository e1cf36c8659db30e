// One cold start of the desktop program, wired as desktop/main.cc wires it,
// measured from inside (bench/frame_watch.h); bench/first_frame.py starts it
// alternately with bench/hello_world.cc and compares.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/program.h"
#include "frame_watch.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "skin/engine.h"

namespace fernwick::resources {
std::string_view BackgroundPicture();
}

namespace {

// With --phases, the steps of the start on standard error, for finding
// where it goes.
class Phases {
 public:
  explicit Phases(bool shown) : m_shown(shown) {}
  void Done(const char* step) {
    const auto now = std::chrono::steady_clock::now();
    if (m_shown)
      std::fprintf(stderr, "phase %-16s %6.2f ms\n", step,
                   std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }

 private:
  const bool m_shown;
  std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  using namespace fernwick;
  Phases phases(argc > 1 && std::strcmp(argv[1], "--phases") == 0);
  InitNetwork();
  QApplication application(argc, argv);
  phases.Done("application");
  bench::FrameWatch watch([&] { phases.Done("first frame"); });
  application.installEventFilter(&watch);
  runtime::QtRuntime runtime;
  skin::Engine skin(runtime);
  skin.StartSkinEngine();
  skin.PreparePicture(resources::BackgroundPicture());
  phases.Done("skin engine");
  app::Program program;
  app::ApplyEnvironment(program);
  app::MainWindow window(runtime, program, skin);
  window.Open();
  phases.Done("window.Open");
  QTimer::singleShot(0, &application, [&] { phases.Done("first events"); });
  const int status = application.exec();
  app::EndSearches(runtime, program);
  return status;
}
