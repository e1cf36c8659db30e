// Finding tags in a page read as bytes: the searches are the C library's,
// which compare many bytes at a time, and tags and their attributes are read
// only where a search lands. Nothing is built: positions and views into the
// page.
#pragma once

#include <cstddef>
#include <string_view>

namespace fernwick::search::html {

using std::string_view;
inline constexpr std::size_t npos = string_view::npos;

// The first `needle` in `text` at or after `from`, or npos.
std::size_t Find(string_view text, string_view needle, std::size_t from);
// The last `c` in [from, to), or npos.
std::size_t FindBack(string_view text, char c, std::size_t from, std::size_t to);

// HTML's white space.
bool IsSpace(char c);
// Whether a tag's name ends at text[at].
bool IsNameEnd(string_view text, std::size_t at);

struct Tag {
  std::size_t begin = npos;  // the "<"
  std::size_t end = npos;    // past the ">"; npos: the tag does not close
  string_view attributes;    // from after the name up to the ">"
};

// The tag whose "<" is text[at].
Tag ReadTag(string_view text, std::size_t at);

// The value of the attribute `name` (ASCII case ignored) among a tag's
// attributes; `found` tells an empty value from a missing one.
string_view AttributeValue(string_view attributes, string_view name, bool* found = nullptr);

// The first tag that `opening` ("<p", "</a") starts, a blank, "/" or ">"
// after it, in [from, to); npos when none.
std::size_t FindElement(string_view text, string_view opening, std::size_t from,
                        std::size_t to = npos);

// Whether the tag name at text[at] is `name`, or any name when that is
// empty; a "<" that starts no name is text, or part of a script.
bool TagNameIs(string_view text, std::size_t at, string_view name);

// Whether the class attribute's value `classes` holds `token`.
bool HasClassToken(string_view classes, string_view token);

// The next tag named `name` (any name when empty) from `from` on whose
// attribute `attribute` satisfies `accept`. Found by searching for `needle`,
// a piece of that value, and reading the tag around each hit. A tag that
// never closes swallows the rest of the text, as it does in a browser, so the
// search ends there.
template <class Accept>
Tag FindTagByValue(string_view text, std::size_t from, string_view needle, string_view name,
                   string_view attribute, Accept accept) {
  const std::size_t needleSize = needle.size();
  std::size_t floor = from;
  for (std::size_t hit = Find(text, needle, from); hit != npos;) {
    const std::size_t lt = FindBack(text, '<', floor, hit);
    if (lt == npos) {
      floor = hit;
      hit = Find(text, needle, hit + needleSize);
      continue;
    }
    // Another tag, whether the hit is in it or after it.
    if (!TagNameIs(text, lt + 1, name)) {
      floor = hit;
      hit = Find(text, needle, hit + needleSize);
      continue;
    }
    const Tag tag = ReadTag(text, lt);
    if (tag.end == npos) return {};
    if (tag.end <= hit) {  // the hit is in text after the tag
      floor = hit;
      hit = Find(text, needle, hit + needleSize);
      continue;
    }
    bool present = false;
    const string_view value = AttributeValue(tag.attributes, attribute, &present);
    if (present && accept(value)) return tag;
    floor = tag.end;
    hit = Find(text, needle, tag.end);
  }
  return {};
}

}  // namespace fernwick::search::html
