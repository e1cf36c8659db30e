// The GBK lookup tables of the codec. Their definitions are generated when the
// program is built, from ICU's "windows-936-2000" mapping (the Windows one),
// so they are constant data: no process builds them and the codec needs no ICU
// at run time.
#pragma once

#include <cstdint>

namespace fernwick::gbk_tables {

// In `kSingle` and `kPair`: no GBK sequence decodes to U+FFFF.
inline constexpr char16_t kUnmapped = 0xFFFF;

// Unicode (BMP) to GBK: below 0x100 one byte, else lead << 8 | trail; 0 when
// GBK lacks the character.
extern const std::uint16_t kEncode[0x10000];

// Byte to Unicode for single bytes; lead bytes hold kUnmapped.
extern const char16_t kSingle[0x100];

// (lead << 8 | trail) to Unicode; kUnmapped for pairs GBK does not define.
extern const char16_t kPair[0x10000];

}  // namespace fernwick::gbk_tables
