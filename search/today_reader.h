// Reads a result page in the engine's current layout, which the worker's
// block pattern no longer finds: result blocks, their title, address and
// description, the next page's link, and whether the page is a result page at
// all. Pure functions over the page as received (UTF-8); the texts handed out
// are GBK like every text of the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace fernwick::search {

enum class PageKind {
  Results,    // at least one result block, kept or not
  NoResults,  // a result list without blocks
  Blocked,    // a challenge page instead of results
  Unreadable  // no result list at all
};

struct FoundResult {
  Text title;
  Text address;  // always "http://..." or "https://..."
  Text description;
};

struct TodayPage {
  PageKind kind = PageKind::Unreadable;
  std::vector<FoundResult> results;  // the blocks within the site, in page order
  Text nextAddress;                  // the pager's next link; empty: none
  bool hasLegacyNextMarker = false;  // the older next-page marker is on the page
};

// `utf8Page`: the body as received. `domain`: the site restriction (lower
// case, may hold a path part; empty keeps every block). `engineHost`: host or
// host:port that a relative next link is joined to.
TodayPage ReadTodayPage(std::string_view utf8Page, TextView domain, TextView engineHost);

}  // namespace fernwick::search
