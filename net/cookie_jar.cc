#include "net/cookie_jar.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>

#include "text/text.h"

namespace fernwick {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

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
  const std::string requestHost = LowerAscii(host);
  std::vector<std::string_view> parts;
  for (std::size_t begin = 0; begin <= setCookie.size();) {
    const std::size_t end = std::min(setCookie.find(';', begin), setCookie.size());
    parts.push_back(Trim(setCookie.substr(begin, end - begin)));
    begin = end + 1;
  }
  const std::string_view pair = parts[0];
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  Cookie cookie;
  cookie.name = std::string(Trim(pair.substr(0, equals)));
  cookie.value = std::string(Trim(pair.substr(equals + 1)));
  if (cookie.name.empty()) return;
  cookie.domain = requestHost;
  cookie.path = DefaultPath(path);
  bool maxAgeSeen = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::size_t eq = parts[i].find('=');
    const std::string key = LowerAscii(Trim(parts[i].substr(0, eq)));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : Trim(parts[i].substr(eq + 1));
    if (key == "domain" && !value.empty()) {
      std::string domain = LowerAscii(value);
      if (domain.front() == '.') domain.erase(0, 1);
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
  std::lock_guard lock(m_mutex);
  const auto same = std::find_if(m_cookies.begin(), m_cookies.end(), [&](const Cookie& c) {
    return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
  });
  const bool expired = cookie.expires != 0 && cookie.expires <= now;
  if (same != m_cookies.end()) {
    cookie.created = same->created;
    if (expired)
      m_cookies.erase(same);
    else
      *same = std::move(cookie);
    return;
  }
  if (expired) return;
  cookie.created = ++m_counter;
  m_cookies.push_back(std::move(cookie));
}

std::string CookieJar::Header(std::string_view host, std::string_view path, bool secure,
                              std::time_t now) const {
  const std::string requestHost = LowerAscii(host);
  const std::string_view requestPath = path.substr(0, path.find_first_of("?#"));
  std::vector<const Cookie*> matching;
  std::lock_guard lock(m_mutex);
  for (const Cookie& cookie : m_cookies) {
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
  std::lock_guard lock(m_mutex);
  m_cookies.clear();
}

CookieJar& SharedCookieJar() {
  static CookieJar jar;
  return jar;
}

}  // namespace fernwick
