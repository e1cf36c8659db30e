// Compressed bodies for tests of answers that servers compress.
#pragma once

#include <zlib.h>

#include <string>

namespace fernwick::testing {

// `text` compressed: a gzip member (window bits 16 + 15), a zlib stream
// (15) or raw deflate (-15).
inline std::string Compress(const std::string& text, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return {};
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string Gzip(const std::string& text) {
  return Compress(text, 16 + 15);
}

}  // namespace fernwick::testing
