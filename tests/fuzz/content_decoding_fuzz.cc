// Compressed bodies of any shape, in pieces of any size, decode into no more
// than the cap, and the same bytes give the same verdict however they are cut.
#include <cstdlib>
#include <string>

#include "net/content_decoding.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fernwick::ContentDecoder;
  fernwick::fuzz::Input input(data, size);
  static constexpr const char* kCodings[] = {"gzip",     "deflate", "gzip, gzip", "x-gzip, deflate",
                                             "identity", "br"};
  const std::string coding = kCodings[static_cast<unsigned>(input.Number()) % 6];
  const std::size_t cap = 1 + static_cast<std::size_t>(input.Number() & 0x7F) * 1024;
  const std::string body(input.Rest());

  const auto decode = [&](std::size_t piece, std::string& out) {
    ContentDecoder decoder(coding, cap);
    ContentDecoder::Status status = ContentDecoder::Status::Ok;
    for (std::size_t at = 0; at < body.size() && status == ContentDecoder::Status::Ok; at += piece)
      status = decoder.Feed(std::string_view(body).substr(at, piece), out);
    if (status == ContentDecoder::Status::Ok) status = decoder.Finish();
    if (out.size() > cap) std::abort();
    return status;
  };
  std::string whole, bytewise;
  const ContentDecoder::Status once = decode(body.size() + 1, whole);
  const ContentDecoder::Status pieces = decode(1, bytewise);
  if (once != pieces) std::abort();
  if (once == ContentDecoder::Status::Ok && whole != bytewise) std::abort();
  return 0;
}
