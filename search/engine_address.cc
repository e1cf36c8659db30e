#include "search/engine_address.h"

#include <optional>

#include "net/url.h"
#include "search/html_text.h"

namespace fernwick::search {
namespace {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}

// base64url (padding optional); false on any other byte or a stray length.
bool DecodeBase64Url(string_view text, std::string& out) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return false;
  out.resize(text.size() * 3 / 4);
  char* o = out.data();
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    const int digit = Base64Digit(c);
    if (digit < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      *o++ = static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return true;
}

// The engine's click-tracking address ("https://www.bing.com/ck/a?...&u=a1
// <base64url of the target>&..."): true when `address` is one, with the
// target (empty when it cannot be read) in `target`.
bool Unwrap(string_view address, std::string& target) {
  const std::optional<HttpAddress> parts = ParseHttpAddress(address);
  if (!parts || parts->path != "/ck/a" || !HostWithin(parts->host, "bing.com")) return false;
  target.clear();
  const string_view query = parts->rest.substr(0, parts->rest.find('#'));
  for (std::size_t at = query.find("u="); at != npos; at = query.find("u=", at + 1)) {
    if (at == 0 || (query[at - 1] != '?' && query[at - 1] != '&')) continue;
    string_view value = query.substr(at + 2);
    value = value.substr(0, value.find('&'));
    if (value.substr(0, 2) != "a1" || !DecodeBase64Url(value.substr(2), target)) target.clear();
    break;
  }
  return true;
}

// `address` with its scheme in lower case when it is http or https, else
// empty.
std::string WithHttpScheme(std::string address) {
  const std::size_t schemeLength = StartsWithIgnoringAsciiCase(address, "http://")    ? 4
                                   : StartsWithIgnoringAsciiCase(address, "https://") ? 5
                                                                                      : 0;
  if (schemeLength == 0) return {};
  for (std::size_t i = 0; i < schemeLength; ++i) address[i] = AsciiLower(address[i]);
  return address;
}

bool LeadsToEngine(const HttpAddress& next, string_view engineHost) {
  const std::string engineAddress = "http://" + std::string(engineHost);
  const std::optional<HttpAddress> engine = ParseHttpAddress(engineAddress);
  if (!engine || next.hasUserinfo) return false;
  const std::optional<std::string> host = CanonicalHost(next.host);
  const std::optional<std::string> engineName = CanonicalHost(engine->host);
  if (!host || !engineName) return false;
  if (*host == *engineName) return next.port == engine->port || (next.secure && next.port == 443);
  return HostWithin(*engineName, "bing.com") && HostWithin(*host, "bing.com") &&
         next.port == (next.secure ? 443 : 80);
}

}  // namespace

std::string ResultAddress(std::string_view hrefValue) {
  std::string address = DecodeEntities(TrimAsciiSpace(hrefValue));
  std::string target;
  if (Unwrap(address, target)) address = std::move(target);
  return WithHttpScheme(std::move(address));
}

Text PagerAddress(std::string_view hrefValue, TextView engineHost) {
  // Nothing in the link's text may add a header or a second request.
  const std::string href = EscapeForAddress(DecodeEntities(TrimAsciiSpace(hrefValue)));
  std::string next;
  if (href.substr(0, 2) == "//")
    next = "http:" + href;
  else if (href.substr(0, 1) == "/")
    next = "http://" + std::string(engineHost.bytes()) + href;
  else
    next = WithHttpScheme(href);
  // The engine's pages lead on to the engine (its other editions included),
  // never to another host or another port.
  const std::optional<HttpAddress> parts = ParseHttpAddress(next);
  if (!parts || !LeadsToEngine(*parts, engineHost.bytes())) return {};
  return Text(next);  // ASCII: the same bytes in GBK
}

}  // namespace fernwick::search
