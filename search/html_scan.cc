#include "search/html_scan.h"

#include <cstring>

#include "text/text.h"

namespace fernwick::search::html {
namespace {

struct Attribute {
  string_view name;
  string_view value;
};

enum class Step { Attribute, Closed, Unclosed };

// Reads the attribute that starts at or after `i` in a tag's text and moves
// `i` past it; or passes the tag's ">" (Closed), or reaches the end of `text`
// first (Unclosed, `i` at the end). An open quote runs to the end.
Step NextAttribute(string_view text, std::size_t& i, Attribute& attribute) {
  const std::size_t n = text.size();
  while (i < n && (IsSpace(text[i]) || text[i] == '/')) ++i;
  if (i >= n) return Step::Unclosed;
  if (text[i] == '>') {
    ++i;
    return Step::Closed;
  }
  const std::size_t nameBegin = i++;
  while (i < n && !IsSpace(text[i]) && text[i] != '>' && text[i] != '=' && text[i] != '/') ++i;
  attribute.name = text.substr(nameBegin, i - nameBegin);
  attribute.value = {};
  std::size_t j = i;
  while (j < n && IsSpace(text[j])) ++j;
  if (j >= n || text[j] != '=') return Step::Attribute;
  ++j;
  while (j < n && IsSpace(text[j])) ++j;
  if (j < n && (text[j] == '"' || text[j] == '\'')) {
    const std::size_t close = text.find(text[j], j + 1);
    if (close == npos) {
      i = n;
      return Step::Unclosed;
    }
    attribute.value = text.substr(j + 1, close - j - 1);
    i = close + 1;
    return Step::Attribute;
  }
  const std::size_t valueBegin = j;
  while (j < n && !IsSpace(text[j]) && text[j] != '>') ++j;
  attribute.value = text.substr(valueBegin, j - valueBegin);
  i = j;
  return Step::Attribute;
}

}  // namespace

std::size_t Find(string_view text, string_view needle, std::size_t from) {
  if (from > text.size()) return npos;
  // glibc's memmem skips ahead many bytes at a time; string_view::find stops
  // at every byte equal to the needle's first, and pages are full of "<".
  const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return hit == nullptr ? npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// The last `c` in [from, to), or npos.
std::size_t FindBack(string_view text, char c, std::size_t from, std::size_t to) {
  if (from >= to) return npos;
  const void* hit = memrchr(text.data() + from, c, to - from);
  return hit == nullptr ? npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether a tag's name ends at text[at].
bool IsNameEnd(string_view text, std::size_t at) {
  return at < text.size() && (IsSpace(text[at]) || text[at] == '/' || text[at] == '>');
}

// The tag whose "<" is text[at].
Tag ReadTag(string_view text, std::size_t at) {
  Tag tag;
  tag.begin = at;
  std::size_t i = at + 1;
  while (i < text.size() && !IsNameEnd(text, i)) ++i;
  const std::size_t attributesBegin = i;
  Attribute attribute;
  Step step;
  while ((step = NextAttribute(text, i, attribute)) == Step::Attribute) {
  }
  if (step == Step::Unclosed) return tag;
  tag.end = i;
  tag.attributes = text.substr(attributesBegin, i - 1 - attributesBegin);
  return tag;
}

// The value of the attribute `name` (ASCII case ignored) among a tag's
// attributes; `found` tells an empty value from a missing one.
string_view AttributeValue(string_view attributes, string_view name, bool* found) {
  std::size_t i = 0;
  Attribute attribute;
  while (NextAttribute(attributes, i, attribute) == Step::Attribute) {
    if (EqualIgnoringAsciiCase(attribute.name, name)) {
      if (found != nullptr) *found = true;
      return attribute.value;
    }
  }
  if (found != nullptr) *found = false;
  return {};
}

// The first tag that `opening` ("<p", "</a") starts, a blank, "/" or ">"
// after it, in [from, to); npos when none.
std::size_t FindElement(string_view text, string_view opening, std::size_t from, std::size_t to) {
  const string_view within = text.substr(0, to);
  for (std::size_t at = Find(within, opening, from); at != npos;
       at = Find(within, opening, at + 1)) {
    if (IsNameEnd(text, at + opening.size())) return at;
  }
  return npos;
}

// Whether a tag name (a letter, then letters and digits up to a blank, "/"
// or ">") starts at text[at].
bool IsTagName(string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  const char first = AsciiLower(text[at]);
  if (first < 'a' || first > 'z') return false;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (IsNameEnd(text, at)) return true;
    if (!IsAsciiAlnum(static_cast<unsigned char>(c))) return false;
  }
  return false;
}

// Whether the tag name at text[at] is `name`, or any name when that is
// empty; a "<" that starts no name is text, or part of a script.
bool TagNameIs(string_view text, std::size_t at, string_view name) {
  if (!IsTagName(text, at)) return false;
  return name.empty() ||
         (StartsWithIgnoringAsciiCase(text.substr(at), name) && IsNameEnd(text, at + name.size()));
}

bool HasClassToken(string_view classes, string_view token) {
  std::size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsSpace(classes[i])) ++i;
    const std::size_t begin = i;
    while (i < classes.size() && !IsSpace(classes[i])) ++i;
    if (classes.substr(begin, i - begin) == token) return true;
  }
  return false;
}

}  // namespace fernwick::search::html
