# Called by fernwick_embed_file: writes the bytes of IN as a C++ array into OUT.
file(READ "${IN}" hex HEX)
file(SIZE "${IN}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.
#include <string_view>
namespace fernwick::resources {
namespace {
const char kData[${size}] = {
${bytes}};
}
std::string_view ${NAME}() { return {kData, ${size}}; }
}  // namespace fernwick::resources
")
