#include "web/codec.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>

namespace fernwick {
namespace {

constexpr char16_t kUnmapped = 0xFFFF;  // no GBK sequence decodes to U+FFFF
constexpr char16_t kQuestion = u'?';

struct GbkTables {
  // Unicode (BMP) to GBK: below 0x100 one byte, else lead << 8 | trail; 0 when
  // GBK lacks the character.
  std::array<std::uint16_t, 0x10000> encode{};
  // Byte to Unicode for single bytes; lead bytes hold kUnmapped.
  std::array<char16_t, 0x100> single{};
  // (lead << 8 | trail) to Unicode; kUnmapped for pairs GBK does not define.
  std::array<char16_t, 0x10000> pair{};
};

// One conversion of `in` with a converter that stops at the first error.
// Returns the number of UTF-16 units, or -1 on error.
int Decode(UConverter* cnv, const char* in, int length, char16_t* out, int capacity) {
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(cnv);
  const int n = ucnv_toUChars(cnv, out, capacity, in, length, &status);
  return U_SUCCESS(status) ? n : -1;
}

std::unique_ptr<GbkTables> BuildTables() {
  auto tables = std::make_unique<GbkTables>();
  tables->single.fill(kUnmapped);
  tables->pair.fill(kUnmapped);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("windows-936-2000", &status);
  if (U_FAILURE(status)) {
    // Without ICU data only ASCII can be converted; everything else is "?".
    for (int b = 0; b < 0x80; ++b) {
      tables->single[b] = static_cast<char16_t>(b);
      tables->encode[b] = static_cast<std::uint16_t>(b);
    }
    return tables;
  }
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  char16_t units[4];
  for (int b = 0; b < 0x100; ++b) {
    const char in = static_cast<char>(b);
    if (Decode(cnv, &in, 1, units, 4) == 1) tables->single[b] = units[0];
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (Decode(cnv, in, 2, units, 4) == 1) tables->pair[lead << 8 | trail] = units[0];
    }
  }
  // The encoder's own answer per code point, so that round-trip and one-way
  // mappings come out exactly as the converter gives them.
  for (int cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const char16_t unit = static_cast<char16_t>(cp);
    char out[4];
    UErrorCode s = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int n = ucnv_fromUChars(cnv, out, 4, &unit, 1, &s);
    if (U_FAILURE(s)) continue;
    if (n == 1) tables->encode[cp] = static_cast<unsigned char>(out[0]);
    if (n == 2)
      tables->encode[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                      static_cast<unsigned char>(out[1]));
  }
  ucnv_close(cnv);
  return tables;
}

const GbkTables& Tables() {
  static const std::unique_ptr<GbkTables> tables = BuildTables();
  return *tables;
}

bool IsTrailByte(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence at text[i]; advances i past it. An invalid
// sequence yields U+FFFD and consumes its maximal valid prefix (at least one byte).
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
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
    const unsigned char t = byte(i);
    if (k == 0 ? (t < lo || t > hi) : !IsContinuation(t)) return 0xFFFD;
    cp = cp << 6 | (t & 0x3F);
  }
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

Text Utf8ToGbk(std::string_view utf8) {
  utf8 = UpToZero(utf8);
  const GbkTables& tables = Tables();
  Text out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const char32_t cp = NextCodePoint(utf8, i);
    const std::uint16_t code = cp < 0x10000 ? tables.encode[cp] : 0;
    if (code == 0) {
      out.push_back('?');
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  gbk = UpToZero(gbk);
  const GbkTables& tables = Tables();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  for (std::size_t i = 0; i < gbk.size();) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    char16_t unit = tables.single[c];
    if (unit != kUnmapped) {
      ++i;
    } else if (i + 1 < gbk.size() && IsTrailByte(static_cast<unsigned char>(gbk[i + 1]))) {
      unit = tables.pair[c << 8 | static_cast<unsigned char>(gbk[i + 1])];
      i += 2;
    } else {
      ++i;  // a lead byte without its trail; the next byte stands on its own
    }
    AppendUtf8(out, unit == kUnmapped ? kQuestion : unit);
  }
  return out;
}

}  // namespace fernwick
