#include "text/codec.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <cstdio>
#include <random>

#include "tools/result_page.h"

namespace fernwick {
namespace {

// ICU's own conversion, the reference for the tables.
std::string IcuConvert(const char* to, const char* from, std::string_view in) {
  std::string out(in.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                 static_cast<int32_t>(in.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A converter of ICU's "windows-936-2000" that reports every error, so that
// a test sees exactly what the mapping holds.
struct StrictConverter {
  StrictConverter() {
    UErrorCode status = U_ZERO_ERROR;
    cnv = ucnv_open("windows-936-2000", &status);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }
  ~StrictConverter() { ucnv_close(cnv); }
  StrictConverter(const StrictConverter&) = delete;
  StrictConverter& operator=(const StrictConverter&) = delete;

  // The GBK bytes of one BMP character; "?" when the mapping lacks it, and
  // nothing when ICU drops it (a default-ignorable character it lacks).
  std::string Encode(char16_t unit) {
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int32_t n = ucnv_fromUChars(cnv, out, sizeof out, &unit, 1, &status);
    return U_SUCCESS(status) ? std::string(out, static_cast<std::size_t>(n)) : "?";
  }
  // The character of one GBK code (one or two bytes); "?" when undefined.
  std::u16string Decode(std::string_view gbk) {
    char16_t out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int32_t n =
        ucnv_toUChars(cnv, out, 8, gbk.data(), static_cast<int32_t>(gbk.size()), &status);
    return U_SUCCESS(status) ? std::u16string(out, static_cast<std::size_t>(n)) : u"?";
  }

  UConverter* cnv = nullptr;
};

std::string Hex(std::u16string_view units) {
  std::string out;
  for (const char16_t unit : units) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(unit));
    out += buffer;
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(byte));
    out += buffer;
  }
  return out;
}

// Where two byte strings first differ, for a short failure message.
std::string FirstDifference(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "equal";
  const auto hex = [&](std::string_view s) {
    std::string out;
    for (std::size_t i = at; i < s.size() && i < at + 8; ++i) {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(s[i]));
      out += buffer;
    }
    return out;
  };
  return "at byte " + std::to_string(at) + ": " + hex(a) + "| " + hex(b);
}

// Random UTF-8 text over the whole of Unicode, weighted to what pages hold.
std::string RandomUtf8(std::mt19937& random, std::size_t characters) {
  std::string text;
  std::uniform_int_distribution<int> kind(0, 9);
  for (std::size_t i = 0; i < characters; ++i) {
    char32_t cp;
    switch (kind(random)) {
      case 0: cp = std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(random); break;
      case 1: cp = std::uniform_int_distribution<char32_t>(0x800, 0xFFFD)(random); break;
      case 2: cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(random); break;
      case 3: cp = std::uniform_int_distribution<char32_t>(0xE000, 0xF8FF)(random); break;
      case 4:
      case 5:
      case 6: cp = std::uniform_int_distribution<char32_t>(0x4E00, 0x9FA5)(random); break;
      default: cp = std::uniform_int_distribution<char32_t>(1, 0x7F)(random); break;
    }
    // ICU's substituting callback drops default-ignorable characters that
    // the target lacks; the Windows conversion, and this program, give "?".
    if ((cp >= 0xD800 && cp <= 0xDFFF) ||
        u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      cp = 0x4E00;
    std::string utf8;
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | cp >> 6);
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      utf8 += static_cast<char>(0xE0 | cp >> 12);
      utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | cp >> 18);
      utf8 += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    text += utf8;
  }
  return text;
}

TEST(Codec, ProgramTextsBecomeGbkBytes) {
  EXPECT_EQ(Gbk("给我搜"), "\xB8\xF8\xCE\xD2\xCB\xD1");
  EXPECT_EQ(Gbk("信息："), "\xD0\xC5\xCF\xA2\xA3\xBA");
  EXPECT_EQ(Gbk("url.txt"), "url.txt");
  EXPECT_EQ(Gbk("€"), "\x80");  // the Windows mapping has the euro at 0x80
}

TEST(Codec, MatchesIcusConverterOnPagesAndRandomText) {
  tools::PageRequest request{"pan.baidu.com", "电影", 1, 10, true, 150000};
  std::vector<std::string> texts = {tools::ResultPage(request)};
  std::mt19937 random(936);
  for (int i = 0; i < 20; ++i) texts.push_back(RandomUtf8(random, 3000));
  for (const std::string& utf8 : texts) {
    const Text gbk = Utf8ToGbk(utf8);
    ASSERT_EQ(FirstDifference(gbk.bytes(), IcuConvert("windows-936-2000", "utf-8", utf8)), "equal");
    ASSERT_EQ(FirstDifference(gbk.bytes(),
                              FromWide(ToWide(utf8, kAnsiCodePage, false), kGbkCodePage, true)),
              "equal");
    // Back again: what GBK holds comes back as ICU decodes it.
    const std::string back = GbkToUtf8(gbk);
    ASSERT_EQ(FirstDifference(back, IcuConvert("utf-8", "windows-936-2000", gbk.bytes())), "equal");
    ASSERT_EQ(FirstDifference(
                  back, FromWide(ToWide(gbk.bytes(), kGbkCodePage, true), kUtf8CodePage, true)),
              "equal");
    // And in one pass, into a buffer that keeps its room.
    std::string through = "left over";
    Utf8ThroughGbk(utf8, through);
    ASSERT_EQ(FirstDifference(through, back), "equal");
  }
  for (const std::string& utf8 : {std::string("a€b한c\xff\xfe€"), std::string("cut\0here", 8)}) {
    std::string through;
    Utf8ThroughGbk(utf8, through);
    EXPECT_EQ(through, GbkToUtf8(Utf8ToGbk(utf8)));
  }
}

TEST(Codec, EveryGbkPairDecodesAsIcuDoes) {
  std::string all;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) all += {static_cast<char>(lead), static_cast<char>(trail), ' '};
  const std::u16string wide = ToWide(all, kGbkCodePage, true);
  std::u16string expected(wide.size() + 16, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("windows-936-2000", &status);
  const char* substitute = "?";
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, substitute, nullptr, nullptr, &status);
  const int32_t n = ucnv_toUChars(cnv, expected.data(), static_cast<int32_t>(expected.size()),
                                  all.data(), static_cast<int32_t>(all.size()), &status);
  ucnv_close(cnv);
  ASSERT_TRUE(U_SUCCESS(status));
  expected.resize(static_cast<std::size_t>(n));
  for (char16_t& unit : expected)
    if (unit == 0xFFFD || unit == 0x1A) unit = u'?';  // undefined pairs
  EXPECT_EQ(wide, expected);
}

// Both ways for every code of the mapping: the tables, through every path
// that uses them, give what ICU's converter gives, code by code.
TEST(Codec, EveryGbkPairConvertsBothWaysAsIcuDoes) {
  StrictConverter icu;
  int defined = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string wide = ToWide(gbk, kGbkCodePage, true);
      ASSERT_EQ(wide, icu.Decode(gbk)) << Hex(gbk);
      if (wide == u"?") continue;
      ++defined;
      ASSERT_EQ(GbkToUtf8(Text(gbk)), FromWide(wide, kUtf8CodePage, true)) << Hex(gbk);
      const std::string back = icu.Encode(wide[0]);
      ASSERT_EQ(FromWide(wide, kGbkCodePage, true), back) << Hex(gbk) << Hex(wide);
      ASSERT_EQ(Utf8ToGbk(GbkToUtf8(Text(gbk))), Text(back)) << Hex(gbk) << Hex(wide);
    }
  }
  EXPECT_GT(defined, 21000);  // GBK's hanzi alone are 21003
}

TEST(Codec, EveryBmpCodePointConvertsBothWaysAsIcuDoes) {
  StrictConverter icu;
  int mapped = 0;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::u16string wide(1, static_cast<char16_t>(cp));
    const std::string gbk = FromWide(wide, kGbkCodePage, true);
    const std::string expected = icu.Encode(wide[0]);
    ASSERT_EQ(gbk, expected.empty() ? "?" : expected) << Hex(wide);
    ASSERT_EQ(Utf8ToGbk(FromWide(wide, kUtf8CodePage, true)), Text(gbk)) << Hex(wide);
    if (gbk != "?" || cp == u'?') ++mapped;
    ASSERT_EQ(ToWide(gbk, kGbkCodePage, true), icu.Decode(gbk)) << Hex(wide) << Hex(gbk);
  }
  EXPECT_GT(mapped, 21000 + 128);
}

TEST(Codec, WindowsMappingHasTheEuroAndTheUserDefinedArea) {
  EXPECT_EQ(ToWide("\x80", kGbkCodePage, true), u"\u20AC");
  EXPECT_EQ(GbkToUtf8("\x80"), "€");
  EXPECT_EQ(FromWide(u"\u20AC", kGbkCodePage, true), "\x80");
  // The user-defined areas decode to private-use characters and back.
  const struct {
    std::string gbk;
    char16_t unit;
  } cases[] = {
      {"\xAA\xA1", 0xE000},                        // first of AAA1-AFFE
      {"\xAF\xFE", 0xE233}, {"\xF8\xA1", 0xE234},  // first of F8A1-FEFE
      {"\xFE\xFE", 0xE4C5}, {"\xA1\x40", 0xE4C6},  // first of A140-A7A0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWide(c.gbk, kGbkCodePage, true), std::u16string(1, c.unit)) << Hex(c.gbk);
    EXPECT_EQ(FromWide(std::u16string(1, c.unit), kGbkCodePage, true), c.gbk) << Hex(c.gbk);
  }
}

// ICU drops a default-ignorable character that the target lacks (whatever
// the callback); the Windows conversion, and this program, give "?" for it.
TEST(Codec, DefaultIgnorableCharactersGbkLacksBecomeQuestionMarks) {
  StrictConverter icu;
  int seen = 0;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (!u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      continue;
    const std::u16string wide(1, static_cast<char16_t>(cp));
    if (!icu.Encode(wide[0]).empty()) continue;
    ++seen;
    const std::string utf8 = FromWide(wide, kUtf8CodePage, true);
    EXPECT_EQ(Utf8ToGbk("a" + utf8 + "b"), "a?b") << Hex(wide);
    EXPECT_EQ(IcuConvert("windows-936-2000", "utf-8", "a" + utf8 + "b"), "ab") << Hex(wide);
  }
  EXPECT_GT(seen, 50);  // U+00AD, U+200B, U+FEFF, the variation selectors, ...
}

TEST(Codec, UnmappableAndBrokenInputBecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"a😀b", "a?b"},                // GBK lacks it: one "?" for the pair
      {"a\xE7\x94z", "a?z"},         // truncated sequence
      {"\xFF\xC0\x80", "???"},       // never valid
      {"\xE7\x94", "?"},             // ends mid-character
      {"\xED\xA0\x80", "???"},       // an encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xEF\xBF\xBD", "?"},         // U+FFFD itself
      {"a\xE2\x80\x8B"
       "b",
       "a?b"},                            // a zero-width space is not dropped
      {"\xE2\x82\xAC\xC2\xA0", "\x80?"},  // the euro; no-break space is not in GBK
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToGbk(c.utf8), Text(c.gbk)) << c.utf8;
  EXPECT_EQ(GbkToUtf8("a\xB5"), "a?");    // lead byte at the end
  EXPECT_EQ(GbkToUtf8("\xB5 a"), "? a");  // lead byte without its trail
  EXPECT_EQ(FromWide(u"\xD800x", kUtf8CodePage, true), "\xEF\xBF\xBDx");  // lone surrogate
  EXPECT_EQ(FromWide(u"\xD800x", kGbkCodePage, true), "?x");
  EXPECT_EQ(ToWide("x", 1252, true), u"");  // a code page this program does not know
}

TEST(Codec, ConversionsStopAtTheFirstZero) {
  EXPECT_EQ(Utf8ToGbk(std::string("ab\0c", 4)), "ab");
  EXPECT_EQ(GbkToUtf8(Text(std::string("ab\0c", 4))), "ab");
  EXPECT_EQ(ToWide(std::string("ab\0c", 4), kUtf8CodePage, true), u"ab");
  EXPECT_EQ(FromWide(std::u16string(u"ab\0c", 4), kAnsiCodePage, false), "ab");
}

TEST(Codec, ToWideAndFromWideFollowTheirFlags) {
  const Text gbk = Gbk("电影");
  EXPECT_EQ(ToWide(gbk.bytes(), kGbkCodePage, true), u"电影");
  EXPECT_EQ(ToWide(gbk.bytes(), kAnsiCodePage, true), u"电影");
  EXPECT_EQ(ToWide("电影", kGbkCodePage, false), u"电影");        // flag clear: UTF-8
  EXPECT_EQ(Text(FromWide(u"电影", kUtf8CodePage, false)), gbk);  // flag clear: ANSI
  EXPECT_EQ(FromWide(u"电影", kUtf8CodePage, true), "电影");
}

TEST(EncodeKeyword, Table) {
  struct Case {
    std::string keyword;  // UTF-8, converted to GBK first
    bool keepSafe;
    bool toUtf8;
    std::string expected;
  } cases[] = {
      {"电影", true, true, "%E7%94%B5%E5%BD%B1"},
      {"a/b c", true, true, "a%2Fb%20c"},
      {"x_y~z", true, true, "x%5Fy%7Ez"},
      {"", true, true, ""},
      {"A-z.09*", true, true, "A-z.09%2A"},
      {"ab", false, true, "%61%62"},
      {"电", true, false, "%B5%E7"},  // the GBK bytes
      {"\n", true, true, "%0A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeKeyword(Gbk(c.keyword), c.keepSafe, c.toUtf8), c.expected) << c.keyword;
}

}  // namespace
}  // namespace fernwick
