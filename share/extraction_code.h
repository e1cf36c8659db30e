// Extraction codes written as text: a keyword (提取码, 访问码, 提取密码, 密码,
// pwd, code) and the code after it. An archive's password (解压密码) is no
// extraction code.
#pragma once

#include <cstddef>
#include <string_view>

#include "share/netdisk.h"

namespace fernwick::share {

// The code at `at`: the run of ASCII letters and digits that starts there
// when its length fits `rule`, else empty. Looks at no more than one letter
// past the longest code.
std::string_view CodeAt(std::string_view text, std::size_t at, CodeRule rule);

// The code introduced by the first keyword that starts in [from, to) and is
// followed by a code fitting `rule`; empty when none is. The code itself may
// run past `to`. A Chinese keyword may be followed by the code directly or
// after blanks, colons, "=", brackets, "是" or "为"; "pwd" and "code" need a
// colon or "=" and stand apart from the letters around them.
std::string_view CodeAfterKeyword(std::string_view text, std::size_t from, std::size_t to,
                                  CodeRule rule);

// `at` moved on by `count` characters of UTF-8, or to the end. Every byte
// that is not a continuation byte starts a character, so that any bytes,
// valid UTF-8 or not, are counted the same way.
std::size_t AdvanceCharacters(std::string_view text, std::size_t at, std::size_t count);

}  // namespace fernwick::share
