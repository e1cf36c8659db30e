// What every transfer of the program shares: start-up and limits.
#pragma once

#include <cstddef>

namespace fernwick {

// Once per process, before any thread is started.
void InitNetwork();

// Network calls always end: each limit makes the transfer a failed request.
struct NetworkLimits {
  long connectTimeoutSeconds = 15;
  long stallSeconds = 30;  // no byte moved for this long
  long maxRedirects = 10;
  std::size_t maxBodyBytes = std::size_t{32} << 20;
};

NetworkLimits CurrentNetworkLimits();
// For tests that cannot wait for the real limits.
void SetNetworkLimits(const NetworkLimits& limits);

}  // namespace fernwick
