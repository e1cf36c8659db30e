// The window while rows arrive: (1) how late a 1 ms timer of the
// user-interface thread gets at most while 22 workers of a real search append
// rows, and how long that search takes beside the same search without a
// display; (2) rows per second that one worker appends to the visible list,
// with the count label and a repaint after every row.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

// Runs the event loop until `done`; gives the largest lateness of a 1 ms
// timer in milliseconds.
double MaxLateness(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 worst = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last) worst = std::max(worst, now - last - 1'000'000);
    last = now;
  });
  tick.start(1);
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return worst / 1e6;
}

// Seconds of the same 22-site search on the runtime without a display.
double HeadlessSearchSeconds(const std::string& engineHost) {
  runtime::HeadlessRuntime rt("/nonexistent");
  app::Program program;
  program.EngineHost = engineHost;
  program.StatusDocumentUrl = "http://" + engineHost + "/992.txt";
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  for (const search::Site& site : search::SiteCatalogue) rt.SetChecked(main, site.checkBox, true);
  rt.Type(main, main_controls::kKeyword, "k");
  QElapsedTimer clock;
  clock.start();
  rt.Click(main, main_controls::kSearchButton);
  program.SearchThreadTable.JoinAll();
  const double seconds = clock.nsecsElapsed() / 1e9;
  rt.CloseWindow(main);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  InitNetwork();
  QApplication application(argc, argv);
  runtime::QtRuntime rt("/nonexistent");
  skin::Engine skin(rt);  // the window as the desktop program shows it
  skin.StartSkinEngine();
  app::Program program;
  app::MainWindow window(rt, program, skin);
  tools::DemoEngine engine({.pages = 11, .results = 10});
  if (!engine.Start()) return 1;
  program.EngineHost = engine.Host();
  program.StatusDocumentUrl = "http://" + engine.Host() + "/992.txt";
  const runtime::WindowId main = window.Open();

  // (1) A real 22-site search.
  for (const search::Site& site : search::SiteCatalogue) rt.SetChecked(main, site.checkBox, true);
  rt.SetText(main, main_controls::kKeyword, "k");
  QElapsedTimer searchClock;
  searchClock.start();
  qobject_cast<QAbstractButton*>(rt.ControlWidget(main, main_controls::kSearchButton))->click();
  const double late = MaxLateness([&] { return program.SearchThreadTable.Running() == 0; });
  const double windowSeconds = searchClock.nsecsElapsed() / 1e9;
  std::printf("22 workers, %d rows in %.0f ms: user-interface thread late by at most %.2f ms\n",
              rt.RowCount(main, main_controls::kResults), windowSeconds * 1e3, late);
  // The search without a display, best of three: the machine is shared.
  double headless = HeadlessSearchSeconds(engine.Host());
  for (int i = 0; i < 2; ++i) headless = std::min(headless, HeadlessSearchSeconds(engine.Host()));
  std::printf("same search without a display: %.0f ms; in the window %.2fx that\n", headless * 1e3,
              windowSeconds / headless);

  // (2) One worker appending rows as a search worker does.
  rt.DeleteAllRows(main, main_controls::kResults);
  constexpr int kRows = 5000;
  std::atomic_bool finished{false};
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
    finished = true;
  });
  const double lateRows = MaxLateness([&] { return finished.load(); });
  worker.join();
  const double seconds = rowClock.nsecsElapsed() / 1e9;
  std::printf(
      "one worker: %d rows in %.3f s = %.0f rows/s (user-interface thread late by at "
      "most %.2f ms)\n",
      kRows, seconds, kRows / seconds, lateRows);
  rt.CloseWindow(main);
  return 0;
}
