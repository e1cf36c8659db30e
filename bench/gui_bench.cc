// The main window during a search, one process that bench/gui_bench.py
// drives: it opens the window (skinned as the desktop program shows it, or
// with --plain a plain Qt window: the same form and list, no skin engine, no
// hook, no palette), then reads commands on standard input:
//
//   search HOST SITES   a search of the first SITES preset sites against the
//                       engine at HOST, pressing the search button as the
//                       user does; the answer is one line,
//                       "search ms=M rows=R measured=yes|no keys=K lost=L",
//                       then when keys were measured a line
//                       "key-ms A@T B@T ...", a press's time to the handler
//                       and when it was sent from the button's press
//   quit
//
// The search's time runs from the press of the button to the rows shown:
// every task ended and the list painted after its last rows. On an X server
// (QT_QPA_PLATFORM=xcb) with --keys, a key is pressed meanwhile through XTEST
// as a user's keyboard presses it, and each press is timed to the keyword
// box's key handling (bench/key_latency.h).
//
// usage: gui_bench [--plain] [--keys]
#include <unistd.h>

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/main_controls.h"
#include "app/main_window.h"
#include "app/program.h"
#include "key_latency.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "search/site_catalogue.h"
#include "skin/engine.h"

namespace fernwick::resources {
std::string_view BackgroundPicture();
}

namespace {

using namespace fernwick;
using Clock = std::chrono::steady_clock;

// Notes when a widget was last painted.
class PaintClock final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) last = Clock::now();
    return false;
  }
  Clock::time_point last;
};

class Bench {
 public:
  Bench(bool plain, bool keys) : m_keys(keys) {
    if (!plain) {
      m_skin = std::make_unique<skin::Engine>(m_rt);
      m_skin->StartSkinEngine();
      m_skin->PreparePicture(resources::BackgroundPicture());  // as desktop/main.cc does
    }
    m_window = std::make_unique<app::MainWindow>(
        m_rt, m_program, m_skin ? static_cast<skin_api::SkinEngine&>(*m_skin) : m_noSkin);
    m_main = m_window->Open();
    m_rt.SetText(m_main, main_controls::kKeyword, "k");
    if (auto* list =
            qobject_cast<QAbstractScrollArea*>(m_rt.ControlWidget(m_main, main_controls::kResults)))
      list->viewport()->installEventFilter(&m_listPaints);
  }

  ~Bench() { app::EndSearches(m_rt, m_program); }

  void Search(const std::string& host, int sites) {
    m_program.EngineHost = Text(host);
    m_program.StatusDocumentUrl = Text("http://" + host + "/992.txt");
    for (const search::Site& site : search::SiteCatalogue)
      m_rt.SetChecked(m_main, site.checkBox, site.index <= sites);
    // The last search's rows go before the clock starts: every search
    // starts from an empty list.
    m_rt.DeleteAllRows(m_main, main_controls::kResults);
    Settle(50);

    auto* keyword = qobject_cast<QLineEdit*>(m_rt.ControlWidget(m_main, main_controls::kKeyword));
    auto* button =
        qobject_cast<QAbstractButton*>(m_rt.ControlWidget(m_main, main_controls::kSearchButton));
    if (keyword == nullptr || button == nullptr) {
      std::printf("error: the form has no keyword box or search button\n");
      std::fflush(stdout);
      return;
    }
    keyword->end(false);  // the key pressed meanwhile moves the caret nowhere
    Clock::time_point started, ended;
    bench::KeyOptions options;
    options.inject = m_keys;
    const bench::KeyLatencies keys = bench::MeasureKeysDuring(
        *keyword,
        [&] {
          started = Clock::now();
          button->click();
        },
        [&] {
          if (m_program.SearchThreadTable.Running() != 0) return false;
          ended = Clock::now();
          return true;
        },
        options);
    // The rows are shown once the list has painted them: the paint that
    // follows the last rows, if one is still to come.
    Settle(50);
    if (m_listPaints.last > ended) ended = m_listPaints.last;
    const std::string why = m_keys && !keys.measured ? " unmeasured: " + keys.why : "";
    std::printf("search ms=%.2f rows=%d measured=%s keys=%zu lost=%d%s\n",
                std::chrono::duration<double, std::milli>(ended - started).count(),
                m_rt.RowCount(m_main, main_controls::kResults), keys.measured ? "yes" : "no",
                keys.ms.size(), keys.lost, why.c_str());
    if (keys.measured) {
      std::string line = "key-ms";
      for (std::size_t i = 0; i < keys.ms.size(); ++i)
        line += " " + std::to_string(keys.ms[i]) + "@" + std::to_string(keys.sentAtMs[i]);
      std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
  }

 private:
  // Runs the event loop for `ms` milliseconds.
  static void Settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

  const bool m_keys;
  runtime::QtRuntime m_rt{"/nonexistent"};
  std::unique_ptr<skin::Engine> m_skin;
  skin_api::NoSkin m_noSkin;
  app::Program m_program;
  std::unique_ptr<app::MainWindow> m_window;
  runtime::WindowId m_main = 0;
  PaintClock m_listPaints;
};

}  // namespace

int main(int argc, char** argv) {
  bool plain = false, keys = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plain") plain = true;
    if (arg == "--keys") keys = true;
  }
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  InitNetwork();
  QApplication application(argc, argv);
  Bench bench(plain, keys);
  // The window's first frames are painted before anything is measured.
  QTimer::singleShot(300, &application, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });

  // Commands, a line at a time, run one after the other on this thread.
  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      QCoreApplication::exit(0);
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t end = 0;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::istringstream command(pending.substr(0, end));
      pending.erase(0, end + 1);
      std::string verb, host;
      int sites = 0;
      command >> verb;
      if (verb == "quit") {
        input.setEnabled(false);
        QCoreApplication::exit(0);
        return;
      }
      if (verb == "search" && (command >> host >> sites)) {
        input.setEnabled(false);  // no command is read while one runs
        bench.Search(host, sites);
        input.setEnabled(true);
      } else {
        std::printf("error: unknown command\n");
        std::fflush(stdout);
      }
    }
  });
  return application.exec();
}
