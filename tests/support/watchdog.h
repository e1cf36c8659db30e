// Ends the test process when a step hangs. Tests assert behaviour, not time;
// the watchdog only turns a hang into a failure that names the step.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sync/mutex.h"

namespace fernwick::testing {

class Watchdog {
 public:
  // Generous on purpose: sanitizer builds on a loaded machine are slow.
  explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(60))
      : m_thread([this, step = std::move(step), limit] {
          MutexLock lock(m_mutex);
          if (!m_done.WaitFor(m_mutex, limit, [this]() REQUIRES(m_mutex) { return m_finished; })) {
            std::fprintf(stderr, "watchdog: \"%s\" did not end within %lld s\n", step.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      MutexLock lock(m_mutex);
      m_finished = true;
    }
    m_done.NotifyAll();
    m_thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  Mutex m_mutex;
  Condition m_done;
  bool m_finished GUARDED_BY(m_mutex) = false;
  std::thread m_thread;
};

}  // namespace fernwick::testing
