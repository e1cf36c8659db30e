// Conversions between GBK (code page 936, the mapping of ICU's
// "windows-936-2000", which is the Windows one) and UTF-8. Both work on the
// input up to its first zero byte. The per-byte work is done by lookup tables
// built once from that mapping.
#pragma once

#include <string>
#include <string_view>

#include "web/text.h"

namespace fernwick {

// UTF-8 to GBK. An invalid UTF-8 sequence decodes to U+FFFD; a character that
// GBK lacks, U+FFFD included, becomes "?".
Text Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. A byte pair that GBK does not define, and a lead byte at the
// end of the text, become "?".
std::string GbkToUtf8(std::string_view gbk);

// A text of the program written in the source as UTF-8, as GBK bytes.
inline Text Gbk(std::string_view utf8) {
  return Utf8ToGbk(utf8);
}

}  // namespace fernwick
