#include "text/text.h"

#include <algorithm>
#include <cstring>

namespace fernwick {
namespace {

unsigned char AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool EqualAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(text[at + i])) !=
        AsciiLower(static_cast<unsigned char>(needle[i])))
      return false;
  }
  return true;
}

}  // namespace

int FindText(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
  if (start < 1) start = 1;
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return -1;
  if (needle.empty()) return start;
  if (needle.size() > text.size()) return -1;
  const std::size_t last = text.size() - needle.size();
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  for (std::size_t at = from; at <= last;) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if ((c == first || (ignoreCase && AsciiLower(c) == AsciiLower(first))) &&
        EqualAt(text, at, needle, ignoreCase))
      return static_cast<int>(at + 1);
    at += CharLength(c);
  }
  return -1;
}

Text RightBytes(std::string_view text, int n) {
  if (n <= 0) return {};
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
  return Text(text.substr(text.size() - count));
}

Text ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (int pos = FindText(text, from); pos > 0;) {
    const std::size_t at = static_cast<std::size_t>(pos) - 1;
    out.append(text.substr(copied, at - copied));
    out.append(to);
    copied = at + from.size();
    pos = FindText(text, from, static_cast<int>(copied) + 1);
  }
  out.append(text.substr(copied));
  return out;
}

std::vector<Text> SplitText(std::string_view text, std::string_view separator) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t begin = 0;
  for (int pos = FindText(text, separator); pos > 0;) {
    const std::size_t at = static_cast<std::size_t>(pos) - 1;
    pieces.emplace_back(text.substr(begin, at - begin));
    begin = at + separator.size();
    pos = FindText(text, separator, static_cast<int>(begin) + 1);
  }
  if (begin < text.size()) pieces.emplace_back(text.substr(begin));
  return pieces;
}

Text BytesToText(std::string_view bytes) {
  return Text(bytes.substr(0, bytes.find('\0')));
}

Text DecimalText(long long value) {
  return std::to_string(value);
}

namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// Length of the blank that starts at `at`, 0 when none does.
std::size_t BlankAt(std::string_view text, std::size_t at) {
  if (text[at] == ' ') return 1;
  if (text.substr(at, 2) == kFullWidthSpace) return 2;
  return 0;
}

// Byte length of the character at `at`, cut short at the end of the text.
std::size_t StepAt(std::string_view text, std::size_t at) {
  return std::min<std::size_t>(CharLength(static_cast<unsigned char>(text[at])), text.size() - at);
}

}  // namespace

Text TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t blank = BlankAt(text, begin);
    if (blank == 0) break;
    begin += blank;
  }
  // Walk whole characters so that a trail byte of 0xA1 is never taken for half
  // a blank.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const std::size_t blank = BlankAt(text, at);
    at += blank ? blank : StepAt(text, at);
    if (blank == 0) end = at;
  }
  return Text(text.substr(begin, end - begin));
}

Text RemoveBlanks(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = BlankAt(text, at);
    if (blank) {
      at += blank;
      continue;
    }
    const std::size_t step = StepAt(text, at);
    out.append(text.substr(at, step));
    at += step;
  }
  return out;
}

Text ExpandQuotePlaceholder(std::string_view marker) {
  return ReplaceAll(marker, "#\xD2\xFD\xBA\xC5", "\"");  // "#引号" in GBK
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right, int start,
                 bool caseSensitive) {
  const Text leftMarker = ExpandQuotePlaceholder(left);
  const Text rightMarker = ExpandQuotePlaceholder(right);
  const int p = FindText(text, leftMarker, start, !caseSensitive);
  if (p < 0) return {};
  const int c = p + static_cast<int>(leftMarker.size());
  const int q = FindText(text, rightMarker, c, !caseSensitive);
  if (q < 0) return {};
  return Text(text.substr(static_cast<std::size_t>(c) - 1, static_cast<std::size_t>(q - c)));
}

Text TextBefore(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
  const int p = FindText(text, marker, std::max(start, 1), ignoreCase);
  if (p < 0) return {};
  return Text(text.substr(0, static_cast<std::size_t>(p) - 1));
}

Text TextAfterColon(std::string_view line) {
  const int p = FindText(line, ":");
  if (p < 0) return {};
  return TrimBlanks(line.substr(static_cast<std::size_t>(p)));
}

Text LowerAscii(std::string_view original) {
  Text text(original);
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    text[at] = static_cast<char>(AsciiLower(c));
    at += CharLength(c);
  }
  return text;
}

}  // namespace fernwick
