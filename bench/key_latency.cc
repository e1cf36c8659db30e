#include "key_latency.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "xtest_keyboard.h"

namespace fernwick::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The presses sent and the receipts seen, in order; shared by the injecting
// thread and the user-interface thread.
struct Presses {
  std::mutex mutex;
  std::condition_variable received;
  std::vector<Clock::time_point> sentAt;      // guarded by mutex
  std::vector<Clock::time_point> receivedAt;  // guarded by mutex
  bool stop = false;                          // guarded by mutex
  int lost = 0;                               // guarded by mutex
};

// Notes when the receiver's key handling gets a press of the key: the
// application's filters run just before the widget's own handling.
class ReceiptFilter final : public QObject {
 public:
  ReceiptFilter(const QWidget& receiver, int qtKey, Presses& presses)
      : m_receiver(receiver), m_qtKey(qtKey), m_presses(presses) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != &m_receiver) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != m_qtKey || key->isAutoRepeat()) return false;
    const Clock::time_point now = Clock::now();
    {
      const std::lock_guard lock(m_presses.mutex);
      m_presses.receivedAt.push_back(now);
    }
    m_presses.received.notify_all();
    return false;
  }

 private:
  const QWidget& m_receiver;
  const int m_qtKey;
  Presses& m_presses;
};

// Runs the event loop until `ready` or the deadline; gives `ready()`.
bool ProcessUntil(const std::function<bool()>& ready, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!ready() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  return ready();
}

}  // namespace

KeyLatencies MeasureKeysDuring(QWidget& receiver, const std::function<void()>& start,
                               const std::function<bool()>& done, const KeyOptions& options) {
  KeyLatencies result;
  if (!options.inject) {
    result.why = "no keys asked for";
  } else if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    result.why =
        "not on an X server (platform " + QGuiApplication::platformName().toStdString() + ")";
  }
  std::unique_ptr<XTestKeyboard> keyboard;
  if (result.why.empty()) keyboard = XTestKeyboard::Open(&result.why);
  if (keyboard) {
    // The keys go where the server's focus is: the receiver's window,
    // active, with the receiver focused in it.
    QWidget* window = receiver.window();
    window->raise();
    window->activateWindow();
    receiver.setFocus(Qt::OtherFocusReason);
    if (!ProcessUntil([&] { return window->isActiveWindow() && receiver.hasFocus(); }, 3000)) {
      result.why = "the window did not get the keyboard focus";
      keyboard.reset();
    }
  }

  Presses presses;
  ReceiptFilter filter(receiver, options.qtKey, presses);
  std::thread injector;
  if (keyboard) {
    qApp->installEventFilter(&filter);
    injector = std::thread([&] {
      std::mt19937 random(25);
      std::uniform_int_distribution<int> pause(options.minPauseMs, options.maxPauseMs);
      std::unique_lock lock(presses.mutex);
      while (!presses.stop) {
        const std::size_t index = presses.sentAt.size();
        presses.sentAt.push_back(Clock::now());
        lock.unlock();
        keyboard->Tap(options.keysym);
        lock.lock();
        // One press at a time: a press waiting behind another would time
        // the queue, not the program.
        if (!presses.received.wait_for(lock, std::chrono::seconds(1),
                                       [&] { return presses.receivedAt.size() > index; })) {
          ++presses.lost;  // its receipt would be taken for the next one's: no more presses
          return;
        }
        presses.received.wait_for(lock, std::chrono::milliseconds(pause(random)),
                                  [&] { return presses.stop; });
      }
    });
  }

  const Clock::time_point began = Clock::now();
  start();
  QEventLoop loop;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  if (!done()) loop.exec();
  poll.stop();
  result.actionSeconds = std::chrono::duration<double>(Clock::now() - began).count();

  if (keyboard) {
    {
      const std::lock_guard lock(presses.mutex);
      presses.stop = true;
    }
    presses.received.notify_all();
    // The press in flight, if any, is still received and counted.
    ProcessUntil(
        [&] {
          const std::lock_guard lock(presses.mutex);
          return presses.receivedAt.size() >= presses.sentAt.size() || presses.lost > 0;
        },
        1000);
    injector.join();
    qApp->removeEventFilter(&filter);
    // The release of the last press, and anything else the keys set off.
    ProcessUntil([] { return false; }, 20);
    const std::lock_guard lock(presses.mutex);
    const std::size_t count = std::min(presses.sentAt.size(), presses.receivedAt.size());
    for (std::size_t i = 0; i < count; ++i) {
      result.ms.push_back(
          std::chrono::duration<double, std::milli>(presses.receivedAt[i] - presses.sentAt[i])
              .count());
      result.sentAtMs.push_back(
          std::chrono::duration<double, std::milli>(presses.sentAt[i] - began).count());
    }
    result.lost = static_cast<int>(presses.sentAt.size() - count);
    result.measured = true;
  }
  return result;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank =
      static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

}  // namespace fernwick::bench
