#include "check/netdisk_checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <random>

#include <nlohmann/json.hpp>

#include "text/codec.h"
#include "text/text.h"

namespace fernwick::check {
namespace {

using Json = nlohmann::json;
using share::Netdisk;

constexpr std::string_view kDesktopAgent =
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0 Safari/537.36";
// UC serves its share page in full only to phones.
constexpr std::string_view kPhoneAgent =
    "User-Agent: Mozilla/5.0 (Linux; Android 10; Mobile) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0 Mobile Safari/537.36";
constexpr std::string_view kAcceptJson = "Accept: application/json, text/plain, */*";

std::string Encoded(std::string_view value) {
  return PercentEncode(value, [](unsigned char c) {
    return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

// A number that keeps caches on the way from answering for the netdisk.
std::string RandomFraction() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  char digits[32];
  std::snprintf(digits, sizeof digits, "0.%016llu",
                static_cast<unsigned long long>(engine() % 10'000'000'000'000'000ULL));
  return digits;
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [text](std::string_view word) { return Contains(text, word); });
}

template <typename T>
bool OneOf(T value, std::initializer_list<T> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The answer as JSON; a discarded value when it is none.
Json Parsed(std::string_view body) {
  return Json::parse(body.begin(), body.end(), nullptr, false);
}

// A member that is a whole number, or a string of one (some netdisks quote
// their codes).
std::optional<long long> IntMember(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) return static_cast<long long>(it->get<double>());
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  }
  return std::nullopt;
}

std::string StringMember(const Json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

const Json& Member(const Json& object, const char* name) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

bool NonEmptyArray(const Json& value) {
  return value.is_array() && !value.empty();
}

// A host of `url` ("https://HOST/..."), lower-cased; empty for a relative one.
std::string HostOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  url.remove_prefix(scheme + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  url = url.substr(0, url.rfind(':') == std::string_view::npos ? url.size() : url.rfind(':'));
  return AsciiLowered(url);
}

// The path and query of an address, from its "/" after the host on.
std::string_view PathAndQuery(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return url;
  const std::size_t path = url.find_first_of("/?#", scheme + 3);
  if (path == std::string_view::npos) return "/";
  return url.substr(path);
}

std::string ShortBaiduId(const std::string& id) {
  return id.size() > 1 && id.front() == '1' ? id.substr(1) : id;
}

CheckRequest BaiduList(const std::string& shortId, std::string randsk) {
  CheckRequest request;
  request.url =
      "https://pan.baidu.com/share/"
      "list?web=1&page=1&num=20&order=time&desc=1&showempty=0&shorturl=" +
      Encoded(shortId) + "&root=1&clienttype=0";
  request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                     "Referer: https://pan.baidu.com/share/init?surl=" + Encoded(shortId)};
  if (!randsk.empty()) request.cookie = "BDCLND=" + std::move(randsk);
  return request;
}

CheckRequest FirstRequest(const share::ShareLink& link, const std::string& code) {
  CheckRequest request;
  const std::string id = Encoded(link.id);
  switch (link.netdisk) {
    case Netdisk::Baidu: {
      const std::string shortId = ShortBaiduId(link.id);
      if (code.empty()) return BaiduList(shortId, {});
      request.post = true;
      request.url =
          "https://pan.baidu.com/share/verify?surl=" + Encoded(shortId) + "&pwd=" + Encoded(code);
      request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                         "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
                         "Referer: https://pan.baidu.com/share/init?surl=" + Encoded(shortId)};
      request.body = "pwd=" + Encoded(code) + "&vcode=&vcode_str=";
      return request;
    }
    case Netdisk::Quark:
      request.post = true;
      request.url = "https://drive-h.quark.cn/1/clouddrive/share/sharepage/token";
      request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                         "Content-Type: application/json", "Origin: https://pan.quark.cn",
                         "Referer: https://pan.quark.cn/"};
      request.body =
          Json{{"pwd_id", link.id}, {"passcode", code}, {"support_visit_limit_private_share", true}}
              .dump(-1, ' ', true, Json::error_handler_t::replace);
      return request;
    case Netdisk::Aliyun:
      request.post = true;
      request.url =
          "https://api.aliyundrive.com/adrive/v3/share_link/get_share_by_anonymous?share_id=" + id;
      request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                         "Content-Type: application/json", "Origin: https://www.alipan.com",
                         "Referer: https://www.alipan.com/"};
      request.body =
          Json{{"share_id", link.id}}.dump(-1, ' ', true, Json::error_handler_t::replace);
      return request;
    case Netdisk::Pan123:
      request.url = "https://www.123pan.com/api/share/info?shareKey=" + id;
      request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                         "Referer: https://www.123pan.com/s/" + id};
      return request;
    case Netdisk::Tianyi: {
      // The code travels inside the share code, as the share page writes it.
      const std::string shareCode = code.empty() ? link.id : link.id + "（访问码：" + code + "）";
      request.url = "https://cloud.189.cn/api/open/share/getShareInfoByCodeV2.action?noCache=" +
                    RandomFraction() + "&shareCode=" + Encoded(shareCode);
      request.headers = {"Accept: application/json;charset=UTF-8", std::string(kDesktopAgent),
                         "sign-type: 1", "Referer: https://cloud.189.cn/web/share?code=" + id};
      return request;
    }
    case Netdisk::Lanzou:
      request.url = link.address;
      request.headers = {"Accept: text/html,application/xhtml+xml,*/*", std::string(kDesktopAgent)};
      request.followRedirects = true;
      return request;
    case Netdisk::Uc:
      // The share page reads the code from the address, as the links write it.
      request.url = "https://drive.uc.cn/s/" + id;
      if (!code.empty()) request.url += "?password=" + Encoded(code);
      request.headers = {"Accept: text/html,application/xhtml+xml,*/*", std::string(kPhoneAgent)};
      request.followRedirects = true;
      return request;
    case Netdisk::Pan115:
      request.url = "https://webapi.115.com/share/snap?share_code=" + id +
                    "&offset=0&limit=20&receive_code=" + Encoded(code) + "&cid=";
      request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                         "X-Requested-With: XMLHttpRequest", "Referer: https://115.com/s/" + id};
      return request;
    case Netdisk::Ctfile: {
      // "f/ID" a file, "d/ID" a folder: each has its own address.
      const bool folder = link.id.starts_with("d/");
      const std::string bare = Encoded(std::string_view(link.id).substr(2));
      request.url = folder ? "https://webapi.ctfile.com/getdir.php?path=d&d=" + bare +
                                 "&folder_id=&passcode=" + Encoded(code)
                           : "https://webapi.ctfile.com/getfile.php?path=f&f=" + bare +
                                 "&passcode=" + Encoded(code);
      request.url += "&token=0&r=" + RandomFraction() + "&ref=";
      request.headers = {"Accept: application/json, text/javascript, */*; q=0.01",
                         std::string(kDesktopAgent), "Origin: https://url95.ctfile.com",
                         "Referer: " + link.address};
      return request;
    }
    case Netdisk::Xunlei:
    case Netdisk::Mobile:
    case Netdisk::Ilanzou: break;
  }
  return request;
}

// --- Reading answers --------------------------------------------------------
// Each returns the state the answer gives, or nothing for an answer of a
// shape we do not know (which is 未知, with what was seen kept for the log).

// What every answer is read for first: no answer at all, a rate limit.
std::optional<State> CommonState(const CheckAnswer& answer) {
  if (!answer.failure.empty() || answer.status == 0) return State::Unknown;
  if (answer.status == 429) return State::Limited;
  return std::nullopt;
}

bool IsRedirect(const CheckAnswer& answer) {
  return answer.status >= 300 && answer.status < 400;
}

// 百度 sends a client it distrusts to a captcha on another host.
std::optional<State> BaiduRedirect(const CheckAnswer& answer) {
  if (!IsRedirect(answer)) return std::nullopt;
  const std::string host = HostOf(answer.location);
  if (!answer.location.empty() && !host.empty() && host != "pan.baidu.com") return State::Limited;
  return std::nullopt;
}

constexpr std::initializer_list<long long> kBaiduLimited = {-62, -64, -65};

std::optional<State> BaiduList(const CheckAnswer& answer, bool codeUnsettled) {
  if (const auto state = BaiduRedirect(answer)) return state;
  const Json json = Parsed(answer.body);
  const auto error = IntMember(json, "errno");
  if (!error) return std::nullopt;
  if (*error == 0)
    return NonEmptyArray(Member(json, "list")) ? std::optional(State::Valid) : std::nullopt;
  if (*error == -12) return codeUnsettled ? std::nullopt : std::optional(State::NeedsCode);
  if (*error == -9) return State::WrongCode;
  if (OneOf(*error, {-7LL, -8LL, 105LL, 115LL, 117LL, 145LL})) return State::Dead;
  if (OneOf(*error, kBaiduLimited)) return State::Limited;
  return std::nullopt;
}

constexpr std::initializer_list<long long> kQuarkDead = {41004, 41010, 41011};

std::optional<State> QuarkDetail(const CheckAnswer& answer) {
  const Json json = Parsed(answer.body);
  const auto code = IntMember(json, "code");
  if (!code) return std::nullopt;
  if (*code == 0 && NonEmptyArray(Member(Member(json, "data"), "list"))) return State::Valid;
  if (OneOf(*code, kQuarkDead)) return State::Dead;
  return std::nullopt;
}

std::optional<State> Aliyun(const CheckAnswer& answer) {
  const Json json = Parsed(answer.body);
  if (!json.is_object()) return std::nullopt;
  const std::string code = StringMember(json, "code");
  if (OneOf<std::string_view>(code,
                              {"NotFound.ShareLink", "ShareLink.Cancelled", "ShareLink.Expired"}))
    return State::Dead;
  if (Contains(code, "TooManyRequests")) return State::Limited;
  if (answer.status != 200 || !code.empty()) return std::nullopt;
  if (StringMember(json, "share_name").empty() && StringMember(json, "share_title").empty())
    return std::nullopt;
  if (IntMember(json, "file_count") == 0) return State::Dead;
  return State::Valid;
}

std::optional<State> Pan123(const CheckAnswer& answer, bool codeKnown) {
  if (answer.status == 403) return State::Limited;
  if (Contains(answer.body, "分享页面不存在")) return State::Dead;
  const Json json = Parsed(answer.body);
  const auto code = IntMember(json, "code");
  if (!code) return std::nullopt;
  if (*code == 0) {
    const Json& hasPwd = Member(Member(json, "data"), "HasPwd");
    const bool locked = hasPwd.is_boolean() ? hasPwd.get<bool>()
                                            : hasPwd.is_number_integer() && hasPwd.get<int>() != 0;
    return locked && !codeKnown ? State::NeedsCode : State::Valid;
  }
  if (*code == 429 || Contains(StringMember(json, "message"), "频繁")) return State::Limited;
  return State::Dead;
}

std::optional<State> Tianyi(const CheckAnswer& answer, bool codeKnown) {
  const Json json = Parsed(answer.body);
  const auto shareId = IntMember(json, "shareId");
  if (shareId && *shareId > 0) {
    const bool locked = IntMember(json, "needAccessCode") == 1;
    return locked && !codeKnown ? State::NeedsCode : State::Valid;
  }
  if (Contains(answer.body, "ErrorAccessCode"))
    return codeKnown ? State::WrongCode : State::NeedsCode;
  // The error's name, in JSON or in the XML the API answers without the
  // Accept header.
  for (const std::string_view name :
       {"ShareInfoNotFound", "ShareNotFound", "FileNotFound", "ShareExpiredError",
        "ShareAuditNotPass", "ShareAuditWaiting"}) {
    if (Contains(answer.body, name)) return State::Dead;
  }
  return std::nullopt;
}

std::optional<State> Lanzou(const CheckAnswer& answer) {
  if (answer.status != 200 || TrimAsciiSpace(answer.body).empty()) return std::nullopt;
  const std::string_view body = answer.body;
  // A script that sets a cookie and reloads: a security check, never solved.
  if (Contains(body, "var arg1='")) return State::Limited;
  if (Contains(body, "输入密码")) return State::NeedsCode;
  if ((Contains(body, "来晚啦") && Contains(body, "取消分享")) || Contains(body, "不存在") ||
      Contains(body, "文件链接失效"))
    return State::Dead;
  const std::string lowered = AsciiLowered(body.substr(0, 4096));
  if (Contains(lowered, "<html") || Contains(lowered, "<!doctype")) return State::Valid;
  return std::nullopt;
}

std::optional<State> Uc(const CheckAnswer& answer, bool codeKnown) {
  if (answer.status == 404) return State::Dead;
  if (answer.status != 200) return std::nullopt;
  const std::string_view body = answer.body;
  if (ContainsAny(body, {"失效", "不存在", "违规", "删除", "已过期", "被取消", "停止分享"}))
    return State::Dead;
  if (codeKnown && ContainsAny(body, {"提取码错误", "访问码错误", "密码错误"}))
    return State::WrongCode;
  if (ContainsAny(body, {"提取码", "访问码", "请输入密码"})) return State::NeedsCode;
  if (ContainsAny(body, {"文件", "分享"})) return State::Valid;
  return std::nullopt;
}

std::optional<State> Pan115(const CheckAnswer& answer, bool codeKnown) {
  const Json json = Parsed(answer.body);
  const Json& ok = Member(json, "state");
  if (!ok.is_boolean()) return std::nullopt;
  if (ok.get<bool>()) return State::Valid;
  const std::string error = StringMember(json, "error") + " " + StringMember(json, "msg");
  if (ContainsAny(error, {"访问码", "密码", "receive_code"}))
    return codeKnown ? State::WrongCode : State::NeedsCode;
  if (ContainsAny(error, {"链接", "分享已取消", "不存在", "删除"})) return State::Dead;
  if (Contains(error, "频繁")) return State::Limited;
  return std::nullopt;
}

std::optional<State> Ctfile(const CheckAnswer& answer, bool codeKnown) {
  const auto code = IntMember(Parsed(answer.body), "code");
  if (!code) return std::nullopt;
  if (*code == 200) return State::Valid;
  if (*code == 401) return codeKnown ? State::WrongCode : State::NeedsCode;
  if (OneOf(*code, {404LL, 503LL, 504LL})) return State::Dead;
  if (*code == 429) return State::Limited;
  return std::nullopt;
}

}  // namespace

int StatusOf(std::string_view rawHeaders) {
  if (!rawHeaders.starts_with("HTTP/")) return 0;
  const std::size_t space = rawHeaders.find(' ');
  if (space == std::string_view::npos) return 0;
  int status = 0;
  const char* begin = rawHeaders.data() + space + 1;
  const char* end = rawHeaders.data() + std::min(rawHeaders.size(), space + 4);
  const auto [last, error] = std::from_chars(begin, end, status);
  if (error != std::errc() || last != end || status < 100 || status > 999) return 0;
  return status;
}

std::string HeaderValue(std::string_view rawHeaders, std::string_view name) {
  for (const std::string& line : SplitBytes(rawHeaders, "\r\n")) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (!EqualIgnoringAsciiCase(TrimAsciiSpace(std::string_view(line).substr(0, colon)), name))
      continue;
    return std::string(TrimAsciiSpace(std::string_view(line).substr(colon + 1)));
  }
  return {};
}

std::optional<State> StateWithoutRequest(const share::ShareLink& link) {
  const int netdisk = static_cast<int>(link.netdisk);
  if (netdisk < 0 || netdisk >= share::kNetdiskCount) return State::Unsupported;
  switch (link.netdisk) {
    case Netdisk::Xunlei:
    case Netdisk::Mobile:
    case Netdisk::Ilanzou: return State::Unsupported;
    // A quick transfer is asked for by another interface, with a signed token.
    case Netdisk::Aliyun:
      return link.id.starts_with("t/") ? std::optional(State::Unsupported) : std::nullopt;
    case Netdisk::Ctfile:
      return link.id.starts_with("f/") || link.id.starts_with("d/")
                 ? std::nullopt
                 : std::optional(State::Unsupported);
    default: break;
  }
  if (link.id.empty()) return State::Unknown;
  return std::nullopt;
}

std::string RoutedUrl(std::string_view url, std::string_view base, Netdisk netdisk) {
  if (base.empty()) return std::string(url);
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string routed(base);
  routed.append("/").append(share::KeyName(netdisk));
  const std::string_view rest = PathAndQuery(url);
  if (!rest.starts_with("/")) routed += '/';
  routed.append(rest);
  return routed;
}

std::string UnroutedUrl(std::string_view url, std::string_view base, Netdisk netdisk,
                        std::string_view original) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  if (base.empty()) return std::string(url);
  const std::string prefix = std::string(base) + "/" + std::string(share::KeyName(netdisk));
  std::string_view rest = url;
  if (rest.starts_with(prefix)) {
    rest.remove_prefix(prefix.size());
  } else if (rest.starts_with("/" + std::string(share::KeyName(netdisk)) + "/")) {
    rest.remove_prefix(1 + share::KeyName(netdisk).size());  // relative to the base's host
  } else {
    return std::string(url);
  }
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?') return std::string(url);
  const std::string_view path = PathAndQuery(original);
  const std::string_view origin = path.data() == original.data()
                                      ? std::string_view()
                                      : original.substr(0, original.size() - path.size());
  return std::string(origin) + std::string(rest);
}

std::string Excerpt(std::string_view text, std::size_t limit) {
  std::size_t end = std::min(text.size(), limit);
  // Back to the start of a character: never half of one.
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  // Any bytes come as valid UTF-8 (U+FFFD for what is not), and nothing in it
  // acts on a terminal: no control character, C1 ones and text-direction
  // marks included.
  std::u16string wide = ToWide(text.substr(0, end), kUtf8CodePage, true);
  for (char16_t& c : wide) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069))
      c = u' ';
  }
  return FromWide(wide, kUtf8CodePage, true);
}

ShareCheck::ShareCheck(const share::ShareLink& link, std::string code)
    : m_link(link), m_code(std::move(code)) {
  if (const auto state = StateWithoutRequest(link)) {
    m_finished = true;
    m_result = *state;
    return;
  }
  m_request = FirstRequest(m_link, m_code);
}

void ShareCheck::Finish(State state, const CheckAnswer& answer) {
  m_finished = true;
  m_result = state;
  if (!answer.failure.empty()) {
    m_seen = "no answer: " + Excerpt(answer.failure, 160);
  } else {
    m_seen = "HTTP " + std::to_string(answer.status);
    if (!answer.location.empty()) m_seen += " to " + Excerpt(answer.location, 100);
    m_seen += ": " + Excerpt(answer.body, 160);
  }
}

void ShareCheck::ReadBaiduVerify(const CheckAnswer& answer) {
  if (const auto state = BaiduRedirect(answer)) return Finish(*state, answer);
  const Json json = Parsed(answer.body);
  const auto error = IntMember(json, "errno");
  if (!error) return Finish(State::Unknown, answer);
  if (*error == -9) return Finish(State::WrongCode, answer);
  if (OneOf(*error, kBaiduLimited)) return Finish(State::Limited, answer);
  std::string randsk = StringMember(json, "randsk");
  if (*error == 0 && randsk.empty()) return Finish(State::Unknown, answer);
  m_codeUnsettled = *error != 0;
  m_step = 1;
  m_request = BaiduList(ShortBaiduId(m_link.id), std::move(randsk));
}

void ShareCheck::ReadQuarkToken(const CheckAnswer& answer) {
  const Json json = Parsed(answer.body);
  const auto code = IntMember(json, "code");
  if (!code) return Finish(State::Unknown, answer);
  // A share that wants a code refuses a wrong one with the same answer.
  if (*code == 41008) return Finish(m_code.empty() ? State::NeedsCode : State::WrongCode, answer);
  if (OneOf(*code, kQuarkDead)) return Finish(State::Dead, answer);
  const std::string token = StringMember(Member(json, "data"), "stoken");
  if (*code != 0 || token.empty()) return Finish(State::Unknown, answer);
  m_step = 1;
  m_request = CheckRequest{};
  m_request.url =
      "https://drive-pc.quark.cn/1/clouddrive/share/sharepage/detail?pwd_id=" + Encoded(m_link.id) +
      "&stoken=" + Encoded(token) + "&ver=2&pr=ucpro";
  m_request.headers = {std::string(kAcceptJson), std::string(kDesktopAgent),
                       "Origin: https://pan.quark.cn", "Referer: https://pan.quark.cn/"};
}

void ShareCheck::Read(const CheckAnswer& answer) {
  if (m_finished) return;
  if (const auto state = CommonState(answer)) return Finish(*state, answer);
  const bool codeKnown = !m_code.empty();
  // The API netdisks' redirects are read here; 百度's may mean a captcha.
  if (m_link.netdisk != Netdisk::Baidu && IsRedirect(answer) && !m_request.followRedirects)
    return Finish(State::Unknown, answer);
  std::optional<State> state;
  switch (m_link.netdisk) {
    case Netdisk::Baidu:
      if (m_step == 0 && codeKnown) return ReadBaiduVerify(answer);
      state = BaiduList(answer, m_codeUnsettled);
      break;
    case Netdisk::Quark:
      if (m_step == 0) return ReadQuarkToken(answer);
      state = QuarkDetail(answer);
      break;
    case Netdisk::Aliyun: state = Aliyun(answer); break;
    case Netdisk::Pan123: state = Pan123(answer, codeKnown); break;
    case Netdisk::Tianyi: state = Tianyi(answer, codeKnown); break;
    case Netdisk::Lanzou: state = Lanzou(answer); break;
    case Netdisk::Uc: state = Uc(answer, codeKnown); break;
    case Netdisk::Pan115: state = Pan115(answer, codeKnown); break;
    case Netdisk::Ctfile: state = Ctfile(answer, codeKnown); break;
    case Netdisk::Xunlei:
    case Netdisk::Mobile:
    case Netdisk::Ilanzou: state = State::Unsupported; break;
  }
  Finish(state.value_or(State::Unknown), answer);
}

}  // namespace fernwick::check
