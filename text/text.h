// Byte-text helpers shared by every layer. Text is GBK (code page 936): a
// byte of 0x80 or above starts a two-byte character, and searches try only
// positions where a character starts. Positions are 1-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace fernwick {

// Byte length of the character that starts at `c`: 2 for a lead byte.
constexpr int CharLength(unsigned char c) {
  return c >= 0x80 ? 2 : 1;
}

// Position (1-based) of the first `needle` in `text` at or after `start`,
// trying only character starts counted from `start`; -1 when absent. An empty
// needle is found at `start` in a text that reaches it. `ignoreCase` treats
// only the ASCII letters as equal across case.
int FindText(TextView text, TextView needle, int start = 1, bool ignoreCase = false);

// The rightmost `n` bytes (the whole text when it is shorter).
Text RightBytes(TextView text, int n);

// Every `from` replaced by `to`, left to right, on character starts.
Text ReplaceAll(TextView text, TextView from, TextView to);

// Pieces between separators: an empty piece between two separators counts, a
// trailing empty piece after the last separator is dropped, an empty text gives
// no pieces, pieces are not trimmed.
std::vector<Text> SplitText(TextView text, TextView separator);

// SplitText for bytes or UTF-8: the same pieces, cut at any byte.
std::vector<std::string> SplitBytes(std::string_view bytes, std::string_view separator);

// Raw bytes as text: the bytes up to the first zero byte.
Text BytesToText(std::string_view bytes);
inline Text BytesToText(const Bytes& bytes) {
  return BytesToText(bytes.view());
}
// A text up to its first zero byte.
inline Text BytesToText(TextView text) {
  return BytesToText(text.bytes());
}

// Decimal text without sign padding or separators.
Text DecimalText(long long value);

// --- Cutting ---------------------------------------------------------------
// Blanks are the ASCII space and the full-width space 0xA1 0xA1; tabs and
// line breaks are not blanks.

// The text without blanks at either end.
Text TrimBlanks(TextView text);

// The text without any blank.
Text RemoveBlanks(TextView text);

// Each "#引号" in a marker stands for one double quote.
Text ExpandQuotePlaceholder(TextView marker);

// The text between the end of the first `left` found from `start` and the
// next `right` after it; empty when either is missing. The markers are found
// ignoring ASCII case unless `caseSensitive`.
Text TextBetween(TextView text, TextView left, TextView right, int start = 1,
                 bool caseSensitive = false);

// TextBetween with markers taken as they are: for markers whose "#引号" were
// expanded once, ahead of many cuts.
Text TextBetweenExpanded(TextView text, TextView left, TextView right, int start = 1,
                         bool caseSensitive = false);

// The text before the first `marker` found at or after `start` (below 1
// means 1); empty when there is none. Exact unless `ignoreCase`.
Text TextBefore(TextView text, TextView marker, int start = 1, bool ignoreCase = false);

// The text after the first ":" with blanks trimmed; empty without a ":".
Text TextAfterColon(TextView line);

// The bytes without ASCII white space (blank, tab, line breaks, form feed,
// vertical tab) at either end; the same for a text.
std::string_view TrimAsciiSpace(std::string_view bytes);
inline TextView TrimAsciiSpace(TextView text) {
  return TextView(TrimAsciiSpace(text.bytes()));
}

// Empties a buffer that is filled again and again and gives it room for at
// least `bytes`. Room that is too small is let go before the new is taken:
// growing it would double it and hold the old and the new for a moment.
void EmptyWithRoomFor(std::string& buffer, std::size_t bytes);

// Bytes or UTF-8 with the ASCII capital letters lower-cased: every other byte
// is left as it is, which is right for UTF-8, where no byte of a longer
// character is ASCII (for GBK text, LowerAscii).
std::string AsciiLowered(std::string_view bytes);

// The text with its ASCII letters lower-cased; trail bytes of two-byte
// characters are left alone (a domain holds only ASCII letters).
Text LowerAscii(TextView text);

// The text with each control character (below 0x20, and 0x7F) replaced by
// `with`. GBK's second bytes are never such bytes, so no character is cut.
Text ReplaceControls(TextView text, char with);

// `bytes` with every byte that `keep` refuses written as "%XX", upper-case
// hex digits: the one percent-encoder of every layer, each with its own
// bytes to keep.
template <typename Keep>
std::string PercentEncode(std::string_view bytes, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// Whether a byte is an ASCII letter or digit.
constexpr bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One byte with an ASCII capital letter lower-cased.
constexpr unsigned char AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
constexpr char AsciiLower(char c) {
  return static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
}

// Byte for byte, the ASCII letters equal across case (header names, schemes,
// host names).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
inline bool EqualIgnoringAsciiCase(TextView a, TextView b) {
  return EqualIgnoringAsciiCase(a.bytes(), b.bytes());
}
inline bool StartsWithIgnoringAsciiCase(TextView text, TextView prefix) {
  return StartsWithIgnoringAsciiCase(text.bytes(), prefix.bytes());
}

}  // namespace fernwick
