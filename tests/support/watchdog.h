// Ends the test process when a step hangs. Tests assert behaviour, not time;
// the watchdog only turns a hang into a failure that names the step.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace fernwick::testing {

class Watchdog {
 public:
  // Generous on purpose: sanitizer builds on a loaded machine are slow.
  explicit Watchdog(std::string step, std::chrono::seconds limit = std::chrono::seconds(60))
      : m_thread([this, step = std::move(step), limit] {
          std::unique_lock lock(m_mutex);
          if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
            std::fprintf(stderr, "watchdog: \"%s\" did not end within %lld s\n", step.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;  // guarded by m_mutex
  std::thread m_thread;
};

}  // namespace fernwick::testing
