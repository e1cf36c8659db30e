// Taking an address apart: host, port and the path of the request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace fernwick {

// The host in lower case, with its ":port" when `keepPort`. An address
// without "http://" anywhere gets it in front.
Text UrlHost(TextView address, bool keepPort = false);

// The explicit port, else 443 for "https" addresses and 80 for the others; 0
// when the text after the last ":" of the host is not a number.
int UrlPort(TextView address);

// Everything from the first "/" after the host, query included, as given;
// "/" when there is none.
Text UrlPath(TextView address);

// `bytes` with each byte that cannot stand in a request line written as %XX:
// the controls, the blank, bytes above 0x7E, and the bytes of `alsoEscaped`.
// ASCII, whatever the bytes encoded.
std::string EscapeForAddress(std::string_view bytes, std::string_view alsoEscaped = "\"<>");

// An http or https address (UTF-8) taken apart as a browser reads it: the
// authority ends at the first "/", "?" or "#", and its last "@" ends the user
// part.
struct HttpAddress {
  bool secure = false;       // https
  bool hasUserinfo = false;  // "user@" before the host
  std::string_view host;     // as written; "[...]" for an IPv6 number
  bool hasPort = false;      // a ":" after the host, digits or none
  int port = 80;             // the explicit port, else the scheme's
  std::string_view path;     // up to "?" or "#"; may be empty
  std::string_view rest;     // from "?" or "#" on
};

// Nothing when `address` is no http or https address, or when a browser
// could read its authority otherwise than this parser: a control character
// anywhere in it (C0, DEL, C1), a backslash in the authority, a port that is
// not a number up to 65535.
std::optional<HttpAddress> ParseHttpAddress(std::string_view address);

// The host as the network names it: ASCII in lower case, an international
// name in its IDNA form (UTS #46, as browsers map it). Nothing when no
// browser would take it as a host: empty, a character a host name may not
// hold, a percent sign, or a name IDNA refuses.
std::optional<std::string> CanonicalHost(std::string_view host);

// Whether `host` (canonical) is `domainHost` (canonical) or lies below it.
bool HostWithin(std::string_view host, std::string_view domainHost);

}  // namespace fernwick
