// The addresses of the engine's pages: a result's link with the engine's
// click-tracking wrapper taken off, and where the pager leads. UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace fernwick::search {

// The address a result's href value leads to (UTF-8): entities decoded and
// the engine's click-tracking wrapper removed. Empty when that is not an
// http or https address.
std::string ResultAddress(std::string_view hrefValue);

// The next page's address that a pager link's href value leads to, resolved
// against the engine (`engineHost`: host or host:port), with every byte that
// could break the request escaped. Empty unless it stays with the engine:
// its host at the port the program asks it on (over https at 443 too, where
// the engine moves), or another of the engine's editions (bing.com hosts) at
// its scheme's port.
Text PagerAddress(std::string_view hrefValue, TextView engineHost);

}  // namespace fernwick::search
