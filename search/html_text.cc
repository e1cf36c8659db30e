/*
 * Turns HTML bytes into plain UTF-8 text in one forward pass, and separately decodes the character
 * references in a text. ReadEntity serves both: at an "&" it reads one numeric reference, or a
 * named one from kNamedEntities, and gives its length, so callers either skip the reference or
 * keep the "&" as text. HtmlText skips tags and comments, turns white space (literal, in UTF-8, or
 * from a reference) into a pending blank, and copies everything else in runs. DecodeEntities
 * leaves tags and white space as they are.
 */
#include "search/html_text.h"

#include <array>

#include "search/html_scan.h"
#include "text/codec.h"

namespace fernwick::search {
namespace {

using html::Find;
using html::IsSpace;
using html::npos;
using std::string_view;

constexpr string_view kCommentEnd = "-->";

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
  // i walks past the "&"; for "&#x41;" it ends 6 bytes on, so the length is 6 and cp is 'A'.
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
      // Once past 0x10FFFF the value stops growing, so a long run of digits cannot wrap round to a
      // valid code point; it becomes U+FFFD below.
      value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // "&#;" or "&#x" has no digits and is no reference.
    if (i == digitsBegin) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    // Zero, values beyond Unicode and surrogate halves become U+FFFD; 0x80..0x9F index the table
    // at value - 0x80.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      cp = 0xFFFD;
    else if (value >= 0x80 && value <= 0x9F)
      cp = kWindows1252High[value - 0x80];
    else
      cp = value;
    return i - at;
  }
  const std::size_t nameBegin = i;
  // At most 32 alphanumerics are read; a longer name then meets no ";" at the cap and gives 0.
  while (i < text.size() && i - nameBegin < 32 && IsAsciiAlnum(static_cast<unsigned char>(text[i])))
    ++i;
  // "&amp" with no ";" after it, or at the end of the text, gives 0, so the "&" stays text.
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

// Whether "<" then `c` opens a tag (or a comment); otherwise the "<" is text.
bool StartsTag(char c) {
  // A letter starts an element name, "/" an end tag, "!" a comment or declaration, and "?" a
  // processing instruction; in "a < b" the "<" stays text.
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
  // Bytes past the end read as 0, so a sequence cut off by the end of the text never matches.
  const auto b = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
  };
  const unsigned c = b(0);
  // ASCII uses HTML's white space; the multi-byte forms are the UTF-8 encodings of IsWhiteSpace's
  // code points above 0x7F.
  if (c < 0x80) return IsSpace(static_cast<char>(c)) ? 1 : 0;
  if (c == 0xC2) return b(1) == 0xA0 ? 2 : 0;
  if (c == 0xE2 && b(1) == 0x80) return (b(2) <= 0x8A && b(2) >= 0x80) || b(2) == 0xAF ? 3 : 0;
  if (c == 0xE2 && b(1) == 0x81) return b(2) == 0x9F ? 3 : 0;
  if (c == 0xE3) return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;
  return 0;
}

}  // namespace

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
    // An "&" that starts no reference is copied and the scan resumes just after it, so "&&amp;"
    // gives "&&".
    if (length == 0) {
      out.push_back('&');
      i = amp + 1;
    } else {
      AppendUtf8(out, cp);
      i = amp + length;
    }
  }
  return out;
}

std::string HtmlText(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool pendingBlank = false;
  // The blank owed for earlier white space is written only here, before the next text, and never
  // at the start, so a run collapses to one blank and none ends the output.
  const auto put = [&](string_view piece) {
    if (pendingBlank && !out.empty()) out.push_back(' ');
    pendingBlank = false;
    out.append(piece);
  };
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<' && i + 1 < html.size() && StartsTag(html[i + 1])) {
      // A comment ends at the first "-->" after "<!--", so "<!-->" does not close itself; any
      // other tag ends at its first ">".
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
        // A reference to white space, such as "&nbsp;", counts as a blank just like literal white
        // space.
        if (IsWhiteSpace(cp)) {
          pendingBlank = true;
        } else {
          // put({}) writes any owed blank before the decoded character.
          put({});
          AppendUtf8(out, cp);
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
    // The run stops at each byte where a tag, a reference or white space may begin: "<", "&",
    // ASCII white space and the lead bytes WhiteSpaceAt checks.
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

}  // namespace fernwick::search
