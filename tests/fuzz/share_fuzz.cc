// Any address, title and description give a defined share: every link found
// lies within its text, its key names its netdisk and id, its code fits the
// netdisk's rule, and the address it opens is recognised as the same share.
#include <cstdlib>
#include <string>

#include "share/row_share.h"
#include "share/share_link.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace fernwick::share;

void Check(bool holds) {
  if (!holds) std::abort();
}

bool FitsRule(const std::string& code, Netdisk netdisk) {
  const CodeRule rule = CodeRuleOf(netdisk);
  return static_cast<int>(code.size()) >= rule.minLength &&
         static_cast<int>(code.size()) <= rule.maxLength;
}

void CheckLink(const ShareLink& link) {
  Check(link.key == std::string(KeyName(link.netdisk)) + ":" + link.id);
  Check(link.address.rfind("https://", 0) == 0);
  Check(link.code.empty() || FitsRule(link.code, link.netdisk));
  // What the row opens is the same share again.
  const std::optional<ShareLink> again = RecognizeAddress(OpenAddress(link));
  Check(again && again->key == link.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fernwick::fuzz::Input input(data, size);
  const std::string address(input.Next());
  const std::string title(input.Next());
  const std::string description(input.Rest());

  for (const ShareLink& link : FindShareLinks(description)) {
    Check(link.begin < link.end && link.end <= description.size());
    CheckLink(link);
  }
  const RowShare row = ShareOfRow(address, title, description);
  if (!row.share) {
    Check(row.code.empty() && row.openAddress.empty());
    return 0;
  }
  CheckLink(*row.share);
  Check(row.code.empty() || FitsRule(row.code, row.share->netdisk));
  const std::optional<ShareLink> opened = RecognizeAddress(row.openAddress);
  Check(opened && opened->key == row.share->key);
  return 0;
}
