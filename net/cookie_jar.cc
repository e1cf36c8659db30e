#include "net/cookie_jar.h"

#include <curl/curl.h>
#include <libpsl.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "net/strict_transport.h"
#include "text/text.h"

namespace fernwick {
namespace {

// Bounded as browsers bound their stores, so that no server can make every
// request to it too large to send or the store grow without end.
constexpr std::size_t kMostCookieBytes = 4096;  // name and value
constexpr std::size_t kMostPerDomain = 50;
constexpr std::size_t kMostCookies = 3000;

bool DomainMatches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.substr(host.size() - domain.size()) == domain &&
         host[host.size() - domain.size() - 1] == '.';
}

bool PathMatches(std::string_view requestPath, std::string_view cookiePath) {
  if (requestPath.substr(0, cookiePath.size()) != cookiePath) return false;
  return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
         requestPath[cookiePath.size()] == '/';
}

// The Public Suffix List as browsers and curl read it: the newer of the
// system's copy and the library's own. Never freed: requests of threads that
// end late may still ask it.
const psl_ctx_t* PublicSuffixes() {
  static const psl_ctx_t* const list = psl_latest(nullptr);
  return list;
}

// A domain under which unrelated owners register names ("com", "com.cn",
// "github.io"). Without the list, a single label is one.
bool IsPublicSuffix(const std::string& domain) {
  if (const psl_ctx_t* list = PublicSuffixes())
    return psl_is_public_suffix2(list, domain.c_str(), PSL_TYPE_ANY) != 0;
  return domain.find('.') == std::string::npos;
}

// The domain whose bound a cookie counts against: the registrable domain of
// its own ("example.com.cn" for "a.example.com.cn"). Every host a cookie is
// sent to has the same one, since no cookie's domain is a public suffix, so
// one host never receives more than one group's cookies.
std::string DomainGroup(const std::string& domain) {
  if (const psl_ctx_t* list = PublicSuffixes()) {
    const char* registrable = psl_registrable_domain(list, domain.c_str());
    return registrable != nullptr ? registrable : domain;
  }
  const std::size_t last = domain.rfind('.');
  if (last == std::string::npos || last == 0) return domain;
  const std::size_t before = domain.rfind('.', last - 1);
  return before == std::string::npos ? domain : domain.substr(before + 1);
}

// The directory of a request path, the default path of its cookies.
std::string DefaultPath(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string_view::npos) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace

void CookieJar::Store(std::string_view host, std::string_view path, std::string_view setCookie,
                      std::time_t now) {
  const std::string requestHost = AsciiLowered(host);
  std::vector<std::string_view> parts;
  for (std::size_t begin = 0; begin <= setCookie.size();) {
    const std::size_t end = std::min(setCookie.find(';', begin), setCookie.size());
    parts.push_back(TrimAsciiSpace(setCookie.substr(begin, end - begin)));
    begin = end + 1;
  }
  const std::string_view pair = parts[0];
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  Cookie cookie;
  cookie.name = std::string(TrimAsciiSpace(pair.substr(0, equals)));
  cookie.value = std::string(TrimAsciiSpace(pair.substr(equals + 1)));
  if (cookie.name.empty()) return;
  cookie.domain = requestHost;
  cookie.path = DefaultPath(path);
  bool maxAgeSeen = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    const std::string key = AsciiLowered(TrimAsciiSpace(parts[i].substr(0, eq)));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : TrimAsciiSpace(parts[i].substr(eq + 1));
    if (key == "domain" && !value.empty()) {
      std::string domain = AsciiLowered(value);
      if (domain.front() == '.') domain.erase(0, 1);
      // A public suffix ("com.cn", "github.io", a single label such as
      // localhost) or an IP number: only that host itself may set it, and
      // only for itself.
      if (IsPublicSuffix(domain) || IsIpNumber(requestHost)) {
        if (domain != requestHost) return;
        cookie.domain = requestHost;
        cookie.hostOnly = true;
        continue;
      }
      if (!DomainMatches(requestHost, domain)) return;  // not the sender's to set
      cookie.domain = domain;
      cookie.hostOnly = false;
    } else if (key == "path" && !value.empty() && value.front() == '/') {
      cookie.path = std::string(value);
    } else if (key == "secure") {
      cookie.secure = true;
    } else if (key == "max-age" && !value.empty()) {
      maxAgeSeen = true;
      const long long seconds = std::atoll(std::string(value).c_str());
      cookie.expires = seconds <= 0 ? 1 : now + static_cast<std::time_t>(seconds);
    } else if (key == "expires" && !maxAgeSeen && !value.empty()) {
      const time_t when = curl_getdate(std::string(value).c_str(), nullptr);
      if (when != -1) cookie.expires = when <= 0 ? 1 : when;
    }
  }
  if (cookie.name.size() + cookie.value.size() > kMostCookieBytes) return;
  const bool expired = cookie.expires != 0 && cookie.expires <= now;
  cookie.group = DomainGroup(cookie.domain);
  MutexLock lock(m_mutex);
  if (!expired && cookie.expires != 0 && cookie.expires <= m_purgedAt)
    m_purgedAt = -1;  // stored at an earlier time than the last purge's
  const auto groupOf = [this](const std::string& group) REQUIRES(m_mutex) -> std::vector<Place>* {
    const auto found = m_groups.find(group);
    return found == m_groups.end() ? nullptr : &found->second;
  };
  if (std::vector<Place>* group = groupOf(cookie.group)) {
    const auto same = std::find_if(group->begin(), group->end(), [&](Place c) {
      return c->name == cookie.name && c->domain == cookie.domain && c->path == cookie.path;
    });
    if (same != group->end()) {
      if (expired) {
        Erase(*same);
      } else {
        cookie.created = (*same)->created;  // it keeps its place
        **same = std::move(cookie);
      }
      return;
    }
  }
  if (expired) return;
  // Expired cookies make room before live ones.
  if (const std::vector<Place>* group = groupOf(cookie.group);
      group != nullptr && group->size() >= kMostPerDomain) {
    EraseExpired(*group, now);
    group = groupOf(cookie.group);
    if (group != nullptr && group->size() >= kMostPerDomain) Erase(group->front());
  }
  if (m_cookies.size() >= kMostCookies && m_purgedAt != now) {
    std::vector<Place> all;
    for (Place c = m_cookies.begin(); c != m_cookies.end(); ++c) all.push_back(c);
    EraseExpired(std::move(all), now);
    m_purgedAt = now;  // what is stored later at this time has not expired
  }
  if (m_cookies.size() >= kMostCookies) Erase(m_cookies.begin());
  cookie.created = ++m_counter;
  m_cookies.push_back(std::move(cookie));
  const Place added = std::prev(m_cookies.end());
  m_groups[added->group].push_back(added);
}

void CookieJar::Erase(Place place) {
  const auto group = m_groups.find(place->group);
  std::erase(group->second, place);
  if (group->second.empty()) m_groups.erase(group);
  m_cookies.erase(place);
}

void CookieJar::EraseExpired(std::vector<Place> places, std::time_t now) {
  for (Place place : places)
    if (place->expires != 0 && place->expires <= now) Erase(place);
}

std::string CookieJar::Header(std::string_view host, std::string_view path, bool secure,
                              std::time_t now) const {
  const std::string requestHost = AsciiLowered(host);
  const std::string_view requestPath = path.substr(0, path.find_first_of("?#"));
  std::vector<const Cookie*> matching;
  MutexLock lock(m_mutex);
  const auto group = m_groups.find(DomainGroup(requestHost));
  if (group == m_groups.end()) return {};
  for (const Place place : group->second) {
    const Cookie& cookie = *place;
    if (cookie.expires != 0 && cookie.expires <= now) continue;
    if (cookie.secure && !secure) continue;
    if (cookie.hostOnly ? requestHost != cookie.domain : !DomainMatches(requestHost, cookie.domain))
      continue;
    if (!PathMatches(requestPath.empty() ? "/" : requestPath, cookie.path)) continue;
    matching.push_back(&cookie);
  }
  // Longer paths first, then older cookies first.
  std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    return a->created < b->created;
  });
  std::string header;
  for (const Cookie* cookie : matching) {
    if (!header.empty()) header += "; ";
    header += cookie->name + "=" + cookie->value;
  }
  return header;
}

void CookieJar::Clear() {
  MutexLock lock(m_mutex);
  m_groups.clear();
  m_cookies.clear();
  m_purgedAt = -1;
}

std::size_t CookieJar::Count() const {
  MutexLock lock(m_mutex);
  return m_cookies.size();
}

CookieJar& SharedCookieJar() {
  static CookieJar jar;
  return jar;
}

}  // namespace fernwick
