// The time the checker paces its requests and ages its remembered answers
// by: the system's clocks, or a clock the tests move by hand.
#pragma once

#include <chrono>

namespace fernwick::check {

class Clock {
 public:
  virtual ~Clock() = default;
  // For intervals: never goes back.
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // For remembered answers, which outlive the process.
  virtual std::chrono::system_clock::time_point WallNow() = 0;
};

// The system's clocks.
Clock& SystemClock();

}  // namespace fernwick::check
