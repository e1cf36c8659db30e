// Cutting a result into the cells of its row: the name by the site index,
// the address, the download count; the advertising phrases removed, and no
// row for a block with the rejected phrase or an address off its site.
#pragma once

#include <string_view>

#include "search/today_reader.h"
#include "text/text.h"

namespace fernwick::search {

struct ResultBlock {
  // No row: the description carries the rejected phrase, or the address
  // leads out of the site.
  bool rejected = false;
  Text name;  // the description or the title, by the site index
  Text address;
  Text downloads;
  // The share the row leads to, as FoundRow holds it.
  Text netdisk;
  std::string shareKey;
  Text code;
  Text openAddress;
  bool closed = false;
};

// A block of the older layout: the text the block pattern captured (GBK).
ResultBlock CutBlock(TextView capture, TextView domain, int index);
// The same cuts for a result read from a page in the engine's current layout.
ResultBlock CutFound(const FoundResult& result, TextView domain, int index);

// The block pattern of the older layout for `domain`, inserted unescaped so
// that each "." in it matches any character.
Text BlockPattern(TextView domain);

// Whether a page as it arrived (UTF-8) carries the older layout's next-page
// marker.
bool HasNextMarkerUtf8(std::string_view page);

}  // namespace fernwick::search
