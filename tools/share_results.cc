#include "tools/share_results.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace fernwick::tools {
namespace {

using share::kNetdiskCount;
using share::Netdisk;

// Blocks in a run of forms on a netdisk's own domain: a page of ten and the
// first block of the next, so that the run's last block, which repeats the
// share of its first, comes on a later page.
constexpr int kRun = 11;

constexpr std::string_view kWords[] = {"高清", "合集", "全集", "教程", "电子书",
                                       "课程", "原盘", "资料", "软件", "音乐"};

// Keywords as people write them before a code, blanks and colons included.
constexpr std::string_view kKeywords[] = {"提取码: ", "访问码：", "密码 ", "pwd="};

constexpr std::string_view kBaiduHosts[] = {"pan.baidu.com", "yun.baidu.com"};
constexpr std::string_view kQuarkHosts[] = {"pan.quark.cn"};
constexpr std::string_view kAliyunHosts[] = {"www.alipan.com", "www.aliyundrive.com"};
constexpr std::string_view kPan123Hosts[] = {"www.123pan.com", "www.123684.com", "www.123865.com"};
constexpr std::string_view kTianyiHosts[] = {"cloud.189.cn"};
constexpr std::string_view kUcHosts[] = {"drive.uc.cn"};
constexpr std::string_view kXunleiHosts[] = {"pan.xunlei.com"};
constexpr std::string_view kPan115Hosts[] = {"115.com", "115cdn.com", "anxia.com"};
constexpr std::string_view kMobileHosts[] = {"yun.139.com", "caiyun.139.com"};
constexpr std::string_view kLanzouHosts[] = {"wwi.lanzoup.com", "www.lanzn.com"};
constexpr std::string_view kIlanzouHosts[] = {"www.ilanzou.com"};
constexpr std::string_view kCtfileHosts[] = {"url95.ctfile.com", "545c.com"};

// What the pages need to know of a netdisk, written out here rather than
// taken from the share layer, so that a test of one against the other
// compares two statements.
struct Facts {
  std::string_view keyName;
  std::span<const std::string_view> hosts;  // the usual one first
  std::string_view parameter;               // the code's parameter in a link; empty: none
};

// In the order of the enum.
constexpr Facts kFacts[kNetdiskCount] = {
    {"baidu", kBaiduHosts, "pwd"},      {"quark", kQuarkHosts, "pwd"},
    {"aliyun", kAliyunHosts, ""},       {"123pan", kPan123Hosts, "pwd"},
    {"tianyi", kTianyiHosts, ""},       {"uc", kUcHosts, "password"},
    {"xunlei", kXunleiHosts, "pwd"},    {"115", kPan115Hosts, "password"},
    {"mobile", kMobileHosts, ""},       {"lanzou", kLanzouHosts, ""},
    {"ilanzou", kIlanzouHosts, "code"}, {"ctfile", kCtfileHosts, "p"},
};

const Facts& FactsOf(Netdisk netdisk) {
  return kFacts[static_cast<int>(netdisk)];
}

constexpr std::string_view kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kLowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHex = "0123456789abcdef";

// splitmix64: well spread, and the same on every platform.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return hash;
}

// `count` characters of `alphabet`, drawn from `seed`; `seed` moves on.
std::string Draw(std::uint64_t& seed, int count, std::string_view alphabet) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    seed = Mix(seed);
    out.push_back(alphabet[seed % alphabet.size()]);
  }
  return out;
}

// The id of share `n` of `netdisk`, shaped as the netdisk hands them out.
std::string IdOf(Netdisk netdisk, int n) {
  std::uint64_t seed = Mix((static_cast<std::uint64_t>(netdisk) << 32) | static_cast<unsigned>(n));
  switch (netdisk) {
    case Netdisk::Baidu: return "1" + Draw(seed, 22, kAlnum);
    case Netdisk::Quark: return Draw(seed, 12, kHex);
    case Netdisk::Pan123: return Draw(seed, 4, kAlnum) + "-" + Draw(seed, 4, kAlnum);
    case Netdisk::Uc: return Draw(seed, 12, kLowerAlnum);
    case Netdisk::Xunlei: return "VO" + Draw(seed, 24, kAlnum);
    case Netdisk::Pan115: return "sw" + Draw(seed, 9, kLowerAlnum);
    case Netdisk::Lanzou: return "i" + Draw(seed, 11, kAlnum);
    case Netdisk::Ilanzou: return Draw(seed, 8, kAlnum);
    case Netdisk::Ctfile:
      return Draw(seed, 7, kDigits) + "-" + Draw(seed, 8, kDigits) + "-" + Draw(seed, 6, kHex);
    case Netdisk::Aliyun: return Draw(seed, 11, kAlnum);
    case Netdisk::Tianyi:
    case Netdisk::Mobile: return Draw(seed, 12, kAlnum);
  }
  return {};
}

std::string CodeOf(Netdisk netdisk, std::string_view key) {
  std::uint64_t seed = HashOf(key);
  int length = 4;
  if (netdisk == Netdisk::Lanzou) length = 3 + static_cast<int>(seed % 4);
  if (netdisk == Netdisk::Ctfile) length = 4 + static_cast<int>(seed % 3);
  return Draw(seed, length, kAlnum);
}

struct Share {
  Netdisk netdisk;
  std::string id;  // 城通's with its kind in front: "f/..." or "d/..."
  std::string key;
  std::string code;  // what any block that gives a code gives
};

Share ShareOf(Netdisk netdisk, int n, bool folder = false) {
  Share share{netdisk, IdOf(netdisk, n), {}, {}};
  if (netdisk == Netdisk::Ctfile) share.id = (folder ? "d/" : "f/") + share.id;
  share.key = std::string(FactsOf(netdisk).keyName) + ":" + share.id;
  share.code = CodeOf(netdisk, share.key);
  return share;
}

ServedShare Served(const Share& share, bool withCode) {
  return {share.netdisk, share.key, withCode ? share.code : std::string()};
}

// The link to `share` on `host`; `otherForm`: 百度's "share/init?surl=" and
// 天翼's "web/share?code=" instead of their short links.
std::string Link(const Share& share, std::string_view host, bool otherForm = false,
                 bool scheme = true) {
  std::string link = scheme ? "https://" : "";
  link.append(host).append("/");
  switch (share.netdisk) {
    case Netdisk::Baidu:
      link += otherForm ? "share/init?surl=" + share.id.substr(1) : "s/" + share.id;
      break;
    case Netdisk::Tianyi: link += (otherForm ? "web/share?code=" : "t/") + share.id; break;
    case Netdisk::Mobile: link += "w/i/" + share.id; break;
    case Netdisk::Lanzou:
    case Netdisk::Ctfile: link += share.id; break;
    default: link += "s/" + share.id;
  }
  return link;
}

bool HasCodeInLink(Netdisk netdisk) {
  return !FactsOf(netdisk).parameter.empty() || netdisk == Netdisk::Tianyi;
}

constexpr std::string_view kEscapedTiquMa = "%E6%8F%90%E5%8F%96%E7%A0%81";  // 提取码

// What follows a link to carry its code, in the netdisk's own way: its
// parameter, or 天翼's "（访问码：...）" (`escaped`: as an address writes it).
std::string CodeInLink(const Share& share, bool escaped) {
  if (share.netdisk == Netdisk::Tianyi) {
    if (escaped) return "%EF%BC%88%E8%AE%BF%E9%97%AE%E7%A0%81%EF%BC%9A" + share.code + "%EF%BC%89";
    return "（访问码：" + share.code + "）";
  }
  const std::string_view parameter = FactsOf(share.netdisk).parameter;
  if (parameter.empty()) return {};
  return "?" + std::string(parameter) + "=" + share.code;
}

bool Within(std::string_view host, std::string_view domain) {
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

// A host of `netdisk` other than `domain`, where the netdisk has one.
std::string_view OtherHost(Netdisk netdisk, std::string_view domain) {
  for (const std::string_view host : FactsOf(netdisk).hosts) {
    if (!Within(host, domain) && !Within(domain, host)) return host;
  }
  return FactsOf(netdisk).hosts.front();
}

Netdisk PartnerOf(Netdisk netdisk) {
  return netdisk == Netdisk::Baidu ? Netdisk::Quark : Netdisk::Baidu;
}

enum class Form {
  Alone,
  InLink,
  BesideInDescription,
  TitleOnly,
  TwoLinks,
  ArchivePassword,
  OtherForm,
  NotAShare,
  CopyWithCode,
  BesideInTitle,
  Again,
};

// The form of a block at `position` in its run, for a netdisk that may not
// have it.
Form FormAt(Netdisk netdisk, int position) {
  Form form = static_cast<Form>(position);
  if (form == Form::InLink && !HasCodeInLink(netdisk)) return Form::BesideInTitle;
  if (form == Form::OtherForm && netdisk != Netdisk::Baidu && netdisk != Netdisk::Tianyi &&
      netdisk != Netdisk::Ctfile && netdisk != Netdisk::Pan123)
    form = Form::CopyWithCode;
  if (form == Form::CopyWithCode && !HasCodeInLink(netdisk)) return Form::BesideInDescription;
  return form;
}

// A block on a netdisk's own domain: its address on `domain`.
ShareResult OnNetdisk(Netdisk netdisk, std::string_view domain, int serial, std::string& title,
                      std::string& description) {
  const int run = (serial - 1) / kRun;
  const int position = (serial - 1) % kRun;
  const Form form = FormAt(netdisk, position);
  const std::string_view keyword =
      kKeywords[static_cast<std::size_t>(static_cast<int>(netdisk) + run + position) %
                std::size(kKeywords)];
  const Share share = ShareOf(netdisk, form == Form::Again ? run * kRun : serial - 1);
  const std::string_view other = OtherHost(netdisk, domain);
  ShareResult result;
  result.address = Link(share, domain);
  result.share = Served(share, true);
  switch (form) {
    case Form::Alone: result.share = Served(share, false); break;
    case Form::InLink: result.address += CodeInLink(share, true); break;
    case Form::BesideInDescription:
      description +=
          "链接：" + Link(share, other) + " " + std::string(keyword) + share.code + " 请尽快保存";
      result.written.push_back(Served(share, true));
      break;
    case Form::TitleOnly: title += " " + std::string(keyword) + share.code; break;
    case Form::TwoLinks: {
      const Netdisk partnerDisk = PartnerOf(netdisk);
      const Share partner = ShareOf(partnerDisk, serial - 1);
      const std::string partnerName(share::ChineseName(partnerDisk));
      const std::string name(share::ChineseName(netdisk));
      if (run % 2 == 0) {
        // The code stands after the other netdisk's link: it is not this one's.
        description += partnerName + " " + Link(partner, FactsOf(partnerDisk).hosts.front()) +
                       " 提取码 " + partner.code + " " + name + " " + Link(share, domain);
        result.share = Served(share, false);
        result.written = {Served(partner, true), Served(share, false)};
      } else {
        description += name + " " + Link(share, domain) + " 提取码 " + share.code + " " +
                       partnerName + " " +
                       Link(partner, FactsOf(partnerDisk).hosts.front(), false, false);
        result.written = {Served(share, true), Served(partner, false)};
      }
      break;
    }
    case Form::ArchivePassword:
      description += "链接：" + Link(share, domain) + " 解压密码：1234";
      result.share = Served(share, false);
      result.written = {Served(share, false)};
      break;
    case Form::OtherForm:
      if (netdisk == Netdisk::Baidu) {
        result.address = Link(share, domain, true) + "&pwd=" + share.code;
      } else if (netdisk == Netdisk::Tianyi) {
        // No link in the texts: the row's only share takes the code they give.
        result.address = Link(share, domain, true);
        description += "访问码：" + share.code;
      } else if (netdisk == Netdisk::Ctfile) {
        const Share folder = ShareOf(netdisk, serial - 1, true);
        result.address = Link(folder, domain) + CodeInLink(folder, true);
        result.share = Served(folder, true);
      } else {  // 123
        result.address += "?" + std::string(kEscapedTiquMa) + ":" + share.code;
      }
      break;
    case Form::NotAShare:
      result.address =
          "https://" + std::string(domain) + "/about/faq-" + std::to_string(serial) + ".html";
      result.share.reset();
      description += "帮助中心，常见问题";
      break;
    case Form::CopyWithCode:
      description +=
          "分享链接：" + Link(share, other) +
          (netdisk == Netdisk::Pan123 ? "?提取码:" + share.code : CodeInLink(share, false));
      result.written.push_back(Served(share, true));
      break;
    case Form::BesideInTitle:
      title += " " + Link(share, domain) + " " + std::string(keyword) + share.code;
      result.written.push_back(Served(share, true));
      break;
    case Form::Again:
      // The run's first block gave this share without its code, under the
      // address without the fragment.
      result.address += "#/list/share";
      description += "备用链接：" + Link(share, other) + " 提取码：" + share.code;
      result.written.push_back(Served(share, true));
      break;
  }
  return result;
}

// A block on any other domain: an address there, links in the description.
ShareResult Elsewhere(std::string_view domain, int serial, std::string& description) {
  const auto netdisk = static_cast<Netdisk>((serial - 1) % kNetdiskCount);
  const int style = (serial - 1) % 5;  // against twelve netdisks: every pair in sixty blocks
  const Share share = ShareOf(netdisk, serial - 1);
  const std::span<const std::string_view> hosts = FactsOf(netdisk).hosts;
  const std::string link = Link(share, hosts[static_cast<std::size_t>(serial) % hosts.size()]);
  ShareResult result;
  result.address =
      "http://" + std::string(domain) + "/thread-" + std::to_string(serial) + "-1-1.html";
  switch (style) {
    case 0:
      if (HasCodeInLink(netdisk))
        description += "资源：" + link + CodeInLink(share, false);
      else
        description += "资源：" + link + " 提取码：" + share.code;
      result.written = {Served(share, true)};
      break;
    case 1:
      description +=
          link + " " +
          std::string(kKeywords[static_cast<std::size_t>(serial) % std::size(kKeywords)]) +
          share.code;
      result.written = {Served(share, true)};
      break;
    case 2:
      description += link + " 解压密码：1234";
      result.written = {Served(share, false)};
      break;
    case 3: {
      const Netdisk partnerDisk = PartnerOf(netdisk);
      const Share partner = ShareOf(partnerDisk, serial - 1);
      description += std::string(share::ChineseName(netdisk)) + " " + link + " 提取码 " +
                     share.code + " " + std::string(share::ChineseName(partnerDisk)) + " " +
                     Link(partner, FactsOf(partnerDisk).hosts.front());
      result.written = {Served(share, true), Served(partner, false)};
      break;
    }
    default: break;
  }
  return result;
}

// The netdisk whose own pages `domain` gets: a host of one, without a path
// or a port.
std::optional<Netdisk> NetdiskOfDomain(std::string_view domain) {
  if (domain.find_first_of("/:") != std::string_view::npos) return std::nullopt;
  return share::NetdiskOfHost(domain);
}

}  // namespace

ShareResult ShareResultAt(std::string_view domain, std::string_view keyword, int serial) {
  const std::string_view word = kWords[static_cast<std::size_t>(serial) % std::size(kWords)];
  std::string title = std::string(keyword) + " " + std::string(word) + " " + std::to_string(serial);
  const std::string opening = std::string(keyword) + " " + std::string(word) + "分享，";
  std::string description = opening;
  const std::optional<Netdisk> netdisk = NetdiskOfDomain(domain);
  ShareResult result = netdisk ? OnNetdisk(*netdisk, domain, serial, title, description)
                               : Elsewhere(domain, serial, description);
  if (description == opening) description += "第" + std::to_string(serial) + "号资源";
  result.title = std::move(title);
  result.description = std::move(description);
  return result;
}

std::vector<ServedShare> SharesOfSearch(const std::vector<std::string>& domains, int serials) {
  std::vector<ServedShare> shares;
  for (const std::string& domain : domains) {
    for (int serial = 1; serial <= serials; ++serial) {
      std::optional<ServedShare> share = ShareResultAt(domain, "", serial).share;
      if (!share) continue;
      auto same = std::find_if(shares.begin(), shares.end(),
                               [&](const ServedShare& s) { return s.key == share->key; });
      if (same == shares.end())
        shares.push_back(std::move(*share));
      else if (same->code.empty())
        same->code = share->code;
    }
  }
  return shares;
}

std::string CodeOfShare(std::string_view key) {
  const std::size_t colon = key.find(':');
  for (int i = 0; i < kNetdiskCount; ++i) {
    const auto netdisk = static_cast<Netdisk>(i);
    if (colon != std::string_view::npos && key.substr(0, colon) == FactsOf(netdisk).keyName)
      return CodeOf(netdisk, key);
  }
  return {};
}

}  // namespace fernwick::tools
