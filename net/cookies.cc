/*
 * Merges cookie texts of the form "a=1; b=2". Fresh items come first, and an old item is kept only
 * when no fresh item has the same CookieName. Items ending in "=deleted" are then dropped, and
 * JoinDistinct removes exact repeats.
 */
#include "net/cookies.h"

#include <algorithm>
#include <vector>

namespace fernwick {

Text CookieName(TextView item) {
  const int equals = FindText(item, "=");
  return TrimBlanks(equals < 0 ? item : item.substr(0, static_cast<std::size_t>(equals) - 1));
}

Text JoinDistinct(TextView text, TextView separator) {
  std::vector<Text> kept;
  for (Text& piece : SplitText(text, separator))
    if (std::find(kept.begin(), kept.end(), piece) == kept.end()) kept.push_back(std::move(piece));
  Text joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) joined.append(separator);
    joined.append(kept[i]);
  }
  return joined;
}

Text MergeCookies(Text& old, Text& fresh) {
  old = RemoveBlanks(old);
  fresh = RemoveBlanks(fresh);
  std::vector<Text> items = SplitText(fresh, ";");
  for (Text& item : SplitText(old, ";")) {
    const Text name = CookieName(item);
    const bool overridden = std::any_of(items.begin(), items.end(),
                                        [&](const Text& kept) { return CookieName(kept) == name; });
    if (!overridden) items.push_back(std::move(item));
  }
  Text joined;
  for (const Text& item : items) {
    // This drops a deletion marker along with the old value it hid. For example, old "a=1;b=2"
    // with fresh "b=deleted" gives "a=1".
    if (RightBytes(item, 8) == "=deleted") continue;
    joined.append(item).append("; ");
  }
  // Removes the "; " left after the last kept item. When every item was dropped, the result is
  // empty.
  if (joined.size() >= 2) joined.resize(joined.size() - 2);
  old = JoinDistinct(joined, "; ");
  return old;
}

}  // namespace fernwick
