#include "net/url.h"

namespace fernwick {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Text UrlHost(std::string_view address, bool keepPort) {
  Text url = LowerAscii(address);
  if (url.empty() || url.back() != '/') url.push_back('/');
  std::string_view scheme = "https://";
  if (!StartsWith(url, scheme)) {
    scheme = "http://";
    if (FindText(url, scheme) < 0) url.insert(0, scheme);
  }
  const Text host = TextBetween(url, scheme, "/");
  if (keepPort) return host;
  const int colon = FindText(host, ":");
  return colon < 0 ? host : host.substr(0, static_cast<std::size_t>(colon) - 1);
}

int UrlPort(std::string_view address) {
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

Text UrlPath(std::string_view address) {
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

Text EscapeForAddress(std::string_view bytes, std::string_view alsoEscaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Text out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && alsoEscaped.find(c) == std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace fernwick
