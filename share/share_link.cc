#include "share/share_link.h"

#include <algorithm>
#include <initializer_list>

#include "net/url.h"
#include "share/extraction_code.h"
#include "text/text.h"

namespace fernwick::share {
namespace {

unsigned char ByteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool IsHostByte(unsigned char c) {
  return IsAsciiAlnum(c) || c == '-' || c == '.';
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes that may stand in an address written in running text. Blanks,
// controls, quotes, brackets, commas and every non-ASCII byte end it: people
// write links straight into Chinese sentences and wrap them in brackets.
bool IsAddressByte(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '"':
    case '\'':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
    case '(':
    case ')':
    case '[':
    case ']':
    case ',':
    case ';':
    case '!': return false;
    default: return true;
  }
}

// One way a netdisk writes the path of its share links.
struct PathForm {
  Netdisk netdisk;
  std::string_view prefix;    // after the host's "/", ASCII case ignored
  std::string_view idPrefix;  // the kind of share, in front of the id
  int minId;
  int maxId;
  bool idOfLettersAndDigits = false;  // else "-" and "_" too
  bool wholePath = false;             // no further path may follow the id
  std::string_view onlyHost = {};     // the form is this host's alone
};

// Id lengths as the netdisks hand them out (城通's older ids, numbers of
// seven digits, are the shortest). Forms of one netdisk are tried in order.
constexpr PathForm kForms[] = {
    {Netdisk::Baidu, "s/", "", 6, 24},
    {Netdisk::Baidu, "share/init?surl=", "1", 5, 23},  // the id without its leading "1"
    {Netdisk::Baidu, "wap/init?surl=", "1", 5, 23},
    {Netdisk::Quark, "s/", "", 8, 24},
    {Netdisk::Aliyun, "s/", "", 8, 14},
    {Netdisk::Aliyun, "t/", "t/", 8, 14},
    {Netdisk::Pan123, "s/", "", 8, 14},
    {Netdisk::Tianyi, "t/", "", 8, 14},
    {Netdisk::Tianyi, "web/share?code=", "", 8, 14},
    {Netdisk::Uc, "s/", "", 8, 24, true},
    {Netdisk::Xunlei, "s/", "", 8, 30},
    {Netdisk::Pan115, "s/", "", 8, 24},
    {Netdisk::Mobile, "w/i/", "", 8, 14},
    {Netdisk::Mobile, "link/w/i/", "", 8, 14},
    {Netdisk::Mobile, "shareweb/#/w/i/", "", 8, 14},
    {Netdisk::Mobile, "m/i?", "", 8, 14},
    // The older host's short links: the id is the whole path.
    {Netdisk::Mobile, "", "", 8, 24, true, true, "caiyun.feixin.10086.cn"},
    {Netdisk::Lanzou, "tp/", "", 5, 22},
    {Netdisk::Lanzou, "s/", "", 5, 22},
    {Netdisk::Lanzou, "", "", 5, 22, false, true},  // "/iAbC..." a file, "/b0..." a folder
    {Netdisk::Ilanzou, "s/", "", 5, 22},
    {Netdisk::Ctfile, "f/", "f/", 6, 26},
    {Netdisk::Ctfile, "file/", "f/", 6, 26},
    {Netdisk::Ctfile, "d/", "d/", 6, 26},
    {Netdisk::Ctfile, "dir/", "d/", 6, 26},
};

// A host name as links write it: labels of letters, digits and "-", at
// least two of them.
bool LooksLikeHost(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  if (host.find('.') == std::string_view::npos) return false;
  return host.find("..") == std::string_view::npos;
}

// Whether a link may start at `at`: not inside a word or another address.
// After a scheme only a letter or digit would join it to what stands before.
bool StandsApart(std::string_view text, std::size_t at, bool afterScheme) {
  if (at == 0) return true;
  const unsigned char before = ByteAt(text, at - 1);
  if (afterScheme) return !IsAsciiAlnum(before);
  return !IsAddressByte(before) || before == ':';
}

// Where the link whose host starts at `hostBegin` starts: its scheme, its
// "//", or the host. Nothing when the host is part of something else, such
// as the path of another address.
std::optional<std::size_t> LinkBegin(std::string_view text, std::size_t hostBegin) {
  if (hostBegin == 0 || ByteAt(text, hostBegin - 1) != '/') {
    if (!StandsApart(text, hostBegin, false)) return std::nullopt;
    return hostBegin;
  }
  if (hostBegin < 2 || text[hostBegin - 2] != '/') return std::nullopt;
  const std::size_t slashes = hostBegin - 2;
  if (slashes == 0 || text[slashes - 1] != ':') {
    if (!StandsApart(text, slashes, false)) return std::nullopt;
    return slashes;
  }
  const std::size_t colon = slashes - 1;
  std::size_t scheme = colon;
  while (scheme > 0 && colon - scheme < 6 && IsAsciiLetter(ByteAt(text, scheme - 1))) --scheme;
  const std::string_view name = text.substr(scheme, colon - scheme);
  if (!EqualIgnoringAsciiCase(name, "http") && !EqualIgnoringAsciiCase(name, "https"))
    return std::nullopt;
  if (!StandsApart(text, scheme, true)) return std::nullopt;
  return scheme;
}

// Whether "%" at `at` escapes a byte of a longer UTF-8 character: text
// glued to the link (天翼's "（访问码：" escaped), never part of an id.
bool EscapesNonAscii(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  const char digit = AsciiLower(text[at + 1]);
  return digit == '8' || digit == '9' || (digit >= 'a' && digit <= 'f');
}

// Whether an id may end at `at`: the path, the address or the sentence ends
// there. A dot or colon ends it only when no address goes on after it
// ("1AbC." ends a sentence, "1AbC.html" is a page).
bool IdEndsAt(std::string_view text, std::size_t at, bool wholePath) {
  if (at == text.size()) return true;
  const unsigned char c = ByteAt(text, at);
  if (c == '?' || c == '#') return true;
  if (c == '/' || c == '&') return !wholePath;
  if (c == '%') return EscapesNonAscii(text, at);
  if (c == '.' || c == ':') return at + 1 == text.size() || !IsAddressByte(ByteAt(text, at + 1));
  return !IsAddressByte(c);
}

// The end of the address that goes on from `from`, without the dot or colon
// of the sentence around it.
std::size_t AddressEnd(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsAddressByte(ByteAt(text, end))) ++end;
  while (end > from && (text[end - 1] == '.' || text[end - 1] == ':')) --end;
  return end;
}

// The length of the first of `forms` written at `at` (ASCII case ignored, so
// that percent escapes match in either case), or 0.
std::size_t MatchOne(std::string_view text, std::size_t at,
                     std::initializer_list<std::string_view> forms) {
  if (at > text.size()) return 0;
  const std::string_view rest = text.substr(at);
  for (const std::string_view form : forms) {
    if (StartsWithIgnoringAsciiCase(rest, form)) return form.size();
  }
  return 0;
}

constexpr std::string_view kEscapedTiquMa = "%E6%8F%90%E5%8F%96%E7%A0%81";     // 提取码
constexpr std::string_view kEscapedFangwenMa = "%E8%AE%BF%E9%97%AE%E7%A0%81";  // 访问码

// The code of the parameter `name` in the query within [from, to).
std::string_view ParameterCode(std::string_view text, std::size_t from, std::size_t to,
                               std::string_view name, CodeRule rule) {
  const std::string_view address = text.substr(0, to);
  for (std::size_t at = address.find_first_of("?&", from); at != std::string_view::npos;
       at = address.find_first_of("?&", at + 1)) {
    const std::size_t value = at + 1 + name.size() + 1;
    if (value > address.size()) break;
    if (!StartsWithIgnoringAsciiCase(address.substr(at + 1), name) ||
        address[at + 1 + name.size()] != '=')
      continue;
    const std::string_view code = CodeAt(address, value, rule);
    if (!code.empty()) return code;
  }
  return {};
}

// 123's "?提取码:CODE" after the id, the keyword as written or escaped.
std::string_view Pan123Code(std::string_view text, std::size_t idEnd, CodeRule rule,
                            std::size_t* end) {
  if (idEnd >= text.size() || text[idEnd] != '?') return {};
  std::size_t at = idEnd + 1;
  const std::size_t keyword = MatchOne(text, at, {"提取码", kEscapedTiquMa});
  if (keyword == 0) return {};
  at += keyword;
  at += MatchOne(text, at, {":", "：", "%3A", "%EF%BC%9A"});
  const std::string_view code = CodeAt(text, at, rule);
  if (!code.empty()) *end = std::max(*end, at + code.size());
  return code;
}

// 天翼's "（访问码：CODE）" right after the id, as written or escaped.
std::string_view TianyiCode(std::string_view text, std::size_t idEnd, CodeRule rule,
                            std::size_t* end) {
  std::size_t at = idEnd;
  const std::size_t open = MatchOne(text, at, {"（", "(", "%EF%BC%88"});
  if (open == 0) return {};
  at += open;
  const std::size_t keyword = MatchOne(text, at, {"访问码", kEscapedFangwenMa});
  if (keyword == 0) return {};
  at += keyword;
  const std::size_t colon = MatchOne(text, at, {"：", ":", "%EF%BC%9A", "%3A"});
  if (colon == 0) return {};
  at += colon;
  const std::string_view code = CodeAt(text, at, rule);
  if (code.empty()) return {};
  at += code.size();
  at += MatchOne(text, at, {"）", ")", "%EF%BC%89"});
  *end = std::max(*end, at);
  return code;
}

// The code that the link itself carries, by its netdisk's own way of
// writing it; `end` grows when that lies past the address.
std::string_view CodeInLink(std::string_view text, Netdisk netdisk, std::size_t idEnd,
                            std::size_t* end) {
  const CodeRule rule = CodeRuleOf(netdisk);
  if (!rule.parameter.empty()) {
    const std::string_view code = ParameterCode(text, idEnd, *end, rule.parameter, rule);
    if (!code.empty()) return code;
  }
  if (netdisk == Netdisk::Pan123) return Pan123Code(text, idEnd, rule, end);
  if (netdisk == Netdisk::Tianyi) return TianyiCode(text, idEnd, rule, end);
  return {};
}

// The end of the id of `form` whose path starts at `path`, or npos.
std::size_t IdEnd(std::string_view text, std::size_t path, const PathForm& form) {
  if (!StartsWithIgnoringAsciiCase(text.substr(path), form.prefix)) return std::string_view::npos;
  const std::size_t begin = path + form.prefix.size();
  const std::size_t limit = std::min(text.size(), begin + static_cast<std::size_t>(form.maxId) + 1);
  std::size_t end = begin;
  while (end < limit) {
    const unsigned char c = ByteAt(text, end);
    if (!IsAsciiAlnum(c) && (form.idOfLettersAndDigits || (c != '-' && c != '_'))) break;
    ++end;
  }
  const std::size_t length = end - begin;
  if (length < static_cast<std::size_t>(form.minId) ||
      length > static_cast<std::size_t>(form.maxId) || !IdEndsAt(text, end, form.wholePath))
    return std::string_view::npos;
  return end;
}

// The share link whose host runs from `hostBegin` to the "/" at `slash`.
std::optional<ShareLink> LinkAt(std::string_view text, std::size_t hostBegin, std::size_t slash) {
  const std::string_view host = text.substr(hostBegin, slash - hostBegin);
  if (!LooksLikeHost(host)) return std::nullopt;
  const std::optional<Netdisk> netdisk = NetdiskOfHost(host);
  if (!netdisk) return std::nullopt;
  const std::optional<std::size_t> begin = LinkBegin(text, hostBegin);
  if (!begin) return std::nullopt;
  const std::size_t path = slash + 1;
  for (const PathForm& form : kForms) {
    if (form.netdisk != *netdisk) continue;
    if (!form.onlyHost.empty() && !HostWithin(host, form.onlyHost)) continue;
    const std::size_t idEnd = IdEnd(text, path, form);
    if (idEnd == std::string_view::npos) continue;
    ShareLink link;
    link.netdisk = *netdisk;
    const std::size_t idBegin = path + form.prefix.size();
    link.id.reserve(form.idPrefix.size() + idEnd - idBegin);
    link.id.append(form.idPrefix).append(text.substr(idBegin, idEnd - idBegin));
    link.key.append(KeyName(*netdisk)).append(":").append(link.id);
    link.address.reserve(9 + idEnd - hostBegin);
    link.address.append("https://");
    for (const char c : host) link.address += AsciiLower(c);
    link.address += '/';
    link.address.append(text.substr(path, idEnd - path));
    link.begin = *begin;
    link.end = AddressEnd(text, idEnd);
    link.code = CodeInLink(text, *netdisk, idEnd, &link.end);
    link.codeInLink = !link.code.empty();
    return link;
  }
  return std::nullopt;
}

// The first `limit` share links of `text`, each with the code it carries
// itself. Every "/" is looked at once, and the host before it is read back
// no further than where the last look ended, so the work is linear.
std::vector<ShareLink> ScanLinks(std::string_view text, std::size_t limit) {
  std::vector<ShareLink> links;
  std::size_t from = 0;
  while (links.size() < limit) {
    const std::size_t slash = text.find('/', from);
    if (slash == std::string_view::npos) break;
    std::size_t hostBegin = slash;
    while (hostBegin > from && IsHostByte(ByteAt(text, hostBegin - 1))) --hostBegin;
    std::optional<ShareLink> link;
    if (hostBegin < slash) link = LinkAt(text, hostBegin, slash);
    if (link) {
      from = link->end;
      links.push_back(std::move(*link));
    } else {
      from = slash + 1;
    }
  }
  return links;
}

// How many characters may stand between a link and a keyword that speaks
// of it.
constexpr std::size_t kBesideCharacters = 20;

// The code written after `link` by a keyword, before `next` (where the next
// link starts) and before any other address.
void TakeCodeBeside(std::string_view text, ShareLink& link, std::size_t next) {
  if (!link.code.empty()) return;
  const std::size_t lastStart = AdvanceCharacters(text, link.end, kBesideCharacters);
  std::size_t windowEnd = std::min(lastStart + 1, next);
  const std::size_t scheme = text.substr(link.end, windowEnd - link.end).find("://");
  if (scheme != std::string_view::npos) windowEnd = link.end + scheme;
  link.code = CodeAfterKeyword(text, link.end, windowEnd, CodeRuleOf(link.netdisk));
}

}  // namespace

std::vector<ShareLink> FindShareLinks(std::string_view utf8Text) {
  std::vector<ShareLink> links = ScanLinks(utf8Text, static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::size_t next = i + 1 < links.size() ? links[i + 1].begin : utf8Text.size();
    TakeCodeBeside(utf8Text, links[i], next);
  }
  return links;
}

std::optional<ShareLink> RecognizeAddress(std::string_view utf8Address) {
  std::size_t start = 0;
  while (start < utf8Address.size()) {
    if (utf8Address[start] == ' ' || utf8Address[start] == '\t') {
      ++start;
    } else if (utf8Address.substr(start).starts_with("\u3000")) {
      start += 3;
    } else {
      break;
    }
  }
  const std::string_view address = utf8Address.substr(start);
  std::vector<ShareLink> links = ScanLinks(address, 2);
  if (links.empty() || links.front().begin != 0) return std::nullopt;
  TakeCodeBeside(address, links.front(), links.size() > 1 ? links[1].begin : address.size());
  ShareLink link = std::move(links.front());
  link.begin += start;
  link.end += start;
  return link;
}

std::string OpenAddress(const ShareLink& link) {
  const std::string_view parameter = CodeRuleOf(link.netdisk).parameter;
  if (link.code.empty() || parameter.empty()) return link.address;
  std::string open = link.address;
  open += open.find('?') == std::string::npos ? '?' : '&';
  open.append(parameter).append("=").append(link.code);
  return open;
}

}  // namespace fernwick::share
