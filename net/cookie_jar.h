// The cookie store that requests share when the caller gives no cookie text of
// its own, as a browser's store is shared by its windows. Safe from any thread.
#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
  };

  mutable std::mutex m_mutex;
  std::vector<Cookie> m_cookies;     // guarded by m_mutex
  unsigned long long m_counter = 0;  // guarded by m_mutex
};

// The store of the whole program.
CookieJar& SharedCookieJar();

}  // namespace fernwick
