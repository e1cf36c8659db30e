// Taking an address apart: host, port and the path of the request.
#pragma once

#include <string_view>

#include "text/text.h"

namespace fernwick {

// The host in lower case, with its ":port" when `keepPort`. An address
// without "http://" anywhere gets it in front.
Text UrlHost(std::string_view address, bool keepPort = false);

// The explicit port, else 443 for "https" addresses and 80 for the others; 0
// when the text after the last ":" of the host is not a number.
int UrlPort(std::string_view address);

// Everything from the first "/" after the host, query included, as given;
// "/" when there is none.
Text UrlPath(std::string_view address);

// `bytes` with each byte that cannot stand in a request line written as %XX:
// the controls, the blank, bytes above 0x7E, and the bytes of `alsoEscaped`.
Text EscapeForAddress(std::string_view bytes, std::string_view alsoEscaped = "\"<>");

}  // namespace fernwick
