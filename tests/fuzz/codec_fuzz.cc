// The direct conversions agree with the way through UTF-16 and never grow
// UTF-8 into more GBK bytes.
#include <cstdlib>

#include "text/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Text gbk = Utf8ToGbk(text);
  if (gbk != Text(FromWide(ToWide(text, kAnsiCodePage, false), kGbkCodePage, true))) std::abort();
  if (gbk.size() > text.size()) std::abort();
  // The same bytes read as GBK.
  const std::string utf8 = GbkToUtf8(TextView(text));
  if (utf8 != FromWide(ToWide(text, kGbkCodePage, true), kUtf8CodePage, true)) std::abort();
  // GBK read back from UTF-8 is what was written.
  if (Utf8ToGbk(GbkToUtf8(gbk)) != gbk) std::abort();
  // The one-pass way round GBK gives what the two passes give.
  std::string through;
  Utf8ThroughGbk(text, through);
  if (through != GbkToUtf8(gbk)) std::abort();
  EncodeKeyword(TextView(text));
  EncodeKeyword(TextView(text), false, false);
  return 0;
}
