#include "check/clock.h"

namespace fernwick::check {
namespace {

class SystemClocks final : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point WallNow() override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace

Clock& SystemClock() {
  static SystemClocks clocks;
  return clocks;
}

// Starts far from zero, so that "long ago" minus a pause is still a time,
// and at a fixed wall time, so that what a test writes is the same each run.
ManualClock::ManualClock()
    : m_now(std::chrono::steady_clock::time_point(std::chrono::hours(24 * 365))),
      m_wallNow(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))) {}

std::chrono::steady_clock::time_point ManualClock::Now() {
  MutexLock lock(m_mutex);
  return m_now;
}

std::chrono::system_clock::time_point ManualClock::WallNow() {
  MutexLock lock(m_mutex);
  return m_wallNow;
}

int ManualClock::Watch(Watcher watcher) {
  MutexLock lock(m_calling);
  const int token = m_nextToken++;
  m_watchers.emplace(token, std::move(watcher));
  return token;
}

void ManualClock::Unwatch(int token) {
  MutexLock lock(m_calling);
  m_watchers.erase(token);
}

void ManualClock::Advance(std::chrono::steady_clock::duration step) {
  {
    MutexLock lock(m_mutex);
    m_now += step;
    m_wallNow += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
  }
  MutexLock calling(m_calling);
  for (const auto& [token, watcher] : m_watchers) watcher();
}

}  // namespace fernwick::check
