#include "text/codec.h"

#include <cstdint>
#include <cstring>

#include "text/gbk_tables.h"
#include "text/text.h"

namespace fernwick {
namespace {

using gbk_tables::kEncode;
using gbk_tables::kPair;
using gbk_tables::kSingle;
using gbk_tables::kUnmapped;

std::string_view UpToZero(std::string_view text) {
  if (text.empty()) return text;  // memchr must not see a null pointer
  const void* zero = std::memchr(text.data(), 0, text.size());
  return zero ? text.substr(0,
                            static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()))
              : text;
}

std::u16string_view UpToZero(std::u16string_view text) {
  return text.substr(0, text.find(u'\0'));
}

bool IsTrailByte(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Decodes the GBK character at text[i] and steps past it. A pair GBK does not
// define gives "?"; a lead byte without a trail byte gives "?" and only the
// lead byte is consumed.
char16_t NextGbk(std::string_view text, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const char16_t unit = kSingle[c];
  if (unit != kUnmapped) {
    ++i;
    return unit;
  }
  if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
    const char16_t paired = kPair[c << 8 | static_cast<unsigned char>(text[i + 1])];
    i += 2;
    return paired == kUnmapped ? u'?' : paired;
  }
  ++i;
  return u'?';
}

// Decodes the UTF-8 sequence at text[i] and steps past it. An invalid
// sequence gives U+FFFD and consumes its longest valid beginning (at least
// one byte), as the Unicode standard recommends.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2, cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3, cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < need; ++k, ++i) {
    if (i >= text.size()) return 0xFFFD;
    const unsigned char t = static_cast<unsigned char>(text[i]);
    if (k == 0 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (t & 0x3F);
  }
  return cp;
}

// Writes the GBK bytes of a code point ("?" when GBK lacks it); gives the end.
char* PutGbk(char32_t cp, char* out) {
  const std::uint16_t code = cp < 0x10000 ? kEncode[cp] : 0;
  if (code == 0) {
    *out++ = '?';
  } else if (code < 0x100) {
    *out++ = static_cast<char>(code);
  } else {
    *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | cp >> 10));
    out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
  }
}

bool IsGbk(int codePage) {
  return codePage == kAnsiCodePage || codePage == kGbkCodePage;
}

// The length of the run of ASCII bytes at the start of [p, end).
std::size_t AsciiRun(const char* p, const char* end) {
  const char* q = p;
  while (end - q >= 8) {
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if (word & 0x8080808080808080ull) break;
    q += 8;
  }
  while (q < end && static_cast<unsigned char>(*q) < 0x80) ++q;
  return static_cast<std::size_t>(q - p);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string ToWide(std::string_view text, int codePage, bool useCodePage) {
  text = UpToZero(text);
  const int source = useCodePage ? codePage : kUtf8CodePage;
  std::u16string out;
  out.reserve(text.size());
  if (IsGbk(source)) {
    for (std::size_t i = 0; i < text.size();) out.push_back(NextGbk(text, i));
  } else if (source == kUtf8CodePage) {
    for (std::size_t i = 0; i < text.size();) AppendUtf16(out, NextUtf8(text, i));
  }
  return out;
}

std::string FromWide(std::u16string_view wide, int codePage, bool useCodePage) {
  wide = UpToZero(wide);
  const int target = useCodePage ? codePage : kAnsiCodePage;
  std::string out;
  if (!IsGbk(target) && target != kUtf8CodePage) return out;
  char gbk[2];
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    const bool high = cp >= 0xD800 && cp <= 0xDBFF;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (target == kUtf8CodePage) {
      AppendUtf8(out, cp);
    } else {
      const char* written = PutGbk(cp, gbk);
      out.append(gbk, static_cast<std::size_t>(written - gbk));
    }
  }
  return out;
}

Text Utf8ToGbk(std::string_view utf8) {
  utf8 = UpToZero(utf8);
  // GBK never needs more bytes than UTF-8 for the same text.
  std::string out(utf8.size(), '\0');
  char* o = out.data();
  const char* const begin = utf8.data();
  const char* const end = begin + utf8.size();
  for (const char* p = begin; p < end;) {
    const std::size_t run = AsciiRun(p, end);
    std::memcpy(o, p, run);
    o += run;
    p += run;
    if (p == end) break;
    const auto c0 = static_cast<unsigned char>(p[0]);
    // Common CJK: a three-byte sequence without the special second-byte ranges.
    if (c0 >= 0xE1 && c0 <= 0xEC && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
      const char32_t cp = (c0 & 0x0Fu) << 12 | (static_cast<unsigned char>(p[1]) & 0x3Fu) << 6 |
                          (static_cast<unsigned char>(p[2]) & 0x3Fu);
      o = PutGbk(cp, o);
      p += 3;
      continue;
    }
    std::size_t i = static_cast<std::size_t>(p - begin);
    o = PutGbk(NextUtf8(utf8, i), o);
    p = begin + i;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return Text(std::move(out));
}

void Utf8ThroughGbk(std::string_view utf8, std::string& out) {
  utf8 = UpToZero(utf8);
  // Read back, a page is about as long as it came.
  EmptyWithRoomFor(out, utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t run = AsciiRun(utf8.data() + i, utf8.data() + utf8.size());
    out.append(utf8.substr(i, run));
    i += run;
    if (i == utf8.size()) break;
    // The character as GBK holds it, and read back.
    char gbk[2];
    const std::size_t length = static_cast<std::size_t>(PutGbk(NextUtf8(utf8, i), gbk) - gbk);
    std::size_t at = 0;
    AppendUtf8(out, NextGbk(std::string_view(gbk, length), at));
  }
}

std::string GbkToUtf8(TextView text) {
  const std::string_view gbk = UpToZero(text.bytes());
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t run = AsciiRun(gbk.data() + i, gbk.data() + gbk.size());
    out.append(gbk.substr(i, run));
    i += run;
    if (i < gbk.size()) AppendUtf8(out, NextGbk(gbk, i));
  }
  return out;
}

std::string EncodeKeyword(TextView keyword, bool keepSafe, bool toUtf8) {
  const std::string bytes = toUtf8 ? GbkToUtf8(keyword) : BytesToText(keyword.bytes()).bytes();
  return PercentEncode(bytes, [keepSafe](unsigned char c) {
    return keepSafe && (IsAsciiAlnum(c) || c == '-' || c == '.');
  });
}

}  // namespace fernwick
