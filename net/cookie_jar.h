// The cookie store that requests share when the caller gives no cookie text of
// its own, as a browser's store is shared by its windows. Safe from any thread.
// Bounded: at most 4096 bytes of name and value per cookie, 50 cookies per
// domain and 3000 in all, the oldest dropped first.
#pragma once

#include <ctime>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sync/mutex.h"

namespace fernwick {

class CookieJar {
 public:
  // Takes one "Set-Cookie" header value received from `host` for `path`.
  void Store(std::string_view host, std::string_view path, std::string_view setCookie,
             std::time_t now = std::time(nullptr));
  // The "name=value; name=value" text to send to `host` for `path`; empty
  // when no cookie applies.
  std::string Header(std::string_view host, std::string_view path, bool secure,
                     std::time_t now = std::time(nullptr)) const;
  void Clear();
  // How many cookies are kept.
  std::size_t Count() const;

 private:
  struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    bool hostOnly = true;
    std::string path;
    bool secure = false;
    std::time_t expires = 0;  // 0: until the program ends
    unsigned long long created = 0;
    std::string group;  // the domain whose bound it counts against
  };
  using Place = std::list<Cookie>::iterator;

  // Removes one cookie from the store and from its group.
  void Erase(Place place) REQUIRES(m_mutex);
  // Removes the expired cookies among `places`.
  void EraseExpired(std::vector<Place> places, std::time_t now) REQUIRES(m_mutex);

  mutable Mutex m_mutex;
  std::list<Cookie> m_cookies GUARDED_BY(m_mutex);  // oldest first
  // Each domain group's cookies, oldest first: all that one host can be sent
  // and all that a new cookie may replace lie in one group.
  std::unordered_map<std::string, std::vector<Place>> m_groups GUARDED_BY(m_mutex);
  unsigned long long m_counter GUARDED_BY(m_mutex) = 0;
  std::time_t m_purgedAt GUARDED_BY(m_mutex) = -1;  // no cookie had expired then
};

// The store of the whole program.
CookieJar& SharedCookieJar();

}  // namespace fernwick
