/*
 * Parses the address and the domain with the same parser and compares their canonical hosts, then
 * the port, then the path prefix. The row variant converts both from GBK to UTF-8 first.
 */
#include "search/site_check.h"

#include <optional>
#include <string>

#include "net/url.h"
#include "text/codec.h"

namespace fernwick::search {

bool InSite(std::string_view address, std::string_view domain) {
  const std::optional<HttpAddress> parts = ParseHttpAddress(address);
  if (!parts || parts->hasUserinfo) return false;
  const std::optional<std::string> host = CanonicalHost(parts->host);
  if (!host) return false;
  // With an empty domain, any address that parsed and has a canonical host is within.
  if (domain.empty()) return true;
  const std::size_t slash = domain.find('/');
  // Only the part before the first slash is parsed as the site, so "host:port/path" yields its
  // host and port.
  const std::string siteAddress = "http://" + std::string(domain.substr(0, slash));
  const std::optional<HttpAddress> site = ParseHttpAddress(siteAddress);
  if (!site || site->hasUserinfo) return false;
  const std::optional<std::string> siteHost = CanonicalHost(site->host);
  if (!siteHost || !HostWithin(*host, *siteHost)) return false;
  if (site->hasPort && parts->port != site->port) return false;
  if (slash == std::string_view::npos) return true;
  // A path of "/s" in the domain matches "/s" and "/share" alike, since only the first two bytes
  // of the path are compared.
  const std::string_view path = parts->path.empty() ? std::string_view("/") : parts->path;
  return path.substr(0, domain.size() - slash) == domain.substr(slash);
}

bool RowAddressInSite(TextView address, TextView domain) {
  // A zero byte would end the text where the row is shown or opened.
  if (address.find('\0') != TextView::npos) return false;
  return InSite(GbkToUtf8(address), GbkToUtf8(domain));
}

}  // namespace fernwick::search
