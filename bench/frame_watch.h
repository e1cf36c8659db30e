// What bench/first_frame.py reads of a cold start, the same for the program
// and for the hello world it is measured against: the monotonic clock when
// the first frame of a top-level window has been painted and flushed, and
// the resident memory after a second of idling; then the program quits.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace fernwick::bench {

inline long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Installed on the application before any window is shown.
class FrameWatch final : public QObject {
 public:
  FrameWatch() = default;
  explicit FrameWatch(std::function<void()> onFrame) : m_onFrame(std::move(onFrame)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_seen || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow()) return false;
    m_seen = true;
    // Once this paint and its children's have been drawn and flushed.
    QTimer::singleShot(0, this, [this] {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      m_frame = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
      if (m_onFrame) m_onFrame();
      QTimer::singleShot(1000, this, [this] {
        std::printf("first-frame-ns %lld rss-kb %ld\n", m_frame, ResidentKilobytes());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    });
    return false;
  }

 private:
  std::function<void()> m_onFrame;
  bool m_seen = false;
  long long m_frame = 0;
};

}  // namespace fernwick::bench
