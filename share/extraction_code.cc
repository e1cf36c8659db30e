/*
 * Finds extraction codes written as text after a keyword. CodeAfterKeyword walks the window byte
 * by byte. KeywordAt recognizes a keyword that starts at a byte. CodeAfter steps over a few blank,
 * separator or bracket fillers. CodeAt then reads a run of letters and digits, which must fit the
 * netdisk's length rule. The first keyword that is followed by a fitting code wins.
 * AdvanceCharacters turns a count of characters into a byte offset, so a caller can bound a window
 * by characters.
 */
#include "share/extraction_code.h"

#include <algorithm>

#include "text/text.h"

namespace fernwick::share {
namespace {

constexpr std::string_view kTiquMa = "提取码";
constexpr std::string_view kTiquMiMa = "提取密码";
constexpr std::string_view kFangwenMa = "访问码";
constexpr std::string_view kMiMa = "密码";
// "解压密码" and "压缩密码" name an archive's password, not the share's.
constexpr std::string_view kJieya = "解压";
constexpr std::string_view kYasuo = "压缩";

// A keyword found at a position: its length in bytes, and whether it is an ASCII word, which then
// needs a separator before its code.
struct Keyword {
  std::size_t length = 0;  // 0: no keyword
  bool ascii = false;
};

bool AlnumAt(std::string_view text, std::size_t at) {
  return at < text.size() && IsAsciiAlnum(static_cast<unsigned char>(text[at]));
}

bool Has(std::string_view text, std::size_t at, std::string_view word) {
  return text.substr(at, word.size()) == word;
}

// An ASCII keyword stands apart from the letters around it ("barcode" and
// "codes" hold none).
Keyword AsciiKeyword(std::string_view text, std::size_t at, std::string_view word) {
  // Case is ignored, so "PWD" and "Code" count as keywords as well.
  if (!StartsWithIgnoringAsciiCase(text.substr(at), word)) return {};
  if (at > 0 && AlnumAt(text, at - 1)) return {};
  if (AlnumAt(text, at + word.size())) return {};
  return {word.size(), true};
}

Keyword KeywordAt(std::string_view text, std::size_t at) {
  // Each case label is the first byte of the keywords tried under it, so most positions fail after
  // one comparison.
  switch (static_cast<unsigned char>(text[at])) {
    case 0xE6:  // 提
      if (Has(text, at, kTiquMa)) return {kTiquMa.size(), false};
      if (Has(text, at, kTiquMiMa)) return {kTiquMiMa.size(), false};
      return {};
    case 0xE8:  // 访
      if (Has(text, at, kFangwenMa)) return {kFangwenMa.size(), false};
      return {};
    case 0xE5:  // 密
      if (!Has(text, at, kMiMa)) return {};
      // Both prefixes have the same byte length, so this one bound guards both look-backs.
      if (at >= kJieya.size() &&
          (Has(text, at - kJieya.size(), kJieya) || Has(text, at - kYasuo.size(), kYasuo)))
        return {};
      return {kMiMa.size(), false};
    case 'p':
    case 'P': return AsciiKeyword(text, at, "pwd");
    case 'c':
    case 'C': return AsciiKeyword(text, at, "code");
    default: return {};
  }
}

// Only Separator changes the outcome, because an ASCII keyword requires one among its fillers.
enum class Filler { None, Blank, Separator, Bracket };

// What may stand between a keyword and its code, and how many bytes it takes.
Filler FillerAt(std::string_view text, std::size_t at, std::size_t* length) {
  *length = 1;
  // ASCII fillers keep the one-byte length set above; the wide forms below set their own.
  switch (text[at]) {
    case ' ':
    case '\t':
    case '\r':
    case '\n': return Filler::Blank;
    case ':':
    case '=': return Filler::Separator;
    case '[':
    case ']':
    case '(':
    case ')':
    case '"':
    case '\'': return Filler::Bracket;
    default: break;
  }
  struct Wide {
    std::string_view bytes;
    Filler kind;
  };
  static constexpr Wide kWide[] = {
      {"\u3000", Filler::Blank},   {"\u00A0", Filler::Blank},   {"：", Filler::Separator},
      {"＝", Filler::Separator},   {"【", Filler::Bracket},     {"】", Filler::Bracket},
      {"（", Filler::Bracket},     {"）", Filler::Bracket},     {"「", Filler::Bracket},
      {"」", Filler::Bracket},     {"『", Filler::Bracket},     {"』", Filler::Bracket},
      {"\u201C", Filler::Bracket}, {"\u201D", Filler::Bracket},
  };
  // An ASCII byte not matched above is no filler; only a non-ASCII byte can start a wide form.
  if (static_cast<unsigned char>(text[at]) < 0x80) return Filler::None;
  for (const Wide& wide : kWide) {
    if (Has(text, at, wide.bytes)) {
      *length = wide.bytes.size();
      return wide.kind;
    }
  }
  return Filler::None;
}

std::string_view CodeAfter(std::string_view text, std::size_t at, bool asciiKeyword,
                           CodeRule rule) {
  // 是 or 为 is skipped once, before the fillers only, so "密码：是1234" stops at 是 and gives no code.
  if (!asciiKeyword && (Has(text, at, "是") || Has(text, at, "为"))) at += 3;
  bool separated = false;
  // A few fillers at most: a code further away is not this keyword's.
  for (int fillers = 0; at < text.size() && fillers < 6; ++fillers) {
    std::size_t length = 0;
    const Filler filler = FillerAt(text, at, &length);
    if (filler == Filler::None) break;
    if (filler == Filler::Separator) separated = true;
    at += length;
  }
  // "code 1234" gives nothing, while "code: 1234" or "code=1234" gives 1234.
  if (asciiKeyword && !separated) return {};
  return CodeAt(text, at, rule);
}

}  // namespace

std::string_view CodeAt(std::string_view text, std::size_t at, CodeRule rule) {
  // A keyword at the very end of the text lands here and yields empty.
  if (at >= text.size()) return {};
  // The scan may read one byte past maxLength, so that a longer run is seen whole and rejected
  // rather than cut: with maxLength 4, "AbCdE" scans 5 bytes and fails.
  const std::size_t limit =
      std::min(text.size(), at + static_cast<std::size_t>(rule.maxLength) + 1);
  std::size_t end = at;
  while (end < limit && AlnumAt(text, end)) ++end;
  const std::size_t length = end - at;
  if (length < static_cast<std::size_t>(rule.minLength) ||
      length > static_cast<std::size_t>(rule.maxLength))
    return {};
  return text.substr(at, length);
}

std::string_view CodeAfterKeyword(std::string_view text, std::size_t from, std::size_t to,
                                  CodeRule rule) {
  // Clamping lets callers pass an end beyond the text without the loop reading past it.
  to = std::min(to, text.size());
  std::size_t at = from;
  while (at < to) {
    const Keyword keyword = KeywordAt(text, at);
    if (keyword.length == 0) {
      ++at;
      continue;
    }
    const std::string_view code = CodeAfter(text, at + keyword.length, keyword.ascii, rule);
    if (!code.empty()) return code;
    // A keyword without a fitting code is stepped over whole, and the scan goes on, so a later
    // keyword can still give the code.
    at += keyword.length;
  }
  return {};
}

// Starting at 0 in "a提b", a count of 2 steps over "a" (1 byte) and 提 (a lead byte and two
// continuation bytes), and ends at 4, the "b".
std::size_t AdvanceCharacters(std::string_view text, std::size_t at, std::size_t count) {
  while (at < text.size() && count > 0) {
    ++at;
    // A character has three continuation bytes at most; more of them in a
    // row are not UTF-8, and each counts as a character of its own.
    for (int more = 0;
         more < 3 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
         ++more)
      ++at;
    --count;
  }
  return std::min(at, text.size());
}

}  // namespace fernwick::share
