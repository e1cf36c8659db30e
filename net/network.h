// What every transfer of the program shares: start-up and limits.
#pragma once

#include <cstddef>
#include <string>

namespace fernwick {

// Once per process, before any thread is started.
void InitNetwork();

// Network calls always end: each limit makes the transfer a failed request.
struct NetworkLimits {
  long connectTimeoutSeconds = 15;
  // From the start of a request to its last byte, redirects included; a
  // request may ask for its own (WebRequestOptions::totalSeconds).
  long totalSeconds = 30;
  // Slower than this many bytes a second for lowSpeedSeconds on end; a
  // server that sends nothing at all is the slowest case.
  long lowSpeedBytesPerSecond = 100;
  long lowSpeedSeconds = 15;
  long maxRedirects = 10;
  // All header and trailer lines of one response, its interim ones included.
  std::size_t maxHeaderBytes = std::size_t{256} << 10;
  // After decoding; a result page is a few hundred KiB.
  std::size_t maxBodyBytes = std::size_t{8} << 20;
};

NetworkLimits CurrentNetworkLimits();
// For tests that cannot wait for the real limits.
void SetNetworkLimits(const NetworkLimits& limits);

// The certificates (PEM) that https answers must chain to, in place of the
// system's; empty: the system's again. For tests and demos with a
// certificate of their own.
void SetTrustedCertificates(std::string pem);

}  // namespace fernwick
