// The skinned window while "检测全部" checks 2,000 rows against the demo
// netdisk: how long a key press waits for the user-interface thread, from
// the press to the keyword box's handling of it. The presses come from a
// thread of their own every 4 ms, as a typing user's would, through the
// event queue the window system's input takes. Two rounds: the first asks
// the netdisk (answers trickle in at the checker's pace; measured for its
// first 10 s, the press of the menu item included), the second finds every
// answer remembered and takes them all at once. Goal: 16 ms (one frame) at
// p99.
//
// usage: check_bench [ROWS]
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/main_controls.h"
#include "app/main_window.h"
#include "app/share_checks.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "share/share_link.h"
#include "skin/engine.h"
#include "sync/mutex.h"
#include "text/codec.h"
#include "tools/demo_netdisk.h"

namespace {

using namespace fernwick;

// Key presses sent from another thread; each records how long it waited.
class Presses : public QObject {
 public:
  explicit Presses(QObject* target) : m_target(target) {
    m_clock.start();
    m_target->installEventFilter(this);
  }

  void Start() {
    m_running = true;
    m_sender = std::thread([this] {
      while (m_running) {
        auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        press->setTimestamp(static_cast<quint64>(m_clock.nsecsElapsed() / 1000));
        QCoreApplication::postEvent(m_target, press);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
      }
    });
  }
  // The waits in ms, sorted.
  std::vector<double> Stop() {
    m_running = false;
    m_sender.join();
    QCoreApplication::sendPostedEvents(m_target);
    std::vector<double> waits = std::move(m_waits);
    m_waits.clear();
    std::sort(waits.begin(), waits.end());
    return waits;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto sent = static_cast<qint64>(static_cast<QKeyEvent*>(event)->timestamp());
    m_waits.push_back(static_cast<double>(m_clock.nsecsElapsed() / 1000 - sent) / 1e3);
    return true;  // the box does not take the Shift presses
  }

 private:
  QObject* m_target;
  QElapsedTimer m_clock;  // monotonic, shared by both threads
  std::atomic_bool m_running{false};
  std::thread m_sender;
  std::vector<double> m_waits;  // user-interface thread only
};

void RunFor(
    int ms, const std::function<bool()>& done = [] { return false; }) {
  QEventLoop loop;
  QTimer poll;
  const QDeadlineTimer deadline(ms);
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    if (deadline.hasExpired() || done()) loop.quit();
  });
  poll.start(20);
  loop.exec();
}

void Report(const char* what, const std::vector<double>& waits) {
  if (waits.empty()) return;
  const auto at = [&](double q) {
    return waits[std::min(waits.size() - 1, static_cast<std::size_t>(q * waits.size()))];
  };
  std::printf(
      "GOAL key press during %s: p99 %.2f ms, goal <= 16 ms: %s; median %.2f ms, max "
      "%.2f ms over %zu presses\n",
      what, at(0.99), at(0.99) <= 16 ? "met" : "MISSED", at(0.5), waits.back(), waits.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  InitNetwork();
  QApplication application(argc, argv);
  tools::DemoNetdisk netdisk({.slowMs = 300, .limits = false});
  if (!netdisk.Start()) return 1;
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("fernwick-check-bench-" + std::to_string(getpid()));
  runtime::QtRuntime rt("/nonexistent");
  skin::Engine skin(rt);  // the window as the desktop program shows it
  skin.StartSkinEngine();
  app::Program program;
  program.CheckerSettings = {.base = netdisk.Base(), .cacheFolder = cache};
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();

  // Rows of shares of every checked netdisk and every kind, as a search
  // writes them.
  const share::Netdisk netdisks[] = {
      share::Netdisk::Baidu,  share::Netdisk::Quark,  share::Netdisk::Aliyun,
      share::Netdisk::Pan123, share::Netdisk::Tianyi, share::Netdisk::Uc,
      share::Netdisk::Pan115, share::Netdisk::Lanzou, share::Netdisk::Ctfile};
  int written = 0;
  for (int n = 0; written < rows && n < 10 * rows; ++n) {
    const share::Netdisk disk = netdisks[n % std::size(netdisks)];
    const auto kind =
        static_cast<tools::DemoShareKind>((n / std::size(netdisks)) % tools::kDemoShareKindCount);
    const std::string address = tools::DemoShareAddress(disk, kind, n / (std::size(netdisks) * 8));
    const std::optional<share::ShareLink> link = share::RecognizeAddress(address);
    if (!link) continue;
    ++written;
    rt.AppendRow(main, main_controls::kResults,
                 {DecimalText(written), Gbk("资源分享：电影 第1号文件"), Gbk(address), "",
                  Gbk(share::ChineseName(disk)), "", Gbk("未检测")});
    app::RowOrigin origin;
    origin.shareKey = link->key;
    program.ResultOrigins.push_back(origin);
  }
  rt.RepaintList(main, main_controls::kResults);
  RunFor(300);  // the first frames

  Presses presses(rt.ControlWidget(main, main_controls::kKeyword));
  for (int round = 1; round <= 2; ++round) {
    presses.Start();
    RunFor(100);
    QElapsedTimer clock;
    clock.start();
    // As the menu item does, in the user-interface thread's turn.
    QTimer::singleShot(0, [&] { app::CheckAll(rt, program, main); });
    RunFor(round == 1 ? 10'000 : 60'000, [&] {
      return clock.elapsed() > 200 && program.Checks.answered >= program.Checks.asked;
    });
    const std::vector<double> waits = presses.Stop();
    char what[160];
    std::snprintf(what, sizeof what, "检测全部 of %d rows, %s (%d of %d answers in %.1f s)",
                  written, round == 1 ? "asking the netdisk" : "every answer remembered",
                  program.Checks.answered, program.Checks.asked, clock.elapsed() / 1e3);
    Report(what, waits);
    if (round == 1) {  // the rest of the first round, unmeasured
      RunFor(600'000, [&] { return program.Checks.answered >= program.Checks.asked; });
      std::printf("the first round's %d answers came in %.1f s\n", program.Checks.answered,
                  clock.elapsed() / 1e3);
      program.Checks = {};
    }
  }
  rt.CloseWindow(main);
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
  return 0;
}
