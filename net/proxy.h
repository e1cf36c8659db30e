// Which proxy a request goes through: the one the program was told to use
// for every request, else the environment's, as other programs read it
// (http_proxy for http, https_proxy or HTTPS_PROXY for https, all_proxy or
// ALL_PROXY for both, no_proxy or NO_PROXY for the hosts that go direct).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fernwick {

// Every request goes through `url` from now on, whatever the environment
// says; an empty url sends every request direct. Nothing: the environment's
// proxies again.
void SetProxy(std::optional<std::string> url);

// The proxy for a request to `host` over https or http; empty: none.
std::string ProxyFor(std::string_view host, bool secure);

// Whether `host` is one that a no_proxy list (comma-separated host names,
// domains with or without a leading dot, IP addresses, or "*") sends direct.
bool NoProxyCovers(std::string_view noProxy, std::string_view host);

}  // namespace fernwick
