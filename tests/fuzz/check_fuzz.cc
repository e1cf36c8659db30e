// Any answers give a defined state: a check ends within its few steps, a
// failure of ours is never read as a share that is gone, and what is kept
// for the log is short, valid UTF-8 without control bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/netdisk_checks.h"
#include "share/share_link.h"
#include "tests/fuzz/fuzz_input.h"
#include "tools/share_results.h"

namespace {

using namespace fernwick;

void Check(bool holds) {
  if (!holds) std::abort();
}

bool IsCleanUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (byte >= 0x80 && (byte < 0xC2 || byte > 0xF4)) return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// A share link the demo engine's pages carry, on one of today's netdisks.
std::optional<share::ShareLink> LinkOf(int pick) {
  static constexpr std::string_view kDomains[] = {
      "pan.baidu.com", "pan.quark.cn", "alipan.com",  "123pan.com", "cloud.189.cn",
      "drive.uc.cn",   "115cdn.com",   "lanzoup.com", "ctfile.com", "pan.xunlei.com"};
  const auto at = static_cast<std::size_t>(pick & 0xFF);
  const std::string_view domain = kDomains[at % std::size(kDomains)];
  const int serial = 1 + static_cast<int>(at / std::size(kDomains)) % 11;
  return share::RecognizeAddress(tools::ShareResultAt(domain, "k", serial).address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::optional<share::ShareLink> link = LinkOf(input.Number());
  if (!link) return 0;
  check::ShareCheck share(*link, std::string(input.Next()));
  int steps = 0;
  while (!share.Finished()) {
    Check(++steps <= 3);
    check::CheckAnswer answer;
    const int kind = input.Number();
    if ((kind & 7) == 0) answer.failure = "timeout";
    answer.status = (kind & 8) ? 200 : 100 + (static_cast<unsigned char>(input.Number()) % 500);
    answer.location = std::string(input.Next());
    answer.body = std::string(input.Next());
    if (kind & 16) answer.body += input.Rest();
    share.Read(answer);
    if (share.Finished() && !answer.failure.empty()) Check(share.Result() == check::State::Unknown);
  }
  Check(share.Seen().size() <= 1024 && IsCleanUtf8(share.Seen()));
  return 0;
}
