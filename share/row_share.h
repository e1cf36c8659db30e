// The share that a result row stands for, as the result list shows and
// opens it: the share its address is, the extraction code the row gives for
// it, the address that opens it with the code, and whether the address lies
// on a netdisk that has closed. Pure functions over UTF-8 (the caller
// converts the row's GBK texts), linear in the row's length.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "share/netdisk.h"
#include "share/share_link.h"

namespace fernwick::share {

// Which rule gave the row's code.
enum class CodeFrom {
  None,
  Link,    // the link carries it (its parameter, or 123's and 天翼's own forms)
  Beside,  // a keyword right after the link, in the address, title or description
  Row,     // the first keyword of the title or description of a row with one share
};

struct RowShare {
  // The share the row's address is; nothing when the address is no share
  // link. Its own `code` is what the address itself carries.
  std::optional<ShareLink> share;
  std::string code;  // the row's code for the share; empty when it gives none
  CodeFrom codeFrom = CodeFrom::None;
  std::string openAddress;  // OpenAddress with `code`; empty without a share
  // The closed netdisk the address lies on, if any.
  std::optional<ClosedNetdisk> closed;
};

// The code is taken by the first rule that gives one: (a) the address's link
// carries it, or a copy of the same share in the title or description does;
// (b) a keyword right after the link or after such a copy; (c) when every
// share link of the row is this one, the first keyword of the title, then of
// the description, that a code fitting the netdisk follows.
RowShare ShareOfRow(std::string_view address, std::string_view title, std::string_view description);

// The closed netdisk whose host `utf8Address` names (with or without a
// scheme), if any.
std::optional<ClosedNetdisk> ClosedNetdiskOf(std::string_view utf8Address);

}  // namespace fernwick::share
