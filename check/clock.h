// The time the checker paces its requests and ages its remembered answers
// by: the system's clocks, or a clock the tests move by hand.
#pragma once

#include <chrono>
#include <functional>
#include <map>

#include "sync/mutex.h"

namespace fernwick::check {

class Clock {
 public:
  virtual ~Clock() = default;
  // For intervals: never goes back.
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // For remembered answers, which outlive the process.
  virtual std::chrono::system_clock::time_point WallNow() = 0;

  // Waiting for a time on this clock. The system's clocks move by themselves,
  // so a thread waits for the time left; a clock moved by hand tells its
  // watchers after each move instead, and nobody waits on real time for it.
  virtual bool MovesByItself() const { return true; }
  using Watcher = std::function<void()>;
  // A token for Unwatch; the system's clocks never call a watcher.
  virtual int Watch(Watcher watcher) {
    (void)watcher;
    return 0;
  }
  virtual void Unwatch(int token) { (void)token; }
};

// The system's clocks.
Clock& SystemClock();

// A clock that stands still until moved: for tests, which never sleep.
// Thread-safe. Watchers are called on the thread that moves it, free to read
// the clock; once Unwatch returns, the watcher is not running and is never
// called again.
class ManualClock final : public Clock {
 public:
  ManualClock();
  std::chrono::steady_clock::time_point Now() override;
  std::chrono::system_clock::time_point WallNow() override;
  bool MovesByItself() const override { return false; }
  int Watch(Watcher watcher) override;
  void Unwatch(int token) override;

  // Moves both clocks forward by `step`.
  void Advance(std::chrono::steady_clock::duration step);

 private:
  Mutex m_calling;  // held while watchers run, so that Unwatch can wait them out
  Mutex m_mutex;
  std::chrono::steady_clock::time_point m_now GUARDED_BY(m_mutex);
  std::chrono::system_clock::time_point m_wallNow GUARDED_BY(m_mutex);
  std::map<int, Watcher> m_watchers GUARDED_BY(m_calling);
  int m_nextToken GUARDED_BY(m_calling) = 1;
};

}  // namespace fernwick::check
