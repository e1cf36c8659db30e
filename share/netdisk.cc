#include "share/netdisk.h"

#include <array>

#include "net/url.h"
#include "text/text.h"

namespace fernwick::share {
namespace {

struct NetdiskFacts {
  std::string_view chineseName;
  std::string_view keyName;
  CodeRule code;
};

// In the order of the enum.
constexpr std::array<NetdiskFacts, kNetdiskCount> kFacts = {{
    {"百度网盘", "baidu", {4, 4, "pwd"}},
    {"夸克网盘", "quark", {4, 4, "pwd"}},
    {"阿里云盘", "aliyun", {4, 4, ""}},
    {"123云盘", "123pan", {4, 4, "pwd"}},
    {"天翼云盘", "tianyi", {4, 4, ""}},
    {"UC网盘", "uc", {4, 4, "password"}},
    {"迅雷云盘", "xunlei", {4, 4, "pwd"}},
    {"115网盘", "115", {4, 4, "password"}},
    {"移动云盘", "mobile", {4, 4, ""}},
    {"蓝奏云", "lanzou", {3, 6, ""}},
    {"蓝奏优享", "ilanzou", {4, 4, "code"}},
    {"城通网盘", "ctfile", {4, 6, "p"}},
}};

const NetdiskFacts& FactsOf(Netdisk netdisk) {
  return kFacts[static_cast<std::size_t>(netdisk)];
}

struct Domain {
  std::string_view host;
  Netdisk netdisk;
};

// Every host a netdisk has served its share links from. 蓝奏云's many
// domains follow a pattern instead (LanzouDomain).
constexpr Domain kDomains[] = {
    {"pan.baidu.com", Netdisk::Baidu},
    {"yun.baidu.com", Netdisk::Baidu},  // its first name; the links still lead on
    {"pan.quark.cn", Netdisk::Quark},
    {"alipan.com", Netdisk::Aliyun},
    {"aliyundrive.com", Netdisk::Aliyun},
    {"123pan.com", Netdisk::Pan123},
    {"123pan.cn", Netdisk::Pan123},
    {"123684.com", Netdisk::Pan123},
    {"123684.cn", Netdisk::Pan123},
    {"123685.com", Netdisk::Pan123},
    {"123685.cn", Netdisk::Pan123},
    {"123865.com", Netdisk::Pan123},
    {"123865.cn", Netdisk::Pan123},
    {"123912.com", Netdisk::Pan123},
    {"123912.cn", Netdisk::Pan123},
    {"123592.com", Netdisk::Pan123},
    {"123592.cn", Netdisk::Pan123},
    {"123652.com", Netdisk::Pan123},
    {"123652.cn", Netdisk::Pan123},
    {"cloud.189.cn", Netdisk::Tianyi},
    {"drive.uc.cn", Netdisk::Uc},
    {"fast.uc.cn", Netdisk::Uc},
    {"pan.xunlei.com", Netdisk::Xunlei},
    {"115.com", Netdisk::Pan115},
    {"115cdn.com", Netdisk::Pan115},
    {"anxia.com", Netdisk::Pan115},
    {"yun.139.com", Netdisk::Mobile},
    {"caiyun.139.com", Netdisk::Mobile},
    {"caiyun.feixin.10086.cn", Netdisk::Mobile},
    {"ilanzou.com", Netdisk::Ilanzou},
    {"ctfile.com", Netdisk::Ctfile},
    {"ctdisk.com", Netdisk::Ctfile},  // its name in the older site list
    {"545c.com", Netdisk::Ctfile},
    {"u062.com", Netdisk::Ctfile},
    {"474b.com", Netdisk::Ctfile},
    {"t00y.com", Netdisk::Ctfile},
    {"089u.com", Netdisk::Ctfile},
};

// 蓝奏云: "lanzou.com", "lanzou" and one letter (lanzoux, lanzoup, ...) and
// "lanzn.com", each with any sub-domain. "ilanzou.com" is another service
// and "lands.com" nobody's share host.
bool LanzouDomain(std::string_view host) {
  constexpr std::string_view kCom = ".com";
  if (host.size() <= kCom.size() ||
      !EqualIgnoringAsciiCase(host.substr(host.size() - kCom.size()), kCom))
    return false;
  host.remove_suffix(kCom.size());
  const std::size_t dot = host.rfind('.');
  const std::string_view label = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (EqualIgnoringAsciiCase(label, "lanzn")) return true;
  if (!StartsWithIgnoringAsciiCase(label, "lanzou")) return false;
  if (label.size() == 6) return true;
  const char letter = AsciiLower(label.back());
  return label.size() == 7 && letter >= 'a' && letter <= 'z';
}

struct Closed {
  std::string_view host;
  ClosedNetdisk netdisk;
};

// Years only where the end of the service is on record.
constexpr Closed kClosed[] = {
    {"dbank.com", {"华为网盘", 2016}},    {"dl.vmall.com", {"华为网盘", 2016}},
    {"kuaipan.cn", {"金山快盘", 2016}},   {"wp.163.com", {"163网盘", 2019}},
    {"yunpan.cn", {"360云盘", 2017}},     {"yunpan.360.cn", {"360云盘", 2017}},
    {"kuai.xunlei.com", {"迅雷快传", 0}}, {"fenxiang.qq.com", {"QQ旋风", 0}},
    {"everbox.com", {"盛大网盘", 0}},     {"qiannao.com", {"千脑网盘", 0}},
    {"namipan.com", {"纳米盘", 0}},       {"xunzai.com", {"迅载网盘", 0}},
};

// One domain or two of each netdisk's share hosts, as a site restriction
// names them: the ones its links are found under today.
constexpr std::string_view kTodayDomains[] = {
    "pan.baidu.com",  "pan.quark.cn", "alipan.com",  "aliyundrive.com", "123pan.com",
    "123684.com",     "123865.com",   "123912.com",  "cloud.189.cn",    "drive.uc.cn",
    "pan.xunlei.com", "115.com",      "115cdn.com",  "anxia.com",       "yun.139.com",
    "caiyun.139.com", "lanzoux.com",  "lanzoui.com", "lanzouw.com",     "lanzoup.com",
    "lanzn.com",      "ilanzou.com",  "ctfile.com",  "545c.com",        "u062.com",
    "474b.com",       "t00y.com",     "089u.com",
};

}  // namespace

std::string_view ChineseName(Netdisk netdisk) {
  return FactsOf(netdisk).chineseName;
}

std::string_view KeyName(Netdisk netdisk) {
  return FactsOf(netdisk).keyName;
}

CodeRule CodeRuleOf(Netdisk netdisk) {
  return FactsOf(netdisk).code;
}

std::optional<Netdisk> NetdiskOfHost(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);  // the root's dot
  for (const Domain& domain : kDomains) {
    if (HostWithin(host, domain.host)) return domain.netdisk;
  }
  if (LanzouDomain(host)) return Netdisk::Lanzou;
  return std::nullopt;
}

std::span<const std::string_view> TodayDomains() {
  return kTodayDomains;
}

std::optional<ClosedNetdisk> ClosedNetdiskOfHost(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  for (const Closed& closed : kClosed) {
    if (HostWithin(host, closed.host)) return closed.netdisk;
  }
  return std::nullopt;
}

}  // namespace fernwick::share
