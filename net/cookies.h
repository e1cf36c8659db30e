// Cookie texts as written into a "Cookie:" header: items separated by ";".
#pragma once

#include "text/text.h"

namespace fernwick {

// The item's name: the text before its first "=" (all of it without one),
// trimmed.
Text CookieName(TextView item);

// The distinct pieces of `text` split at `separator`, in first-seen order,
// joined by it.
Text JoinDistinct(TextView text, TextView separator);

// Merges `fresh` into `old`: new items first, then the old ones whose name
// no new item has; items whose value is "deleted" are dropped. Both variables
// lose their blanks; `old` receives the merge, which is also returned.
Text MergeCookies(Text& old, Text& fresh);

}  // namespace fernwick
