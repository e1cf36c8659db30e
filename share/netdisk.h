// The netdisks whose share links the program reads, told apart by host, and
// the closed netdisks of the older site list. Hosts are ASCII; case does not
// matter.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace fernwick::share {

enum class Netdisk {
  Baidu,    // 百度网盘
  Quark,    // 夸克网盘
  Aliyun,   // 阿里云盘
  Pan123,   // 123云盘
  Tianyi,   // 天翼云盘
  Uc,       // UC网盘
  Xunlei,   // 迅雷云盘
  Pan115,   // 115网盘
  Mobile,   // 移动云盘
  Lanzou,   // 蓝奏云
  Ilanzou,  // 蓝奏优享
  Ctfile,   // 城通网盘
};
inline constexpr int kNetdiskCount = static_cast<int>(Netdisk::Ctfile) + 1;

// The name people know it by (UTF-8): "百度网盘", "蓝奏优享", ...
std::string_view ChineseName(Netdisk netdisk);

// The ASCII word that starts its share keys: "baidu" in "baidu:1AbC...".
std::string_view KeyName(Netdisk netdisk);

// What the netdisk's extraction codes look like and where its links carry
// them: ASCII letters and digits, `minLength` to `maxLength` of them.
struct CodeRule {
  int minLength = 4;
  int maxLength = 4;
  // The query parameter a link carries the code in, and that the netdisk
  // reads when the link is opened; empty when it has none (the code is
  // written beside the link and typed in by hand).
  std::string_view parameter;
};
CodeRule CodeRuleOf(Netdisk netdisk);

// The netdisk whose share links `host` serves: one of its hosts or a
// sub-domain of one (a sub-domain belongs to whoever holds the domain).
std::optional<Netdisk> NetdiskOfHost(std::string_view host);

// The domains to search for today's netdisks' share links: every netdisk
// above under the hosts its links are found on.
std::span<const std::string_view> TodayDomains();

// A netdisk of the older site list that has closed: its links lead nowhere.
struct ClosedNetdisk {
  std::string_view name;  // UTF-8: "华为网盘"
  int closedYear = 0;     // 0 when not known for sure
};

// The closed netdisk `host` belonged to, if any.
std::optional<ClosedNetdisk> ClosedNetdiskOfHost(std::string_view host);

}  // namespace fernwick::share
