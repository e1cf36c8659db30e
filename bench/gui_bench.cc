// The window while rows arrive: (1) how long a real 22-site search takes in
// the window beside the same search without a display (and beside the
// network's bound when every page comes with a delay), and how late a 1 ms
// timer of the user-interface thread gets at most meanwhile; (2) rows per
// second that one worker appends to the visible list, with the count label
// and a repaint after every row, and the CPU time each row costs.
//
// usage: gui_bench [--rows]   (--rows: only (2), for profiling it)
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "runtime/qt/qt_runtime.h"
#include "search/site_catalogue.h"
#include "skin/engine.h"
#include "text/codec.h"
#include "tools/demo_engine.h"

namespace {

using namespace fernwick;

// Runs the event loop until `done`, as the program runs it (waiting for
// events, not polling); gives the largest lateness of a 1 ms timer in
// milliseconds.
double MaxLateness(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 worst = 0;
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last) worst = std::max(worst, now - last - 1'000'000);
    last = now;
    if (done()) loop.quit();
  });
  tick.start(1);
  if (!done()) loop.exec();
  return static_cast<double>(worst) / 1e6;
}

// CPU seconds the calling thread has used.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void CheckEverySite(runtime::Runtime& rt, runtime::WindowId main) {
  for (const search::Site& site : search::SiteCatalogue) rt.SetChecked(main, site.checkBox, true);
}

// Seconds of the 22-site search on the runtime without a display.
double HeadlessSearchSeconds(const std::string& engineHost) {
  runtime::HeadlessRuntime rt("/nonexistent");
  app::Program program;
  program.EngineHost = Text(engineHost);
  program.StatusDocumentUrl = Text("http://" + engineHost + "/992.txt");
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  CheckEverySite(rt, main);
  rt.Type(main, main_controls::kKeyword, "k");
  QElapsedTimer clock;
  clock.start();
  rt.Click(main, main_controls::kSearchButton);
  program.SearchThreadTable.JoinAll();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  rt.CloseWindow(main);
  return seconds;
}

struct WindowSearch {
  double seconds = 0;
  double late = 0;  // the user-interface thread's largest lateness, ms
  int rows = 0;
};

// The same search in the window, pressing its button as the user does.
WindowSearch SearchInWindow(runtime::QtRuntime& rt, app::Program& program, runtime::WindowId main,
                            const std::string& engineHost) {
  program.EngineHost = Text(engineHost);
  program.StatusDocumentUrl = Text("http://" + engineHost + "/992.txt");
  QElapsedTimer clock;
  clock.start();
  qobject_cast<QAbstractButton*>(rt.ControlWidget(main, main_controls::kSearchButton))->click();
  WindowSearch search;
  search.late = MaxLateness([&] { return program.SearchThreadTable.Running() == 0; });
  search.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  search.rows = rt.RowCount(main, main_controls::kResults);
  return search;
}

// The window's search beside the one without a display, alternated so that
// both see the same machine; the best of each.
void CompareSearches(runtime::QtRuntime& rt, app::Program& program, runtime::WindowId main,
                     int delayMs) {
  tools::DemoEngine engine({.pages = 11, .results = 10, .delayMs = delayMs});
  if (!engine.Start()) return;
  WindowSearch best{1e9, 0, 0};
  double worstLate = 0;
  double headless = 1e9;
  for (int round = 0; round < 3; ++round) {
    const WindowSearch search = SearchInWindow(rt, program, main, engine.Host());
    if (search.seconds < best.seconds) best = search;
    worstLate = std::max(worstLate, search.late);
    headless = std::min(headless, HeadlessSearchSeconds(engine.Host()));
  }
  std::printf(
      "22 workers at %d ms a page, %d rows: in the window %.0f ms, without a display "
      "%.0f ms: %.2fx (goal 1.2x at 0 ms)",
      delayMs, best.rows, best.seconds * 1e3, headless * 1e3, best.seconds / headless);
  if (delayMs > 0) {
    // The status document and the first pages at once, then each site's ten
    // further pages in turn under the result-list lock.
    const double bound = (1 + 22 * 10) * delayMs / 1e3;
    std::printf("; network bound %.0f ms: window %.3fx (goal 1.05x)", bound * 1e3,
                best.seconds / bound);
  }
  std::printf("; user-interface thread late by at most %.2f ms (goal 16)\n", worstLate);
}

// One worker appending rows to the visible list with the count label per
// row, as a search worker does; gives rows per second.
double AppendRows(runtime::QtRuntime& rt, runtime::WindowId main, const char* what) {
  rt.DeleteAllRows(main, main_controls::kResults);
  constexpr int kRows = 20000;
  rt.ProcessEvents();
  std::atomic_bool finished{false};
  double workerCpu = 0;
  const double guiCpu = ThreadCpuSeconds();
  QElapsedTimer rowClock;
  rowClock.start();
  std::thread worker([&] {
    const Text name = Gbk("资源分享：电影 第1号文件，资源。");
    for (int i = 1; i <= kRows; ++i) {
      rt.Batch([&] {
        rt.AppendRow(main, main_controls::kResults,
                     {DecimalText(i), name, "http://pan.baidu.com/s/1?from=share&id=1", ""});
        rt.RepaintList(main, main_controls::kResults);
        rt.SetText(main, main_controls::kStatusLabel,
                   Gbk("资源数：") + DecimalText(rt.RowCount(main, main_controls::kResults)));
      });
    }
    workerCpu = ThreadCpuSeconds();
    finished = true;
  });
  const double lateRows = MaxLateness([&] { return finished.load(); });
  const double seconds = rowClock.nsecsElapsed() / 1e9;
  const double guiCpuPerRow = (ThreadCpuSeconds() - guiCpu) / kRows;
  worker.join();
  std::printf(
      "one worker, %s window: %d rows in %.3f s = %.0f rows/s (goal 10000), user-interface "
      "thread late by at most %.2f ms (goal 16); CPU per row: user-interface thread %.1f us, "
      "worker %.1f us\n",
      what, kRows, seconds, kRows / seconds, lateRows, guiCpuPerRow * 1e6, workerCpu / kRows * 1e6);
  return kRows / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rowsOnly = argc > 1 && std::strcmp(argv[1], "--rows") == 0;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  InitNetwork();
  QApplication application(argc, argv);
  runtime::QtRuntime rt("/nonexistent");
  skin::Engine skin(rt);  // the window as the desktop program shows it
  skin.StartSkinEngine();
  app::Program program;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  CheckEverySite(rt, main);
  rt.SetText(main, main_controls::kKeyword, "k");
  // The window's first frames are painted before anything is measured.
  MaxLateness([deadline = QDeadlineTimer(300)] { return deadline.hasExpired(); });

  // (1) A real 22-site search, with the engine answering at once and with a
  // delay, as a distant engine does.
  if (!rowsOnly)
    for (int delayMs : {0, 20}) CompareSearches(rt, program, main, delayMs);

  // (2) One worker appending rows as a search worker does, to the skinned
  // window and to a plain one, alternated.
  // Closing a main window ends the runtime's work: both stay open to the end.
  app::Program plainProgram;
  skin_api::NoSkin noSkin;
  app::MainWindow plainWindow(rt, plainProgram, noSkin);
  const runtime::WindowId other = plainWindow.Open();
  MaxLateness([deadline = QDeadlineTimer(300)] { return deadline.hasExpired(); });
  double skinned = 0, plain = 0;
  for (int round = 0; round < 2; ++round) {
    skinned = std::max(skinned, AppendRows(rt, main, "skinned"));
    plain = std::max(plain, AppendRows(rt, other, "plain"));
  }
  std::printf(
      "skinned list: %.0f rows/s, plain list: %.0f rows/s: plain is %.2fx the skinned "
      "rate (goal 1.2x, and at least 5000 rows/s skinned)\n",
      skinned, plain, plain / skinned);
  rt.CloseWindow(main);
  return 0;
}
