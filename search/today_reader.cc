#include "search/today_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

#include "net/url.h"
#include "search/site_check.h"
#include "text/codec.h"

namespace fernwick::search {
namespace {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

// --- Finding -----------------------------------------------------------------
// Tags are read only where a search lands; the searches are the C library's,
// which compare many bytes at a time.

std::size_t Find(string_view text, string_view needle, std::size_t from) {
  if (from > text.size()) return npos;
  // glibc's memmem skips ahead many bytes at a time; string_view::find stops
  // at every byte equal to the needle's first, and pages are full of "<".
  const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  return hit == nullptr ? npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// The first match of any of `needles` at or after `from`: its position and
// which needle, or npos.
template <std::size_t K>
std::pair<std::size_t, std::size_t> FindAny(string_view text,
                                            const std::array<string_view, K>& needles,
                                            std::size_t from) {
  std::pair<std::size_t, std::size_t> first{npos, npos};
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t at = Find(text, needles[k], from);
    if (at < first.first) first = {at, k};
  }
  return first;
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

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// --- Tags ----------------------------------------------------------------------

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

struct Tag {
  std::size_t begin = npos;  // the "<"
  std::size_t end = npos;    // past the ">"; npos: the tag does not close
  string_view attributes;    // from after the name up to the ">"
};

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
string_view AttributeValue(string_view attributes, string_view name, bool* found = nullptr) {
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
std::size_t FindElement(string_view text, string_view opening, std::size_t from,
                        std::size_t to = npos) {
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
    if (!IsAsciiAlnum(c)) return false;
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

// --- Text --------------------------------------------------------------------

void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

struct NamedEntity {
  string_view name;
  char32_t cp;
};

// The named entities pages use for punctuation and spacing.
constexpr NamedEntity kNamedEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},        {"quot", '"'},
    {"apos", '\''},     {"nbsp", 0xA0},    {"ensp", 0x2002},   {"emsp", 0x2003},
    {"thinsp", 0x2009}, {"middot", 0xB7},  {"hellip", 0x2026}, {"ndash", 0x2013},
    {"mdash", 0x2014},  {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"laquo", 0xAB},   {"raquo", 0xBB},    {"lsaquo", 0x2039},
    {"rsaquo", 0x203A}, {"bull", 0x2022},  {"copy", 0xA9},     {"reg", 0xAE},
    {"trade", 0x2122},  {"times", 0xD7},   {"divide", 0xF7},   {"deg", 0xB0},
    {"plusmn", 0xB1},   {"para", 0xB6},    {"sect", 0xA7},     {"cent", 0xA2},
    {"pound", 0xA3},    {"yen", 0xA5},     {"euro", 0x20AC},   {"shy", 0xAD},
    {"iexcl", 0xA1},    {"iquest", 0xBF},  {"zwnj", 0x200C},   {"zwj", 0x200D},
};

// Numeric references to 0x80..0x9F mean the windows-1252 characters there,
// as browsers read them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character reference at text[at] == '&': its length (0 when there is
// none) and its character. Numeric references may lack the ";", named ones
// may not.
std::size_t ReadEntity(string_view text, std::size_t at, char32_t& cp) {
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsBegin = i;
    char32_t value = 0;
    for (; i < text.size(); ++i) {
      const int digit =
          hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
      if (digit < 0) break;
      value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    if (i == digitsBegin) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      cp = 0xFFFD;
    else if (value >= 0x80 && value <= 0x9F)
      cp = kWindows1252High[value - 0x80];
    else
      cp = value;
    return i - at;
  }
  const std::size_t nameBegin = i;
  while (i < text.size() && i - nameBegin < 32 && IsAsciiAlnum(text[i])) ++i;
  if (i == nameBegin || i >= text.size() || text[i] != ';') return 0;
  const string_view name = text.substr(nameBegin, i - nameBegin);
  for (const NamedEntity& entity : kNamedEntities) {
    if (entity.name == name) {
      cp = entity.cp;
      return i + 1 - at;
    }
  }
  return 0;
}

std::string DecodeEntities(string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t amp = text.find('&', i);
    if (amp == npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    char32_t cp = 0;
    const std::size_t length = ReadEntity(text, amp, cp);
    if (length == 0) {
      out.push_back('&');
      i = amp + 1;
    } else {
      PutUtf8(out, cp);
      i = amp + length;
    }
  }
  return out;
}

// Whether "<" then `c` opens a tag (or a comment); otherwise the "<" is text.
bool StartsTag(char c) {
  const char lower = AsciiLower(c);
  return (lower >= 'a' && lower <= 'z') || c == '/' || c == '!' || c == '?';
}

bool IsWhiteSpace(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f' || cp == '\v' ||
         cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// The length of the UTF-8 white space at text[at], 0 when there is none.
std::size_t WhiteSpaceAt(string_view text, std::size_t at) {
  const auto b = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
  };
  const unsigned c = b(0);
  if (c < 0x80) return IsSpace(static_cast<char>(c)) ? 1 : 0;
  if (c == 0xC2) return b(1) == 0xA0 ? 2 : 0;
  if (c == 0xE2 && b(1) == 0x80) return (b(2) <= 0x8A && b(2) >= 0x80) || b(2) == 0xAF ? 3 : 0;
  if (c == 0xE2 && b(1) == 0x81) return b(2) == 0x9F ? 3 : 0;
  if (c == 0xE3) return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;
  return 0;
}

// --- Addresses -----------------------------------------------------------------

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}

// base64url (padding optional); false on any other byte or a stray length.
bool DecodeBase64Url(string_view text, std::string& out) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return false;
  out.resize(text.size() * 3 / 4);
  char* o = out.data();
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    const int digit = Base64Digit(c);
    if (digit < 0) return false;
    bits = (bits << 6) | static_cast<unsigned>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      *o++ = static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return true;
}

// The engine's click-tracking address ("https://www.bing.com/ck/a?...&u=a1
// <base64url of the target>&..."): true when `address` is one, with the
// target (empty when it cannot be read) in `target`.
bool Unwrap(string_view address, std::string& target) {
  const std::optional<HttpAddress> parts = ParseHttpAddress(address);
  if (!parts || parts->path != "/ck/a" || !HostWithin(parts->host, "bing.com")) return false;
  target.clear();
  const string_view query = parts->rest.substr(0, parts->rest.find('#'));
  for (std::size_t at = query.find("u="); at != npos; at = query.find("u=", at + 1)) {
    if (at == 0 || (query[at - 1] != '?' && query[at - 1] != '&')) continue;
    string_view value = query.substr(at + 2);
    value = value.substr(0, value.find('&'));
    if (value.substr(0, 2) != "a1" || !DecodeBase64Url(value.substr(2), target)) target.clear();
    break;
  }
  return true;
}

// `address` with its scheme in lower case when it is http or https, else
// empty.
std::string WithHttpScheme(std::string address) {
  const std::size_t schemeLength = StartsWithIgnoringAsciiCase(address, "http://")    ? 4
                                   : StartsWithIgnoringAsciiCase(address, "https://") ? 5
                                                                                      : 0;
  if (schemeLength == 0) return {};
  for (std::size_t i = 0; i < schemeLength; ++i) address[i] = AsciiLower(address[i]);
  return address;
}

string_view TrimSpace(string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// --- The page --------------------------------------------------------------------

// The needles the reader looks for.
constexpr string_view kCaptchaBox = "<div class=\"captcha\"";
constexpr string_view kTurnstile = "turnstile";
constexpr string_view kListId = "id=\"b_results\"";
constexpr string_view kListIdSingle = "id='b_results'";
constexpr string_view kListIdBare = "id=b_results";
constexpr string_view kBlockClass = "b_algo";
constexpr string_view kCaptionClass = "b_caption";
constexpr string_view kNextClass = "sb_pagN";
constexpr string_view kListEnd = "</ol>";
constexpr string_view kPager = "<li class=\"b_pag\"";
constexpr string_view kLegacyNext = "<div class=\"sw_next\">下一页</div>";
constexpr string_view kHeading = "<h2";
constexpr string_view kHeadingEnd = "</h2";
constexpr string_view kLink = "<a";
constexpr string_view kLinkEnd = "</a";
constexpr string_view kParagraph = "<p";
constexpr string_view kParagraphEnd = "</p";
constexpr string_view kCommentEnd = "-->";

bool IsChallenge(string_view page) {
  // One pass for the challenge's box and for the name of its widget, which
  // both of the other markers hold.
  constexpr string_view kWidget = "id=\"turnstile-widget\"";
  constexpr string_view kScript = "challenges.cloudflare.com/turnstile";
  constexpr std::array kNeedles{kCaptchaBox, kTurnstile};
  for (auto [at, which] = FindAny(page, kNeedles, 0); at != npos;
       std::tie(at, which) = FindAny(page, kNeedles, at + 1)) {
    if (which == 0) return true;
    if (at >= 4 && page.substr(at - 4, kWidget.size()) == kWidget) return true;
    if (at >= 26 && page.substr(at - 26, kScript.size()) == kScript) return true;
  }
  return false;
}

// Where the result list's id stands, in any quoting; npos: no list.
std::size_t FindResultList(string_view page) {
  for (string_view quoted : {kListId, kListIdSingle})
    if (const std::size_t at = Find(page, quoted, 0); at != npos) return at;
  const std::size_t size = kListIdBare.size();
  for (std::size_t at = Find(page, kListIdBare, 0); at != npos;
       at = Find(page, kListIdBare, at + 1)) {
    // Unquoted, the value must end there.
    if (at + size == page.size() || IsNameEnd(page, at + size)) return at;
  }
  return npos;
}

Tag FindBlockStart(string_view page, std::size_t from) {
  return FindTagByValue(page, from, kBlockClass, "li", "class",
                        [](string_view value) { return value.substr(0, 6) == "b_algo"; });
}

// The text of an element from its opening tag to `closing` ("</a"), or to
// `limit` when that comes first or is missing.
std::string ElementText(string_view block, const Tag& tag, string_view closing, std::size_t limit) {
  const std::size_t close = std::min(FindElement(block, closing, tag.end, limit), limit);
  return HtmlText(block.substr(tag.end, close - tag.end));
}

// Reads one result block (the bytes after its "<li ...>"); false when it has
// no usable address or lies outside the site.
bool ReadBlock(string_view block, string_view domain, FoundResult& result) {
  const std::size_t h2 = FindElement(block, kHeading, 0);
  if (h2 == npos) return false;
  const Tag heading = ReadTag(block, h2);
  if (heading.end == npos) return false;
  const std::size_t headingClose =
      std::min(FindElement(block, kHeadingEnd, heading.end), block.size());
  const std::size_t a = FindElement(block, kLink, heading.end, headingClose);
  if (a == npos) return false;
  const Tag anchor = ReadTag(block, a);
  if (anchor.end == npos) return false;
  const std::string address = ResultAddress(AttributeValue(anchor.attributes, "href"));
  if (address.empty()) return false;
  result.address = Utf8ToGbk(address);
  // Checked as the row will carry and open it: a zero byte or a character
  // GBK cannot hold may have changed where it leads.
  if (!InSite(GbkToUtf8(result.address), domain)) return false;
  result.title = Utf8ToGbk(ElementText(block, anchor, kLinkEnd, headingClose));
  result.description.clear();
  const Tag caption = FindTagByValue(block, 0, kCaptionClass, "", "class", [](string_view value) {
    return value.substr(0, 9) == "b_caption";
  });
  if (caption.end != npos) {
    const std::size_t p = FindElement(block, kParagraph, caption.end);
    if (p != npos) {
      const Tag paragraph = ReadTag(block, p);
      if (paragraph.end != npos)
        result.description = Utf8ToGbk(ElementText(block, paragraph, kParagraphEnd, block.size()));
    }
  }
  return true;
}

// Whether a pager link stays with the engine: its host at the port the
// program asks it on (over https at 443 too, where the engine moves), or
// another of the engine's editions (bing.com hosts) at its scheme's port.
bool LeadsToEngine(const HttpAddress& next, string_view engineHost) {
  const std::string engineAddress = "http://" + std::string(engineHost);
  const std::optional<HttpAddress> engine = ParseHttpAddress(engineAddress);
  if (!engine || next.hasUserinfo) return false;
  const std::optional<std::string> host = CanonicalHost(next.host);
  const std::optional<std::string> engineName = CanonicalHost(engine->host);
  if (!host || !engineName) return false;
  if (*host == *engineName) return next.port == engine->port || (next.secure && next.port == 443);
  return HostWithin(*engineName, "bing.com") && HostWithin(*host, "bing.com") &&
         next.port == (next.secure ? 443 : 80);
}

Text NextAddress(string_view page, std::size_t from, string_view engineHost) {
  const Tag pager = FindTagByValue(page, from, kNextClass, "a", "class", [](string_view value) {
    return HasClassToken(value, "sb_pagN");
  });
  if (pager.end == npos) return {};
  // Nothing in the link's text may add a header or a second request.
  const std::string href =
      EscapeForAddress(DecodeEntities(TrimSpace(AttributeValue(pager.attributes, "href"))));
  std::string next;
  if (href.substr(0, 2) == "//")
    next = "http:" + href;
  else if (href.substr(0, 1) == "/")
    next = "http://" + std::string(engineHost) + href;
  else
    next = WithHttpScheme(href);
  // The engine's pages lead on to the engine (its other editions included),
  // never to another host or another port.
  const std::optional<HttpAddress> parts = ParseHttpAddress(next);
  if (!parts || !LeadsToEngine(*parts, engineHost)) return {};
  return next;  // ASCII: the same bytes in GBK
}

}  // namespace

std::string HtmlText(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool pendingBlank = false;
  const auto put = [&](string_view piece) {
    if (pendingBlank && !out.empty()) out.push_back(' ');
    pendingBlank = false;
    out.append(piece);
  };
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<' && i + 1 < html.size() && StartsTag(html[i + 1])) {
      const bool comment = html.substr(i, 4) == "<!--";
      const std::size_t end = comment ? Find(html, kCommentEnd, i + 4) : html.find('>', i + 1);
      if (end == npos) break;  // an open tag at the end is not text
      i = end + (comment ? 3 : 1);
      continue;
    }
    if (c == '&') {
      char32_t cp = 0;
      const std::size_t length = ReadEntity(html, i, cp);
      if (length > 0) {
        if (IsWhiteSpace(cp)) {
          pendingBlank = true;
        } else {
          put({});
          PutUtf8(out, cp);
        }
        i += length;
        continue;
      }
    }
    if (const std::size_t blank = WhiteSpaceAt(html, i); blank > 0) {
      pendingBlank = true;
      i += blank;
      continue;
    }
    // A run of plain bytes up to the next byte that may need a look.
    std::size_t end = i + 1;
    while (end < html.size()) {
      const auto b = static_cast<unsigned char>(html[end]);
      if (b == '<' || b == '&' || b == 0xC2 || b == 0xE2 || b == 0xE3 ||
          (b < 0x80 && IsSpace(static_cast<char>(b))))
        break;
      ++end;
    }
    put(html.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string ResultAddress(std::string_view hrefValue) {
  std::string address = DecodeEntities(TrimSpace(hrefValue));
  std::string target;
  if (Unwrap(address, target)) address = std::move(target);
  return WithHttpScheme(std::move(address));
}

TodayPage ReadTodayPage(std::string_view utf8Page, std::string_view domain,
                        std::string_view engineHost) {
  TodayPage page;
  // A challenge comes instead of the result list; looked for only then, so
  // that a result about the challenge's widget is still a result.
  const std::size_t list = FindResultList(utf8Page);
  if (list == npos) {
    page.kind = IsChallenge(utf8Page) ? PageKind::Blocked : PageKind::Unreadable;
    return page;
  }
  const std::string site = GbkToUtf8(domain);
  std::size_t after = list;  // where the pager is looked for
  int blocks = 0;
  Tag block = FindBlockStart(utf8Page, list);
  while (block.end != npos) {
    ++blocks;
    const Tag next = FindBlockStart(utf8Page, block.end);
    // A block runs to the next one, or to the end of the list or the pager
    // when either comes first; the items and links inside it do not end it.
    string_view body =
        utf8Page.substr(block.end, std::min(next.begin, utf8Page.size()) - block.end);
    body = body.substr(0, Find(body, kListEnd, 0));
    body = body.substr(0, Find(body, kPager, 0));
    FoundResult result;
    if (ReadBlock(body, site, result)) page.results.push_back(std::move(result));
    after = block.end + body.size();
    block = next;
  }
  page.kind = blocks > 0 ? PageKind::Results : PageKind::NoResults;
  page.nextAddress = NextAddress(utf8Page, after, engineHost);
  // Both layouts put the older marker after the results.
  page.hasLegacyNextMarker = Find(utf8Page, kLegacyNext, after) != npos;
  return page;
}

}  // namespace fernwick::search
