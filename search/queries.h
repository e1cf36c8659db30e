// The addresses a task asks the engine: the first result page of a site and
// a later one by its offset.
#pragma once

#include <string_view>

#include "text/text.h"

namespace fernwick::search {

// `encodedKeyword` is ASCII, as EncodeKeyword gives it.
Text FirstPageAddress(TextView engineHost, TextView domain, std::string_view encodedKeyword);
Text LaterPageAddress(TextView engineHost, TextView domain, std::string_view encodedKeyword,
                      int offset);

}  // namespace fernwick::search
