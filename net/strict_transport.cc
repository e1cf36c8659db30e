/*
 * Remembers hosts that sent a Strict-Transport-Security header, and decides which https port a
 * later http request to them goes to. Note parses the header, then stores under the lower-cased
 * host an expiry, the includeSubDomains flag and any http-to-https port move, all in a
 * mutex-guarded map of at most kMaxHosts entries. Upgrade checks the host itself, then each parent
 * domain. IP numbers are refused by both.
 */
#include "net/strict_transport.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "text/text.h"

namespace fernwick {
namespace {

struct Directives {
  std::optional<std::int64_t> maxAge;
  bool subdomains = false;
};

// "max-age=N; includeSubDomains", names in any case, values maybe quoted. A
// value that is not a plain number makes the whole header void.
std::optional<Directives> Parse(std::string_view header) {
  Directives parsed;
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    const std::string_view part = TrimAsciiSpace(header.substr(0, semicolon));
    header =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    const std::size_t equals = part.find('=');
    const std::string name = AsciiLowered(TrimAsciiSpace(part.substr(0, equals)));
    if (name == "includesubdomains") {
      parsed.subdomains = true;
    } else if (name == "max-age" && equals != std::string_view::npos) {
      std::string_view value = TrimAsciiSpace(part.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      // At most 18 digits keep the value below 10^18, so the int64 sum cannot overflow. A second
      // max-age, even an equal one, voids the header.
      if (value.empty() || value.size() > 18 || parsed.maxAge) return std::nullopt;
      std::int64_t seconds = 0;
      for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
      }
      parsed.maxAge = seconds;
    }
  }
  // A header with includeSubDomains but no max-age records nothing.
  if (!parsed.maxAge) return std::nullopt;
  return parsed;
}

}  // namespace

bool IsIpNumber(std::string_view host) {
  std::string bare(host);
  // Strips the brackets of a URL's IPv6 host, so "[::1]" counts as a number.
  if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
    bare = bare.substr(1, bare.size() - 2);
  unsigned char address[16];
  return inet_pton(AF_INET, bare.c_str(), address) == 1 ||
         inet_pton(AF_INET6, bare.c_str(), address) == 1;
}

void StrictTransportStore::Note(std::string_view host, std::string_view header, int httpPort,
                                int httpsPort, Clock::time_point now) {
  if (host.empty() || IsIpNumber(host)) return;
  const std::optional<Directives> parsed = Parse(header);
  if (!parsed) return;
  const std::string key = AsciiLowered(host);
  MutexLock lock(m_mutex);
  if (*parsed->maxAge == 0) {  // the host takes its request back
    m_hosts.erase(key);
    return;
  }
  // Capped so that the clock arithmetic cannot overflow (about 68 years).
  const auto lifetime = std::chrono::seconds(std::min<std::int64_t>(*parsed->maxAge, 1LL << 31));
  // Only a host that is not yet stored can push the map past kMaxHosts, so at most 1000 entries
  // are ever scanned. The one expiring soonest goes.
  if (!m_hosts.contains(key) && m_hosts.size() >= kMaxHosts) {
    const auto soonest = std::min_element(
        m_hosts.begin(), m_hosts.end(),
        [](const auto& a, const auto& b) { return a.second.until < b.second.until; });
    m_hosts.erase(soonest);
  }
  Entry& entry = m_hosts[key];
  // A new header replaces the expiry and the subdomain flag but keeps the port moves noted
  // earlier.
  entry.until = now + lifetime;
  entry.subdomains = parsed->subdomains;
  // A move is recorded only when this answer followed a redirect from http on the same host.
  if (httpPort > 0) entry.moves[httpPort] = httpsPort;
}

std::optional<int> StrictTransportStore::Upgrade(std::string_view host, int httpPort,
                                                 Clock::time_point now) const {
  if (host.empty() || IsIpNumber(host)) return std::nullopt;
  const std::string name = AsciiLowered(host);
  const int samePort = httpPort == 80 ? 443 : httpPort;
  MutexLock lock(m_mutex);
  // The host itself, then each parent domain that covers its subdomains.
  for (std::size_t from = 0; from != std::string::npos;) {
    const std::string_view candidate = std::string_view(name).substr(from);
    const auto found = m_hosts.find(candidate);
    // An expired entry is skipped but not erased here, and the walk goes on to the parent domains.
    if (found != m_hosts.end() && found->second.until > now &&
        (from == 0 || found->second.subdomains)) {
      // Port moves apply only to the exact host, not to a subdomain matched through its parent.
      if (from == 0) {
        const auto move = found->second.moves.find(httpPort);
        if (move != found->second.moves.end()) return move->second;
      }
      return samePort;
    }
    // For "a.b.test" the candidates are "a.b.test", "b.test" and "test". After the last label,
    // find returns npos and the loop ends.
    const std::size_t dot = name.find('.', from);
    from = dot == std::string::npos ? std::string::npos : dot + 1;
  }
  return std::nullopt;
}

void StrictTransportStore::Clear() {
  MutexLock lock(m_mutex);
  m_hosts.clear();
}

StrictTransportStore& SharedStrictTransport() {
  // Never destroyed: worker threads may still ask while the process ends.
  static auto* store = new StrictTransportStore;
  return *store;
}

}  // namespace fernwick
