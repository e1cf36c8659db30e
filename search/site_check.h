// Whether a result's address lies within the site that was searched, read
// as the browser that opens it will read it.
#pragma once

#include <string_view>

#include "text/text.h"

namespace fernwick::search {

// Whether `address` lies within `domain` (both UTF-8): an http or https
// address without a user part whose host (in its IDNA form) is the domain's
// or lies below it, whose port is the domain's when the domain names one,
// and whose path starts with the domain's path part when it has one. An
// address that a browser could read otherwise (control characters, a
// backslash in the authority) is never within. An empty domain takes every
// other http address.
bool InSite(std::string_view address, std::string_view domain);

// The same for a row's address and domain as the program keeps them (GBK):
// what the row will show and open.
bool RowAddressInSite(TextView address, TextView domain);

}  // namespace fernwick::search
