// Conversions between GBK (code page 936, the mapping of ICU's
// "windows-936-2000", which is the Windows one), UTF-16 and UTF-8. Every
// conversion takes its input up to the first zero. The per-byte work is done
// by constant lookup tables generated from that mapping when the program is
// built (text/gbk_tables.h), so there is nothing to set up at start.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace fernwick {

enum CodePage : int {
  kAnsiCodePage = 0,  // the system's ANSI code page: GBK
  kGbkCodePage = 936,
  kUtf8CodePage = 65001,
};

// The UTF-16 form of `text`, decoded with `codePage` when `useCodePage` is
// set, else as UTF-8. An invalid UTF-8 sequence decodes to U+FFFD; a GBK byte
// pair that GBK does not define, or a lead byte without its trail, to "?". An
// unknown code page gives the empty text.
std::u16string ToWide(std::string_view text, int codePage, bool useCodePage);

// `wide` encoded with `codePage` when `useCodePage` is set, else with the
// ANSI code page. A character GBK lacks becomes "?" (a surrogate pair gives
// one "?"); a lone surrogate becomes U+FFFD in UTF-8.
std::string FromWide(std::u16string_view wide, int codePage, bool useCodePage);

// Appends the UTF-8 bytes of `cp`.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-8 to GBK: the same as FromWide(ToWide(utf8, 0, false), 936, true),
// without the UTF-16 step.
Text Utf8ToGbk(std::string_view utf8);

// The UTF-8 text as it reads once it has been GBK: GbkToUtf8(Utf8ToGbk(utf8))
// in one pass, into `out` (its room kept), for a page matched as the
// program's text without making that text.
void Utf8ThroughGbk(std::string_view utf8, std::string& out);

// GBK to UTF-8: the same as FromWide(ToWide(gbk, 936, true), 65001, true).
std::string GbkToUtf8(TextView gbk);

// A text of the program written in the source as UTF-8, as GBK bytes.
inline Text Gbk(std::string_view utf8) {
  return Utf8ToGbk(utf8);
}

// The keyword percent-encoded for a query value: its UTF-8 bytes (its GBK
// bytes when `toUtf8` is off), each written as "%XX" with upper-case hex
// digits unless `keepSafe` and it is "-", ".", a digit or an ASCII letter.
std::string EncodeKeyword(TextView keyword, bool keepSafe = true, bool toUtf8 = true);

}  // namespace fernwick
