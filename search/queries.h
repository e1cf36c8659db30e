// The addresses a task asks the engine: the first result page of a site and
// a later one by its offset.
#pragma once

#include <string_view>

#include "text/text.h"

namespace fernwick::search {

Text FirstPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword);
Text LaterPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword, int offset);

}  // namespace fernwick::search
