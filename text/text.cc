#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fernwick {
namespace {

bool EqualAt(TextView text, std::size_t at, TextView needle, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
  return EqualIgnoringAsciiCase(text.substr(at, needle.size()), needle);
}

bool IsAsciiLetter(unsigned char c) {
  return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
}

// Offset of the first byte in [at, end) that is `lower` or its upper case
// (`lower` an ASCII lower-case letter); `end` when there is none. OR-ing 0x20
// maps exactly those two bytes, and no byte of 0x80 or above, to `lower`.
std::size_t FindLetterEitherCase(const char* data, std::size_t at, std::size_t end,
                                 unsigned char lower) {
#if defined(__SSE2__)
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i want = _mm_set1_epi8(static_cast<char>(lower));
  for (; at + 16 <= end; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, fold), want));
    if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
#endif
  for (; at < end; ++at)
    if ((static_cast<unsigned char>(data[at]) | 0x20) == lower) return at;
  return end;
}

// Whether `at` is a character start, given a character start `known` at or
// before it. The byte after any byte below 0x80 starts a character (that byte
// is a character or a trail byte, both one step long), and every byte from
// there up to `at` is then a lead byte of two: `at` is a start when an even
// number of bytes of 0x80 or above separate it from the nearer of the two.
bool StartsCharacter(TextView text, std::size_t known, std::size_t at) {
  std::size_t run = at;
  while (run > known && static_cast<unsigned char>(text[run - 1]) >= 0x80) --run;
  return (at - run) % 2 == 0;
}

}  // namespace

int FindText(TextView text, TextView needle, int start, bool ignoreCase) {
  if (start < 1) start = 1;
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return -1;
  if (needle.empty()) return start;
  if (needle.size() > text.size() - from) return -1;
  // Candidates come from a byte scan that ignores characters; each one found is
  // then checked to start a character. `known` is a character start at or
  // before the next candidate, so each byte is looked back over at most once.
  const std::size_t end = text.size() - needle.size() + 1;  // candidates lie before it
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  const bool foldFirst = ignoreCase && IsAsciiLetter(first);
  std::size_t known = from;
  for (std::size_t at = from; at < end;) {
    std::size_t hit;
    if (foldFirst) {
      hit = FindLetterEitherCase(text.data(), at, end, AsciiLower(first));
    } else if (!ignoreCase) {
      const void* found = memmem(text.data() + at, text.size() - at, needle.data(), needle.size());
      hit = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : end;
    } else {
      const void* found = std::memchr(text.data() + at, first, end - at);
      hit = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : end;
    }
    if (hit >= end) return -1;
    if (ignoreCase && !EqualAt(text, hit, needle, true)) {
      at = hit + 1;
      continue;
    }
    if (StartsCharacter(text, known, hit)) return static_cast<int>(hit + 1);
    // `hit` is a trail byte, so the next byte starts a character.
    known = at = hit + 1;
  }
  return -1;
}

Text RightBytes(TextView text, int n) {
  if (n <= 0) return {};
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
  return Text(text.substr(text.size() - count));
}

Text ReplaceAll(TextView text, TextView from, TextView to) {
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

std::vector<Text> SplitText(TextView text, TextView separator) {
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

std::vector<std::string> SplitBytes(std::string_view bytes, std::string_view separator) {
  std::vector<std::string> pieces;
  if (bytes.empty()) return pieces;
  if (separator.empty()) return {std::string(bytes)};
  std::size_t begin = 0;
  for (std::size_t at = bytes.find(separator); at != std::string_view::npos;
       at = bytes.find(separator, begin)) {
    pieces.emplace_back(bytes.substr(begin, at - begin));
    begin = at + separator.size();
  }
  if (begin < bytes.size()) pieces.emplace_back(bytes.substr(begin));
  return pieces;
}

Text BytesToText(std::string_view bytes) {
  return Text(bytes.substr(0, bytes.find('\0')));
}

Text DecimalText(long long value) {
  return Text(std::to_string(value));
}

namespace {

constexpr TextView kFullWidthSpace = "\xA1\xA1";

// Length of the blank that starts at `at`, 0 when none does.
std::size_t BlankAt(TextView text, std::size_t at) {
  if (text[at] == ' ') return 1;
  if (text.substr(at, 2) == kFullWidthSpace) return 2;
  return 0;
}

// Byte length of the character at `at`, cut short at the end of the text.
std::size_t StepAt(TextView text, std::size_t at) {
  return std::min<std::size_t>(CharLength(static_cast<unsigned char>(text[at])), text.size() - at);
}

}  // namespace

Text TrimBlanks(TextView text) {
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

Text RemoveBlanks(TextView text) {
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

namespace {

constexpr TextView kQuotePlaceholder = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

// The marker with its placeholders expanded into `storage`, or the marker
// itself when it holds none: most markers hold none, and they are cut with
// on every block of every page.
TextView ExpandedMarker(TextView marker, Text& storage) {
  if (marker.find(kQuotePlaceholder) == TextView::npos) return marker;
  storage = ExpandQuotePlaceholder(marker);
  return storage;
}

}  // namespace

Text ExpandQuotePlaceholder(TextView marker) {
  return ReplaceAll(marker, kQuotePlaceholder, "\"");
}

Text TextBetween(TextView text, TextView left, TextView right, int start, bool caseSensitive) {
  Text leftStorage, rightStorage;
  return TextBetweenExpanded(text, ExpandedMarker(left, leftStorage),
                             ExpandedMarker(right, rightStorage), start, caseSensitive);
}

Text TextBetweenExpanded(TextView text, TextView left, TextView right, int start,
                         bool caseSensitive) {
  const int p = FindText(text, left, start, !caseSensitive);
  if (p < 0) return {};
  const int c = p + static_cast<int>(left.size());
  const int q = FindText(text, right, c, !caseSensitive);
  if (q < 0) return {};
  return Text(text.substr(static_cast<std::size_t>(c) - 1, static_cast<std::size_t>(q - c)));
}

Text TextBefore(TextView text, TextView marker, int start, bool ignoreCase) {
  const int p = FindText(text, marker, std::max(start, 1), ignoreCase);
  if (p < 0) return {};
  return Text(text.substr(0, static_cast<std::size_t>(p) - 1));
}

Text TextAfterColon(TextView line) {
  const int p = FindText(line, ":");
  if (p < 0) return {};
  return TrimBlanks(line.substr(static_cast<std::size_t>(p)));
}

Text LowerAscii(TextView original) {
  Text text(original);
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    text[at] = static_cast<char>(AsciiLower(c));
    at += CharLength(c);
  }
  return text;
}

std::string_view TrimAsciiSpace(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

Text ReplaceControls(TextView original, char with) {
  Text text(original);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = with;
  return text;
}

std::ostream& operator<<(std::ostream& out, TextView text) {
  return out << text.bytes();
}

std::ostream& operator<<(std::ostream& out, const Bytes& bytes) {
  return out << bytes.view();
}

void EmptyWithRoomFor(std::string& buffer, std::size_t bytes) {
  buffer.clear();
  if (buffer.capacity() >= bytes) return;
  std::string().swap(buffer);
  buffer.reserve(bytes);
}

std::string AsciiLowered(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace fernwick
