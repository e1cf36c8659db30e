// Addresses and cookie texts of any shape are taken apart without harm, and
// no run of Set-Cookie values can push the cookie store past its bounds.
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/cookie_jar.h"
#include "net/cookies.h"
#include "net/url.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// At most 50 cookies of at most 4096 bytes (name and value) for one host,
// joined by "; ".
constexpr std::size_t kMostPerHost = 50;
constexpr std::size_t kMostHeader = kMostPerHost * (4096 + 1) + (kMostPerHost - 1) * 2;
constexpr std::size_t kMostCookies = 3000;

// Store operations until the input runs out: a host, a path, a Set-Cookie
// value, a padding, a domain choice and a count. The padding lengthens the
// value towards and past the size bound. The domain choice adds a Domain
// attribute naming the host from one of its dots on, as a site sets cookies
// for its parent domains. A positive count floods: that many times 32
// cookies under new names, to one host or, when the count is odd, spread
// over 80 hosts of new domains, enough to reach the per-domain and the total
// bound. After each operation the headers for the hosts used lately are
// checked.
void FillCookieJar(fernwick::fuzz::Input& input) {
  constexpr std::time_t kNow = 1'800'000'000;
  constexpr int kMostStores = 16384;  // keeps one input quick; 3000 fill the store
  fernwick::CookieJar jar;
  std::deque<std::pair<std::string, std::string>> asked;  // host and path
  const auto ask = [&asked](const std::string& host, const std::string& path) {
    asked.emplace_back(host, path);
    if (asked.size() > 16) asked.pop_front();
  };
  for (int stores = 0; stores < kMostStores && !input.Rest().empty();) {
    const std::string host(input.Next());
    const std::string path(input.Next());
    std::string setCookie(input.Next());
    const int padding = input.Number();
    const int domainFrom = input.Number();
    const int count = input.Number();
    const std::size_t equals = setCookie.find('=');
    if (padding != 0 && equals != std::string::npos)
      setCookie.insert(equals + 1, static_cast<std::size_t>(std::abs(padding)) * 40, 'v');
    std::vector<std::size_t> dots;
    for (std::size_t at = host.find('.'); at != std::string::npos; at = host.find('.', at + 1))
      dots.push_back(at);
    if (domainFrom > 0 && !dots.empty())
      setCookie +=
          "; Domain=" + host.substr(dots[static_cast<std::size_t>(domainFrom) % dots.size()]);
    const int copies = count > 0 ? count * 32 : 1;
    const int hosts = count % 2 != 0 ? 80 : 1;
    for (int i = 0; i < copies && stores < kMostStores; ++i, ++stores) {
      const std::string to = hosts > 1 ? host + std::to_string(i % hosts) : host;
      jar.Store(to, path, copies > 1 ? "n" + std::to_string(i) + setCookie : setCookie, kNow);
      if (i < 2) ask(to, path);
    }
    for (const auto& [h, p] : asked) {
      const std::string header = jar.Header(h, p, true, kNow);
      if (header.size() > kMostHeader) std::abort();
      // Names and values hold no ";", so each "; " joins two cookies.
      std::size_t cookies = header.empty() ? 0 : 1;
      for (std::size_t at = header.find("; "); at != std::string::npos;
           at = header.find("; ", at + 2))
        ++cookies;
      if (cookies > kMostPerHost) std::abort();
    }
    if (jar.Count() > kMostCookies) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick;
  fuzz::Input input(data, size);
  Text old(input.Next());
  Text fresh(input.Next());
  const std::string_view bytes = input.Next();
  const TextView address(bytes);

  UrlHost(address);
  UrlHost(address, true);
  const int port = UrlPort(address);
  if (port < 0 || port > 65535) std::abort();
  const Text path = UrlPath(address);
  if (path.empty() || path[0] != '/') std::abort();

  // An address a browser would read otherwise is refused, never half read.
  if (const std::optional<HttpAddress> parts = ParseHttpAddress(bytes)) {
    if (parts->port < 0 || parts->port > 65535) std::abort();
    if (parts->host.find_first_of("/?#@\\") != std::string_view::npos) std::abort();
    if (const std::optional<std::string> host = CanonicalHost(parts->host)) {
      if (host->empty()) std::abort();
      for (const char c : *host)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%' || c == '/') std::abort();
    }
  }

  const Text merged = MergeCookies(old, fresh);
  if (merged != old) std::abort();
  JoinDistinct(address, ";");
  CookieName(fresh);

  FillCookieJar(input);
  return 0;
}
