// Text out of HTML: character references decoded, tags dropped, white
// space collapsed. UTF-8 in and out.
#pragma once

#include <string>
#include <string_view>

namespace fernwick::search {

// `text` with its character references decoded: numeric ones (the ";" may
// be missing) and the named ones pages use for punctuation and spacing.
std::string DecodeEntities(std::string_view text);

// An HTML fragment as plain text (UTF-8 in and out): tags removed, entities
// decoded, each run of white space one blank, no blank at either end.
std::string HtmlText(std::string_view html);

}  // namespace fernwick::search
