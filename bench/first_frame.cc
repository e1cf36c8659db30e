// One cold start, measured from inside: `first_frame fernwick` starts the
// desktop program as desktop/main.cc wires it, `first_frame hello` shows a
// plain Qt window of the same size. Each prints the monotonic clock when its
// first frame has been painted and its resident memory after a second of
// idling, then quits; bench/first_frame.py starts them alternately and
// compares.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "skin/engine.h"

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Notes the first painted frame of any top-level window, then idles a
// second and reports.
class FirstFrame final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_seen || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow()) return false;
    m_seen = true;
    // After this paint has been drawn and flushed.
    QTimer::singleShot(0, this, [this] {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      m_frame = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
      QTimer::singleShot(1000, this, [this] {
        std::printf("first-frame-ns %lld rss-kb %ld\n", m_frame, ResidentKilobytes());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    });
    return false;
  }

 private:
  bool m_seen = false;
  long long m_frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace fernwick;
  const bool hello = argc > 1 && std::strcmp(argv[1], "hello") == 0;
  if (!hello) InitNetwork();
  QApplication application(argc, argv);
  FirstFrame watch;
  application.installEventFilter(&watch);
  if (hello) {
    QWidget window;
    window.resize(690, 547);
    window.show();
    return application.exec();
  }
  runtime::QtRuntime runtime;
  skin::Engine skin(runtime);
  skin.StartSkinEngine();
  app::Program program;
  app::ApplyEnvironment(program);
  app::MainWindow window(runtime, program, skin);
  window.Open();
  const int status = application.exec();
  app::EndSearches(runtime, program);
  return status;
}
