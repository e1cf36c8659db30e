#include "net/proxy.h"

#include <cstdlib>

#include "net/url.h"
#include "sync/mutex.h"
#include "text/text.h"

namespace fernwick {
namespace {

Mutex g_proxyMutex;
std::optional<std::string> g_proxy GUARDED_BY(g_proxyMutex);

// The first of the variables that is set and not empty.
std::string_view Environment(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// An IPv4 or IPv6 address rather than a name.
bool IsAddressLiteral(std::string_view host) {
  return host.find(':') != std::string_view::npos ||
         host.find_first_not_of("0123456789.") == std::string_view::npos;
}

}  // namespace

void SetProxy(std::optional<std::string> url) {
  MutexLock lock(g_proxyMutex);
  g_proxy = std::move(url);
}

bool NoProxyCovers(std::string_view noProxy, std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  for (const std::string& piece : SplitBytes(noProxy, ",")) {
    std::string_view entry = TrimAsciiSpace(piece);
    if (entry == "*") return true;
    if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    if (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
    const std::string domain = AsciiLowered(entry);
    // An address covers itself only; a name covers the names below it too.
    if (domain.empty()) continue;
    if (IsAddressLiteral(host) ? host == domain : HostWithin(host, domain)) return true;
  }
  return false;
}

std::string ProxyFor(std::string_view host, bool secure) {
  {
    MutexLock lock(g_proxyMutex);
    if (g_proxy) return *g_proxy;
  }
  if (NoProxyCovers(Environment({"no_proxy", "NO_PROXY"}), host)) return {};
  // Only the lower-case http_proxy: a web server's programs get HTTP_PROXY
  // from a request's "Proxy:" header.
  const std::string_view proxy =
      secure ? Environment({"https_proxy", "HTTPS_PROXY"}) : Environment({"http_proxy"});
  return std::string(!proxy.empty() ? proxy : Environment({"all_proxy", "ALL_PROXY"}));
}

}  // namespace fernwick
