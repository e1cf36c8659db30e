// Share links in running text: which netdisk, which share, the extraction
// code written in the link or right after it, and the address that opens
// the share. Pure functions over UTF-8 (any bytes give a defined result),
// linear in the length of the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "share/netdisk.h"

namespace fernwick::share {

struct ShareLink {
  Netdisk netdisk = Netdisk::Baidu;
  // The share as its netdisk names it: the same for every host and every
  // form of link to one share (百度's "share/init?surl=ID" is "1ID", 天翼's
  // "web/share?code=ID" is "ID"). Where one netdisk has two kinds of share,
  // the kind stands in front: 城通 "f/" (a file) and "d/" (a folder), 阿里
  // "t/" (a quick transfer).
  std::string id;
  // KeyName(netdisk) + ":" + id: two links lead to the same share exactly
  // when their keys are equal.
  std::string key;
  // The link up to its id, without a code: "https://", the host as written
  // in lower case, the path as written.
  std::string address;
  // The extraction code written in the link or right after it; empty when
  // none is.
  std::string code;
  bool codeInLink = false;  // the code came with the link itself, not after it
  // Where the link stands in the text searched, in bytes: from its scheme
  // (or its host when written without one) to the end of what was written
  // as part of it.
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Every share link in `utf8Text`, in order. A link's code is, by the first
// rule that gives one: the netdisk's own parameter in the link (pwd,
// password, p, code; 123's "?提取码:"; 天翼's "（访问码：...）" right after
// it); else a keyword that starts within 20 characters after the link, with
// no other link between, and the code after the keyword.
std::vector<ShareLink> FindShareLinks(std::string_view utf8Text);

// The share link that `utf8Address` is: a link that starts the address
// (blanks aside); nothing when it starts otherwise or is no share link.
std::optional<ShareLink> RecognizeAddress(std::string_view utf8Address);

// The address that opens the share with its code filled in, where the
// netdisk reads one from the address (CodeRule::parameter); else, and
// without a code, the plain address.
std::string OpenAddress(const ShareLink& link);

}  // namespace fernwick::share
