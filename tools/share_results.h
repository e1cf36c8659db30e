// Result blocks that carry share links of today's netdisks, with their
// extraction codes written in every way people write them, for the demo
// engine's share pages. Each block also says what a reader of share links
// should find in it, so that tests can state what a search of these pages
// gives. Deterministic: the same domain, keyword and serial give the same
// block.
//
// The domain asked for decides the blocks:
// - A domain of a netdisk (share::NetdiskOfHost knows it, no path part): the
//   blocks' addresses lie on that domain, and all but one in eleven are that
//   netdisk's share links. In every run of eleven serials, block by block:
//   the link alone; its code in the link (?pwd=, ?password=, ?p=, ?code=,
//   天翼's escaped "（访问码：...）"); the link again in the description on
//   another host of the netdisk with a keyword and the code after it; the code
//   after a keyword in the title only; two links of two netdisks in the
//   description, the code beside one of them; an archive's password
//   (解压密码), which is no code; the netdisk's other form of link (百度
//   "share/init?surl=" with "&pwd=", 天翼 "web/share?code=", 城通 "d/" with
//   "?p=", 123 "?提取码:" percent-encoded); an address on the site that is no
//   share link; a copy of the link carrying its code in the description; the
//   link and a keyword with the code in the title; and last, the share of the
//   run's first block again, its address written with a fragment
//   ("#/list/share"), now with its code beside a copy on another host. No
//   address comes twice in a domain's blocks: a search takes a repeated
//   address for the engine repeating itself.
//   Where a netdisk has no such form, the block takes another it has.
// - Any other domain: addresses on the domain that are no share links, and
//   links of each netdisk in turn in the descriptions, in turn with the code
//   in the link, after a keyword, an archive's password after the link, two
//   links, or no link.
//
// A share's code depends on its key alone: every block that gives a code for
// a share gives the same one. The expectations hold for keywords that hold
// no code keyword (提取码, 访问码, 密码, pwd, code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "share/netdisk.h"

namespace fernwick::tools {

// A share as the program should list it.
struct ServedShare {
  share::Netdisk netdisk = share::Netdisk::Baidu;
  std::string key;   // "quark:0f3a...", as the share layer keys it
  std::string code;  // empty: none is given
  bool operator==(const ServedShare&) const = default;
};

struct ShareResult {
  std::string address;      // as the engine links it, before wrapping
  std::string title;        // plain UTF-8 text; starts with the keyword
  std::string description;  // plain UTF-8 text
  // The share the address is, with the code the whole row gives for it
  // (share::ShareOfRow); none when the address is no share link.
  std::optional<ServedShare> share;
  // Every share link written in the title, then in the description, with the
  // code written in it or right after it (share::FindShareLinks).
  std::vector<ServedShare> written;
};

// Block `serial` (1, 2, ...) of a search of `domain` for `keyword`.
ShareResult ShareResultAt(std::string_view domain, std::string_view keyword, int serial);

// The shares a search of `domains` lists when each serves blocks 1 to
// `serials` (an engine of P pages of R results serves P * R): one per key, in
// the order of the domains and then of the serials, with the code of any
// block that gives one (a later block may give the code an earlier one
// lacked).
std::vector<ServedShare> SharesOfSearch(const std::vector<std::string>& domains, int serials);

// The code every block that gives one gives for the share `key` ("baidu:1AbC..."),
// a function of the key alone; empty when the key names no netdisk.
std::string CodeOfShare(std::string_view key);

}  // namespace fernwick::tools
