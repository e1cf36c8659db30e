// Hosts that asked to be reached over https only (the Strict-Transport-Security
// answer header). Kept in memory for the life of the process, so that after the
// first redirect from http to https later requests skip the http hop.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sync/mutex.h"

namespace fernwick {

class StrictTransportStore {
 public:
  using Clock = std::chrono::steady_clock;
  // Far more than a search ever meets; the entry nearest its end goes first.
  static constexpr std::size_t kMaxHosts = 1000;

  // The first Strict-Transport-Security value of an answer that came over
  // https from `host` (port `httpsPort`). `httpPort` is the port of the http
  // address the request was redirected from on the same host, 0 if none: that
  // move is what later http requests to that port make at once. Addresses by
  // IP number are never remembered, as browsers do.
  void Note(std::string_view host, std::string_view header, int httpPort, int httpsPort,
            Clock::time_point now = Clock::now());

  // The https port that a request for http://host:httpPort goes to instead,
  // if the host asked for https: the port it moved to before, else 443 for 80,
  // else the same port.
  std::optional<int> Upgrade(std::string_view host, int httpPort,
                             Clock::time_point now = Clock::now()) const;

  void Clear();

 private:
  struct Entry {
    Clock::time_point until;
    bool subdomains = false;
    std::map<int, int> moves;  // http port -> https port
  };
  mutable Mutex m_mutex;
  std::map<std::string, Entry, std::less<>> m_hosts GUARDED_BY(m_mutex);
};

// The store that every web request shares.
StrictTransportStore& SharedStrictTransport();

// Whether `host` is an IPv4 or IPv6 number rather than a name.
bool IsIpNumber(std::string_view host);

}  // namespace fernwick
