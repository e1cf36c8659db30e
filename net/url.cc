#include "net/url.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <algorithm>
#include <cstdlib>

namespace fernwick {
namespace {

// C0 controls, DEL, and the C1 controls as UTF-8 writes them (C2 80..C2 9F).
bool HoldsControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// The characters of a host name in ASCII; "_" stands in real names.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

Text UrlHost(TextView address, bool keepPort) {
  Text url = LowerAscii(address);
  if (url.empty() || url.back() != '/') url.push_back('/');
  TextView scheme = "https://";
  if (!url.starts_with(scheme)) {
    scheme = "http://";
    if (FindText(url, scheme) < 0) url.insert(0, scheme);
  }
  const Text host = TextBetween(url, scheme, "/");
  if (keepPort) return host;
  const int colon = FindText(host, ":");
  return colon < 0 ? host : host.substr(0, static_cast<std::size_t>(colon) - 1);
}

int UrlPort(TextView address) {
  const Text host = UrlHost(address, true);
  const std::size_t colon = host.rfind(':');
  if (colon == Text::npos) {
    return LowerAscii(address.substr(0, 5)) == "https" ? 443 : 80;
  }
  // Leading digits as a number; anything else, or a number no port can be, is 0.
  long port = 0;
  for (std::size_t at = colon + 1; at < host.size() && host[at] >= '0' && host[at] <= '9'; ++at) {
    port = port * 10 + (host[at] - '0');
    if (port > 65535) return 0;
  }
  return static_cast<int>(port);
}

Text UrlPath(TextView address) {
  const Text host = UrlHost(address);
  // Look for the host after the scheme, so that a host such as "h" or "tp" is
  // not found inside "http".
  const int scheme = FindText(address, "://");
  const bool leadingScheme =
      scheme > 0 && FindText(address.substr(0, static_cast<std::size_t>(scheme)), "/") < 0;
  const int at = FindText(address, host, leadingScheme ? scheme + 3 : 1, true);
  const int slash = at < 0 ? -1 : FindText(address, "/", at);
  if (slash < 0) return "/";
  return Text(address.substr(static_cast<std::size_t>(slash) - 1));
}

std::string EscapeForAddress(std::string_view bytes, std::string_view alsoEscaped) {
  return PercentEncode(bytes, [alsoEscaped](unsigned char c) {
    return c > 0x20 && c < 0x7F && alsoEscaped.find(static_cast<char>(c)) == std::string_view::npos;
  });
}

std::optional<HttpAddress> ParseHttpAddress(std::string_view address) {
  if (HoldsControl(address)) return std::nullopt;
  HttpAddress parts;
  std::size_t at;
  if (StartsWithIgnoringAsciiCase(address, "http://")) {
    at = 7;
  } else if (StartsWithIgnoringAsciiCase(address, "https://")) {
    at = 8;
    parts.secure = true;
  } else {
    return std::nullopt;
  }
  parts.port = parts.secure ? 443 : 80;
  const std::size_t authorityEnd = std::min(address.find_first_of("/?#", at), address.size());
  std::string_view authority = address.substr(at, authorityEnd - at);
  // Browsers read "\\" as "/": the host would end there for them.
  if (authority.find('\\') != std::string_view::npos) return std::nullopt;
  if (const std::size_t user = authority.rfind('@'); user != std::string_view::npos) {
    parts.hasUserinfo = true;
    authority.remove_prefix(user + 1);
  }
  std::size_t hostEnd;
  if (!authority.empty() && authority.front() == '[') {
    hostEnd = authority.find(']');
    if (hostEnd == std::string_view::npos) return std::nullopt;
    ++hostEnd;
    if (hostEnd < authority.size() && authority[hostEnd] != ':') return std::nullopt;
  } else {
    hostEnd = std::min(authority.find(':'), authority.size());
  }
  parts.host = authority.substr(0, hostEnd);
  if (hostEnd < authority.size()) {
    parts.hasPort = true;
    const std::string_view digits = authority.substr(hostEnd + 1);
    if (!digits.empty()) {
      long port = 0;
      for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
        if (port > 65535) return std::nullopt;
      }
      parts.port = static_cast<int>(port);
    }
  }
  const std::size_t pathEnd = std::min(address.find_first_of("?#", authorityEnd), address.size());
  parts.path = address.substr(authorityEnd, pathEnd - authorityEnd);
  parts.rest = address.substr(pathEnd);
  return parts;
}

std::optional<std::string> CanonicalHost(std::string_view host) {
  if (host.empty()) return std::nullopt;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    const std::string number(host.substr(1, host.size() - 2));
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, number.c_str(), bytes) != 1) return std::nullopt;
    return AsciiLowered(host);
  }
  std::string ascii;
  if (std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; })) {
    ascii = AsciiLowered(host);
  } else {
    // As browsers map it: full-width letters and dots, case, then Punycode.
    // Without the STD3 rules, as browsers: libidn2 would drop a full-width
    // "/" under them, where browsers map it to "/" and refuse the host.
    char* mapped = nullptr;
    const std::string name(host);
    if (idn2_to_ascii_8z(name.c_str(), &mapped, IDN2_NONTRANSITIONAL) != IDN2_OK)
      return std::nullopt;
    ascii = AsciiLowered(mapped);
    idn2_free(mapped);
  }
  if (!std::all_of(ascii.begin(), ascii.end(), IsHostChar)) return std::nullopt;
  return ascii;
}

bool HostWithin(std::string_view host, std::string_view domainHost) {
  if (host.size() < domainHost.size()) return false;
  const std::size_t extra = host.size() - domainHost.size();
  if (!EqualIgnoringAsciiCase(host.substr(extra), domainHost)) return false;
  return extra == 0 || host[extra - 1] == '.';
}

}  // namespace fernwick
