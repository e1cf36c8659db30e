// What every transfer of the program shares: start-up, limits and the switch
// that cancels them all at shutdown.
#pragma once

#include <cstddef>

namespace fernwick {

// Once per process, before any thread is started.
void InitNetwork();

// Makes every running and later transfer fail at once (program shutdown);
// false lets transfers run again.
void CancelAllTransfers(bool cancel = true);
bool TransfersCancelled();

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
