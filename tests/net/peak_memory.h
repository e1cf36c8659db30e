// The process's peak resident memory over one stretch of a test: how far it
// rose above what was resident when the stretch began.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace fernwick::testing {

class PeakMemory {
 public:
  // Resets the kernel's high-water mark where it can, so that the peaks of
  // earlier tests in the same process cannot hide this stretch's peak.
  PeakMemory() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    m_reset = fd >= 0 && ::write(fd, "5", 1) == 1;
    if (fd >= 0) ::close(fd);
    m_start = m_reset ? StatusKiB("VmRSS:") : MaxRssKiB();
  }

  std::size_t GrowthBytes() const {
    const std::size_t peak = m_reset ? StatusKiB("VmHWM:") : MaxRssKiB();
    return peak > m_start ? (peak - m_start) * 1024 : 0;
  }

 private:
  static std::size_t StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stoul(line.substr(field.size()));
    return 0;
  }
  static std::size_t MaxRssKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss);
  }

  bool m_reset = false;
  std::size_t m_start = 0;  // KiB
};

}  // namespace fernwick::testing
