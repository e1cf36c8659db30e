/*
 * Serves imitation netdisk share-check APIs over HTTP on 127.0.0.1. A request's first path segment
 * picks the netdisk, and its handler takes the share id and forms a key such as "quark:ID".
 * DemoKindOf hashes that key onto a weighted wheel of kinds, and OutcomeOf combines the kind with
 * whatever code the request carries. The handler then renders a JSON or HTML answer in that
 * netdisk's style. Serve records every request under the mutex before answering and holds Slow
 * shares for slowMs or until Stop; DemoShareAddress finds share addresses of a chosen kind in the
 * engine's share result pages.
 */
#include "tools/demo_netdisk.h"

#include <httplib.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "share/share_link.h"
#include "sync/mutex.h"
#include "tools/serving.h"
#include "tools/share_results.h"

namespace fernwick::tools {
namespace {

using share::Netdisk;
using Json = nlohmann::ordered_json;

// splitmix64 over FNV-1a: the same on every platform and every run.
std::uint64_t Mix(std::uint64_t x) {
  // Adds a constant, then alternates xor-shifts and multiplications so that inputs differing in a
  // few bits differ across all 64; unsigned arithmetic wraps modulo 2^64.
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// Each salt derives an independent value from the same key. Salt 0 picks the kind and 1 the
// randsk. Salt 2 gives the stoken, 3 the file name, 4 the size and 5 the numeric ids. Salt 6 gives
// file ids, 7 creator and snap ids, 8 and 9 the challenge script, and 10 the iframe link.
std::uint64_t HashOf(std::string_view text, std::uint64_t salt) {
  std::uint64_t hash = 14695981039346656037u;
  // The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 in an id, hashing alike where
  // char is signed.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return Mix(hash ^ salt);
}

// DemoCodeOf steps codes through these 62 characters, wrapping from the last back to the first.
constexpr std::string_view kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Kinds in proportion: mostly valid shares, as a search finds them, few
// limits, since each one pauses a netdisk's checks.
constexpr DemoShareKind kKindWheel[] = {
    DemoShareKind::Valid,     DemoShareKind::Valid,     DemoShareKind::Valid,
    DemoShareKind::Valid,     DemoShareKind::Valid,     DemoShareKind::NeedsCode,
    DemoShareKind::NeedsCode, DemoShareKind::WrongCode, DemoShareKind::WrongCode,
    DemoShareKind::Dead,      DemoShareKind::Dead,      DemoShareKind::Limited,
    DemoShareKind::Challenge, DemoShareKind::Malformed, DemoShareKind::Slow,
    DemoShareKind::Slow,
};

// Emits the lowest nibble first, so Hex(0x1f, 2) is "f1", not "1f". Only the low 4*digits bits are
// used, and each digit beyond 16 is "0".
std::string Hex(std::uint64_t value, int digits) {
  std::string out;
  for (int i = 0; i < digits; ++i) out.push_back("0123456789abcdef"[(value >> (4 * i)) & 15u]);
  return out;
}

// What the netdisk gives for a code that opens `key`: 百度's randsk, to be
// sent back as a cookie (letters and digits only, since the server library
// decodes percent escapes in header values and could not tell them from what
// they stand for), and 夸克's stoken, which holds "+" and "/" as base64 does
// and must be percent-encoded in a query.
std::string RandskOf(std::string_view key) {
  // Yields 32 hex characters, two 16-digit halves, with nothing in them that percent-decoding
  // could alter.
  const std::uint64_t hash = HashOf(key, 1);
  return Hex(hash, 16) + Hex(Mix(hash), 16);
}
std::string StokenOf(std::string_view key) {
  const std::uint64_t hash = HashOf(key, 2);
  // Yields 30 characters: 8 hex from the low 32 bits, "+", 8 from the high 32, "/", 12 from the
  // remixed hash, and "=".
  return Hex(hash, 8) + "+" + Hex(hash >> 32, 8) + "/" + Hex(Mix(hash), 12) + "=";
}

// What a share's files are called and weigh, for the answers that list them.
std::string FileNameOf(std::string_view key) {
  // The number after the fixed prefix ranges over 0 to 999, so distinct shares can share a file
  // name.
  return "资料" + std::to_string(HashOf(key, 3) % 1000) + ".zip";
}
long long SizeOf(std::string_view key) {
  // Sizes range from 1024 to 100001023 bytes, never zero.
  return static_cast<long long>(HashOf(key, 4) % 100000000u) + 1024;
}
long long NumberOf(std::string_view key) {
  // Ranges from 1 to 1000000000, and is reused as file id, share id and user id in several
  // answers.
  return static_cast<long long>(HashOf(key, 5) % 1000000000u) + 1;
}

// What a request comes to, given its share's kind and the code it carries.
enum class Outcome { Valid, HasCode, NeedsCode, WrongCode, Dead, Limited, Challenge, Malformed };

// `code`: the code the request carries (empty: none), or nothing where the
// request cannot carry one. `limits`: false makes limited shares valid.
Outcome OutcomeOf(std::string_view key, const std::optional<std::string>& code, bool limits) {
  // Slow shares come out valid here; their delay is added in Serve. A code share asked without any
  // means of carrying a code is HasCode, an empty code NeedsCode, and any other code Valid only
  // when it equals DemoCodeOf(key).
  switch (DemoKindOf(key)) {
    case DemoShareKind::Valid:
    case DemoShareKind::Slow: return Outcome::Valid;
    case DemoShareKind::NeedsCode:
    case DemoShareKind::WrongCode:
      if (!code) return Outcome::HasCode;
      if (code->empty()) return Outcome::NeedsCode;
      return *code == DemoCodeOf(key) ? Outcome::Valid : Outcome::WrongCode;
    case DemoShareKind::Dead: return Outcome::Dead;
    case DemoShareKind::Limited: return limits ? Outcome::Limited : Outcome::Valid;
    case DemoShareKind::Challenge: return limits ? Outcome::Challenge : Outcome::Valid;
    case DemoShareKind::Malformed: return Outcome::Malformed;
  }
  // Reached only with a kind outside the enumerators the switch handles.
  return Outcome::Malformed;
}

// The handler-neutral form of a reply; Serve copies it into the httplib response, and the key
// decides whether the Slow delay applies.
struct Answer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json;charset=UTF-8";
  std::string location;  // for a redirect
  std::string key;       // the share asked about; empty: none
};

Answer NotFound() {
  return {404, "404 Not Found", "text/plain", {}, {}};
}

// Ids are echoed as they came: bytes that are no UTF-8 become U+FFFD.
Answer JsonAnswer(const Json& json, int status = 200) {
  return {status,
          json.dump(-1, ' ', false, Json::error_handler_t::replace),
          "application/json;charset=UTF-8",
          {},
          {}};
}

Answer HtmlAnswer(std::string html, int status = 200) {
  return {status, std::move(html), "text/html; charset=utf-8", {}, {}};
}

// A valid answer that breaks off half way: unreadable, with status 200.
Answer Cut(Answer answer) {
  // Integer halving: a 9-byte body keeps 4 bytes, and an empty body stays empty, so the status
  // alone still says 200.
  answer.body.resize(answer.body.size() / 2);
  return answer;
}

// Tells an absent parameter from an empty one; ParamOr folds both to "", so the handlers that use
// it treat a missing code as an empty one, which is NeedsCode.
std::optional<std::string> Param(const httplib::Request& request, const std::string& name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

std::string ParamOr(const httplib::Request& request, const std::string& name) {
  return Param(request, name).value_or("");
}

// The value of cookie `name` in the request's Cookie headers; none when absent.
std::optional<std::string> CookieOf(const httplib::Request& request, std::string_view name) {
  // Every Cookie header is searched, and the first pair whose name matches wins. Pairs are split
  // on ";" with leading spaces dropped, so "a=1; BDCLND=x" yields "x"; pairs without "=" are
  // skipped.
  const std::size_t count = request.get_header_value_count("Cookie");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string header = request.get_header_value("Cookie", i);
    std::size_t at = 0;
    while (at < header.size()) {
      std::size_t end = header.find(';', at);
      if (end == std::string::npos) end = header.size();
      std::string_view pair = std::string_view(header).substr(at, end - at);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      const std::size_t equals = pair.find('=');
      if (equals != std::string_view::npos && pair.substr(0, equals) == name)
        return std::string(pair.substr(equals + 1));
      // Steps past the ";"; after the last pair `end` is the header size, so this moves beyond it
      // and ends the loop.
      at = end + 1;
    }
  }
  return std::nullopt;
}

Json BodyJson(const httplib::Request& request) {
  // Parsing without exceptions turns a malformed body into a discarded value. Only a JSON object
  // is kept; anything else reads as an empty object.
  Json json = Json::parse(request.body, nullptr, false);
  return json.is_object() ? json : Json::object();
}

std::string JsonString(const Json& json, const char* name) {
  const auto it = json.find(name);
  // A missing or non-string field reads as empty, which the callers treat like an absent id or
  // code.
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// 百度: verify, then list.
Answer Baidu(const httplib::Request& request, std::string_view path, std::string& key,
             bool limits) {
  // Two endpoints: a POST verify that takes the code from the form body, and a GET list that
  // proves the code by cookie. Any other path or method is 404.
  const bool verify = path == "share/verify" && request.method == "POST";
  const bool list = path == "share/list" && request.method == "GET";
  if (!verify && !list) return NotFound();
  const std::string shortId = ParamOr(request, verify ? "surl" : "shorturl");
  if (shortId.empty()) return NotFound();
  // The key puts "1" before the short id, so verify and list for "abc" both map to "baidu:1abc".
  key = "baidu:1" + shortId;
  std::optional<std::string> code;
  if (verify) {
    httplib::Params form;
    httplib::detail::parse_query_text(request.body, form);
    const auto pwd = form.find("pwd");
    // No "pwd" field counts as an empty code, which is NeedsCode for code shares and Valid for the
    // rest.
    code = pwd == form.end() ? std::string() : pwd->second;
  } else {
    // The cookie stands for the code verify took.
    const std::optional<std::string> randsk = CookieOf(request, "BDCLND");
    // No cookie is an empty code; the randsk verify hands out counts as the right code; any other
    // value is "-", a code that does not match.
    code = !randsk ? std::string() : *randsk == RandskOf(key) ? DemoCodeOf(key) : "-";
  }
  const Outcome outcome = OutcomeOf(key, code, limits);
  // Derived from the key, so repeated requests for one share report the same request_id.
  const long long requestId = NumberOf(key) * 1000 + 7;
  const auto error = [&](int errnoValue) {
    return JsonAnswer(Json{{"errno", errnoValue}, {"err_msg", ""}, {"request_id", requestId}});
  };
  Answer answer;
  switch (outcome) {
    case Outcome::Valid:
    // HasCode cannot occur in this handler, since `code` is set on both paths.
    case Outcome::HasCode:
    case Outcome::Malformed:
      if (verify) {
        answer = JsonAnswer(Json{
            {"errno", 0}, {"err_msg", ""}, {"request_id", requestId}, {"randsk", RandskOf(key)}});
      } else {
        const std::string name = FileNameOf(key);
        answer =
            JsonAnswer(Json{{"errno", 0},
                            {"request_id", requestId},
                            {"server_time", 1714521600},
                            {"title", "/sharelink" + std::to_string(NumberOf(key)) + "/" + name},
                            {"list", Json::array({Json{{"category", "6"},
                                                       {"fs_id", std::to_string(NumberOf(key))},
                                                       {"isdir", "0"},
                                                       {"server_filename", name},
                                                       {"size", std::to_string(SizeOf(key))}}})},
                            {"share_id", NumberOf(key)},
                            {"uk", 1100000000 + NumberOf(key) % 1000000}});
      }
      // The full answer is built first and then halved, so a Malformed share gets a truncated but
      // otherwise well-formed-looking body.
      if (outcome == Outcome::Malformed) answer = Cut(std::move(answer));
      break;
    case Outcome::NeedsCode: answer = error(-12); break;
    case Outcome::WrongCode: answer = error(-9); break;
    case Outcome::Dead: answer = error(105); break;
    case Outcome::Limited: answer = error(-62); break;
    case Outcome::Challenge:
      // A challenge answers with a 302 and an empty body; only the Location header points onward.
      answer = HtmlAnswer("", 302);
      answer.location = "https://wappass.baidu.com/static/captcha/tuxing.html?ak=demo&backurl=" +
                        std::string("https%3A%2F%2Fpan.baidu.com%2Fs%2F1") + shortId;
      break;
  }
  return answer;
}

// The same JSON shape as other errors, but with HTTP status 429 instead of 200.
Answer TooMany(Json json) {
  return JsonAnswer(json, 429);
}

// 夸克: a token for the code, then the share's files with it.
Answer Quark(const httplib::Request& request, std::string_view path, std::string& key,
             bool limits) {
  const bool token = path == "1/clouddrive/share/sharepage/token" && request.method == "POST";
  const bool detail = path == "1/clouddrive/share/sharepage/detail" && request.method == "GET";
  if (!token && !detail) return NotFound();
  // Parsed once and used by the token branch; the detail branch reads its id and stoken from the
  // query instead.
  const Json body = BodyJson(request);
  const std::string id = token ? JsonString(body, "pwd_id") : ParamOr(request, "pwd_id");
  if (id.empty()) return NotFound();
  key = "quark:" + id;
  std::optional<std::string> code;
  if (token) {
    // A body without "passcode" gives an empty code, which is NeedsCode for code shares.
    code = JsonString(body, "passcode");
  } else {
    // The stoken stands for the code the token took.
    code = ParamOr(request, "stoken") == StokenOf(key) ? DemoCodeOf(key) : "-";
  }
  const Outcome outcome = OutcomeOf(key, code, limits);
  const auto error = [](int status, int value, std::string_view message) {
    return JsonAnswer(Json{{"status", status},
                           {"code", value},
                           {"message", message},
                           {"timestamp", 1714521600},
                           {"data", nullptr},
                           {"metadata", nullptr}});
  };
  Answer answer;
  switch (outcome) {
    case Outcome::Valid:
    case Outcome::HasCode:
    case Outcome::Malformed: {
      Json data;
      if (token) {
        data = Json{{"subscribed", false},
                    {"stoken", StokenOf(key)},
                    {"share_type", 0},
                    {"title", FileNameOf(key)}};
      } else {
        data = Json{{"is_owner", 0},
                    {"share", Json{{"status", 1}, {"title", FileNameOf(key)}}},
                    {"list", Json::array({Json{{"fid", Hex(HashOf(key, 6), 16)},
                                               {"file_name", FileNameOf(key)},
                                               {"size", SizeOf(key)},
                                               {"dir", false}}})}};
      }
      answer = JsonAnswer(Json{{"status", 200},
                               {"code", 0},
                               {"message", "ok"},
                               {"timestamp", 1714521600},
                               {"data", data},
                               {"metadata", Json::object()}});
      if (outcome == Outcome::Malformed) answer = Cut(std::move(answer));
      break;
    }
    case Outcome::NeedsCode: answer = error(400, 41008, "需要提取码"); break;
    case Outcome::WrongCode:
      // A wrong code on the token call and a stoken mismatch on the detail call produce different
      // error codes and messages.
      answer = token ? error(400, 41008, "提取码错误") : error(400, 40005, "stoken 校验失败");
      break;
    case Outcome::Dead: answer = error(404, 41004, "文件已被分享者删除"); break;
    case Outcome::Limited:
    case Outcome::Challenge:
      // Both Limited and Challenge come back as a 429 here; this handler has no separate challenge
      // page.
      answer = TooMany(Json{{"status", 429}, {"code", 42900}, {"message", "请求过于频繁"}});
      break;
  }
  return answer;
}

// 阿里: the share's name and file count; it asks for no code.
Answer Aliyun(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if (path != "adrive/v3/share_link/get_share_by_anonymous" || request.method != "POST")
    return NotFound();
  // The id comes from the JSON body, falling back to the query string when the body lacks it.
  std::string id = JsonString(BodyJson(request), "share_id");
  if (id.empty()) id = ParamOr(request, "share_id");
  if (id.empty()) return NotFound();
  key = "aliyun:" + id;
  // With no code to carry, code shares come out HasCode and reach the normal answer below, like
  // Valid ones.
  const Outcome outcome = OutcomeOf(key, std::nullopt, limits);
  switch (outcome) {
    case Outcome::Dead:
      return JsonAnswer(Json{{"code", "NotFound.ShareLink"},
                             {"message", "The resource share_link cannot be found"}},
                        404);
    case Outcome::Limited:
    case Outcome::Challenge:
      return TooMany(Json{{"code", "TooManyRequests"}, {"message", "Too Many Requests"}});
    default: break;
  }
  const std::string name = FileNameOf(key);
  Answer answer = JsonAnswer(Json{
      {"creator_id", Hex(HashOf(key, 7), 16)},
      {"creator_name", "demo"},
      {"share_name", name},
      {"share_title", name},
      {"display_name", name},
      {"file_count", 1},
      {"file_infos",
       Json::array(
           {Json{{"type", "file"}, {"file_id", Hex(HashOf(key, 6), 16)}, {"file_name", name}}})},
      {"expiration", ""},
      {"updated_at", "2024-05-01T08:00:00.000Z"},
      {"vip", "non-vip"}});
  return outcome == Outcome::Malformed ? Cut(std::move(answer)) : answer;
}

// 123: the share's information, HasPwd for one with a code.
Answer Pan123(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if (path != "api/share/info" || request.method != "GET") return NotFound();
  const std::string id = ParamOr(request, "shareKey");
  if (id.empty()) return NotFound();
  key = "123pan:" + id;
  // Code shares come out HasCode, which only sets HasPwd to true in the answer.
  const Outcome outcome = OutcomeOf(key, std::nullopt, limits);
  switch (outcome) {
    case Outcome::Dead:
      return JsonAnswer(Json{{"code", 5103}, {"message", "分享页面不存在"}, {"data", nullptr}});
    case Outcome::Limited:
    case Outcome::Challenge:
      // Limits here answer with an HTML 403 page instead of JSON.
      return HtmlAnswer(
          "<html><head><title>403 Forbidden</title></head><body>访问过于频繁</body></html>", 403);
    default: break;
  }
  Answer answer = JsonAnswer(Json{{"code", 0},
                                  {"message", "ok"},
                                  {"data", Json{{"ShareKey", id},
                                                {"ShareName", FileNameOf(key)},
                                                {"HasPwd", outcome == Outcome::HasCode},
                                                {"Expired", false},
                                                {"ExpiredType", 0},
                                                {"UserNickName", "demo"}}}});
  return outcome == Outcome::Malformed ? Cut(std::move(answer)) : answer;
}

// 天翼: the share by its code, "ID（访问码：CODE）" when a code is given.
Answer Tianyi(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if (path != "api/open/share/getShareInfoByCodeV2.action" || request.method != "GET")
    return NotFound();
  // Requests without "sign-type: 1" get a 400 before the share is looked at, so they are neither
  // keyed nor delayed.
  if (request.get_header_value("sign-type") != "1") {
    return JsonAnswer(Json{{"res_code", "InvalidSignature"}, {"res_message", "签名类型错误"}}, 400);
  }
  std::string id = ParamOr(request, "shareCode");
  std::string code;
  constexpr std::string_view kOpen = "（访问码：";
  constexpr std::string_view kClose = "）";
  // Without the marker the code stays empty, so code shares come out NeedsCode, which has no case
  // below and gets the normal answer. A missing closing marker still leaves the text after the
  // opening one as the code.
  if (const std::size_t open = id.find(kOpen); open != std::string::npos) {
    code = id.substr(open + kOpen.size());
    if (code.ends_with(kClose)) code.resize(code.size() - kClose.size());
    id.resize(open);
  }
  if (id.empty()) return NotFound();
  key = "tianyi:" + id;
  const Outcome outcome = OutcomeOf(key, code, limits);
  switch (outcome) {
    case Outcome::WrongCode:
      return JsonAnswer(Json{{"res_code", "ErrorAccessCode"}, {"res_message", "访问码错误"}});
    case Outcome::Dead:
      return JsonAnswer(Json{{"res_code", "ShareInfoNotFound"}, {"res_message", "分享信息不存在"}});
    case Outcome::Limited:
    case Outcome::Challenge:
      return TooMany(Json{{"res_code", "ShareDumpLimit"}, {"res_message", "请求过于频繁"}});
    default: break;
  }
  const DemoShareKind kind = DemoKindOf(key);
  // needAccessCode follows the kind, not the outcome: a code share stays 1 even when the right
  // code was given.
  const bool needsCode = kind == DemoShareKind::NeedsCode || kind == DemoShareKind::WrongCode;
  Answer answer = JsonAnswer(Json{{"res_code", 0},
                                  {"res_message", "成功"},
                                  {"accessCode", ""},
                                  {"expireTime", 0},
                                  {"expireType", 1},
                                  {"fileId", std::to_string(NumberOf(key))},
                                  {"fileName", FileNameOf(key)},
                                  {"fileSize", SizeOf(key)},
                                  {"isFolder", false},
                                  {"needAccessCode", needsCode ? 1 : 0},
                                  {"shareDate", 1714521600000},
                                  {"shareId", NumberOf(key)},
                                  {"shareMode", 1},
                                  {"shareType", 1}});
  return outcome == Outcome::Malformed ? Cut(std::move(answer)) : answer;
}

// The id a page path ends in after one of `prefixes`, or empty.
std::string PageId(std::string_view path, std::initializer_list<std::string_view> prefixes) {
  // Prefixes are tried in order, so with {"tp/", "s/", ""} the path "s/Ab-1" yields "Ab-1". The
  // empty prefix takes a bare id. An id with a "/" or other characters fails its prefix and the
  // next one is tried.
  for (const std::string_view prefix : prefixes) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view id = path.substr(prefix.size());
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
             c == '-' || c == '_';
    });
    if (!id.empty() && plain) return std::string(id);
  }
  return {};
}

std::string Page(std::string_view title, std::string_view body) {
  // Title and body are inserted as given, with no HTML escaping.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
         "</title></head><body>" + std::string(body) + "</body></html>";
}

// 蓝奏: the share's page; a code is typed into it, never carried by the link.
Answer Lanzou(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if (request.method != "GET") return NotFound();
  const std::string id = PageId(path, {"tp/", "s/", ""});
  if (id.empty()) return NotFound();
  key = "lanzou:" + id;
  const std::string name = FileNameOf(key);
  // No code is passed, so code shares become HasCode and get the password form, and Malformed ones
  // get an empty 200 page.
  switch (OutcomeOf(key, std::nullopt, limits)) {
    case Outcome::HasCode:
      return HtmlAnswer(
          Page("文件 - 蓝奏云",
               "<div class=\"passwddiv\"><div class=\"passwddiv-input\">"
               "<input type=\"text\" name=\"pwd\" id=\"pwd\" placeholder=\"输入密码\">"
               "<div class=\"passwddiv-btn\" id=\"sub\">确定</div></div></div>"));
    case Outcome::Dead:
      return HtmlAnswer(Page("文件 - 蓝奏云",
                             "<div class=\"off\"><div class=\"off0\"><div class=\"off1\"></div>"
                             "</div><div class=\"off2\">来晚啦...文件取消分享了</div></div>"));
    case Outcome::Challenge:
      return HtmlAnswer("<html><script>var arg1='" + Hex(HashOf(key, 8), 16) +
                        Hex(HashOf(key, 9), 16) +
                        "';function setCookie(name,value){document.cookie=name+'='+value;}"
                        "</script></html>");
    case Outcome::Limited:
      return HtmlAnswer(Page("429 Too Many Requests", "<h1>429 Too Many Requests</h1>"), 429);
    case Outcome::Malformed: return HtmlAnswer("");
    default:
      return HtmlAnswer(
          Page(name + " - 蓝奏云", "<div class=\"d\"><div class=\"n_box_3fn\">" + name +
                                       "</div><div class=\"n_filesize\">大小：" +
                                       std::to_string(SizeOf(key) / 1048576) +
                                       " M</div><iframe class=\"ifr2\" src=\"/fn?" +
                                       Hex(HashOf(key, 10), 16) + "\"></iframe></div>"));
  }
}

// UC: the share's page, the code in "?password=".
Answer Uc(const httplib::Request& request, std::string_view path, std::string& key, bool limits) {
  if (request.method != "GET") return NotFound();
  const std::string id = PageId(path, {"s/"});
  if (id.empty()) return NotFound();
  key = "uc:" + id;
  const std::string name = FileNameOf(key);
  // A missing "password" is an empty code, so code shares show the prompt; a wrong one shows the
  // retry message.
  switch (OutcomeOf(key, ParamOr(request, "password"), limits)) {
    case Outcome::NeedsCode:
      return HtmlAnswer(Page("UC网盘", "<div class=\"pwd-box\">请输入提取码</div>"));
    case Outcome::WrongCode:
      return HtmlAnswer(Page("UC网盘", "<div class=\"pwd-box\">提取码错误，请重新输入</div>"));
    case Outcome::Dead: return HtmlAnswer(Page("UC网盘", "<div class=\"empty\">分享已失效</div>"));
    case Outcome::Limited:
    case Outcome::Challenge:
      return HtmlAnswer(Page("429 Too Many Requests", "<h1>429 Too Many Requests</h1>"), 429);
    case Outcome::Malformed: return HtmlAnswer("");
    default:
      return HtmlAnswer(Page("UC网盘 - " + name,
                             "<div class=\"share-info\">demo 的分享</div>"
                             "<ul class=\"file-list\"><li>" +
                                 name + "</li></ul><div>共 1 个文件</div>"));
  }
}

// 115: the share's first files, the code in "receive_code".
Answer Pan115(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if (path != "share/snap" || request.method != "GET") return NotFound();
  const std::string id = ParamOr(request, "share_code");
  if (id.empty()) return NotFound();
  key = "115:" + id;
  // Builds a Json, not an Answer, so the limit case can pass it to TooMany for a 429 while the
  // code errors stay 200 with state false.
  const auto error = [](int value, std::string_view message) {
    return Json{{"state", false}, {"error", message}, {"errno", value}, {"data", Json::array()}};
  };
  const Outcome outcome = OutcomeOf(key, ParamOr(request, "receive_code"), limits);
  switch (outcome) {
    case Outcome::NeedsCode: return JsonAnswer(error(4100012, "请输入访问码"));
    case Outcome::WrongCode: return JsonAnswer(error(4100008, "访问码错误"));
    case Outcome::Dead: return JsonAnswer(error(4100010, "分享已取消"));
    case Outcome::Limited:
    case Outcome::Challenge: return TooMany(error(990001, "操作太频繁，请稍后再试"));
    default: break;
  }
  const std::string name = FileNameOf(key);
  Answer answer = JsonAnswer(Json{
      {"state", true},
      {"error", ""},
      {"errno", 0},
      {"data",
       Json{{"userinfo", Json{{"user_id", std::to_string(NumberOf(key))}, {"user_name", "demo"}}},
            {"shareinfo", Json{{"snap_id", Hex(HashOf(key, 7), 16)},
                               {"file_size", std::to_string(SizeOf(key))},
                               {"share_title", name},
                               {"share_state", "1"},
                               {"forbid_reason", ""},
                               {"create_time", "1714521600"}}},
            {"count", 1},
            {"list", Json::array({Json{{"fid", std::to_string(NumberOf(key))},
                                       {"n", name},
                                       {"s", SizeOf(key)},
                                       {"t", "1714521600"}}})},
            {"share_state", "1"}}}});
  return outcome == Outcome::Malformed ? Cut(std::move(answer)) : answer;
}

// 城通: a file share ("getfile.php?path=f&f=ID") or a folder share
// ("getdir.php?path=d&d=ID"; also "getfile.php?path=d&f=ID"), the code in
// "passcode".
Answer Ctfile(const httplib::Request& request, std::string_view path, std::string& key,
              bool limits) {
  if ((path != "getfile.php" && path != "getdir.php") || request.method != "GET") return NotFound();
  const std::string kind = ParamOr(request, "path");
  // getdir.php reads the id from "d" and getfile.php from "f". "path" must be "f" or "d", and must
  // be "d" for getdir.php.
  const std::string id = ParamOr(request, path == "getdir.php" ? "d" : "f");
  if (id.empty() || (kind != "f" && kind != "d") || (path == "getdir.php" && kind != "d"))
    return NotFound();
  // The kind is part of the key, so a file share and a folder share with the same id are distinct
  // shares.
  key = "ctfile:" + kind + "/" + id;
  const auto error = [](int value, std::string_view message) {
    return JsonAnswer(Json{{"code", value}, {"message", message}});
  };
  const Outcome outcome = OutcomeOf(key, ParamOr(request, "passcode"), limits);
  switch (outcome) {
    case Outcome::NeedsCode: return error(401, "请输入提取码");
    case Outcome::WrongCode: return error(401, "提取码错误");
    case Outcome::Dead: return error(404, "文件不存在或已被删除");
    case Outcome::Limited:
    case Outcome::Challenge: {
      Answer answer = error(429, "请求过于频繁");
      // error() answers with status 200, so the limit case overrides it to make the HTTP status
      // 429 as well.
      answer.status = 429;
      return answer;
    }
    default: break;
  }
  Answer answer = JsonAnswer(Json{{"code", 200},
                                  {"file", Json{{"file_name", FileNameOf(key)},
                                                {"file_size", std::to_string(SizeOf(key)) + " B"},
                                                {"file_time", "2024-05-01"},
                                                {"file_id", NumberOf(key)},
                                                {"userid", NumberOf(key) % 100000}}}});
  return outcome == Outcome::Malformed ? Cut(std::move(answer)) : answer;
}

// The answer to `request` at `path` (after "/<keyname>/") of `netdisk`, with
// the share it asked about.
Answer AnswerOf(Netdisk netdisk, const httplib::Request& request, std::string_view path,
                bool limits) {
  // Each handler fills `key` only after it has found an id. A 404 from a missing id leaves it
  // empty, so Serve neither delays it nor has a kind to look up.
  Answer answer;
  std::string key;
  switch (netdisk) {
    case Netdisk::Baidu: answer = Baidu(request, path, key, limits); break;
    case Netdisk::Quark: answer = Quark(request, path, key, limits); break;
    case Netdisk::Aliyun: answer = Aliyun(request, path, key, limits); break;
    case Netdisk::Pan123: answer = Pan123(request, path, key, limits); break;
    case Netdisk::Tianyi: answer = Tianyi(request, path, key, limits); break;
    case Netdisk::Lanzou: answer = Lanzou(request, path, key, limits); break;
    case Netdisk::Uc: answer = Uc(request, path, key, limits); break;
    case Netdisk::Pan115: answer = Pan115(request, path, key, limits); break;
    case Netdisk::Ctfile: answer = Ctfile(request, path, key, limits); break;
    default: return NotFound();  // 迅雷, 移动, 蓝奏优享: no check asks them
  }
  answer.key = std::move(key);
  return answer;
}

}  // namespace

DemoShareKind DemoKindOf(std::string_view key) {
  // The wheel has 16 entries: Valid 5, NeedsCode, WrongCode, Dead and Slow 2 each, and Limited,
  // Challenge and Malformed 1 each. A key's kind is therefore fixed for every run and platform.
  return kKindWheel[HashOf(key, 0) % std::size(kKindWheel)];
}

std::string DemoCodeOf(std::string_view key) {
  // WrongCode shares accept a code other than the one CodeOfShare gives, so a client using the
  // pages' code is refused.
  std::string code = CodeOfShare(key);
  if (DemoKindOf(key) == DemoShareKind::WrongCode) {
    // Each character one further along: never the pages' code.
    for (char& c : code) c = kAlnum[(kAlnum.find(c) + 1) % kAlnum.size()];
  }
  return code;
}

std::string DemoShareAddress(Netdisk netdisk, DemoShareKind kind, int n) {
  std::string_view host;
  // The netdisk's first domain in TodayDomains() order is used; a netdisk with none gives an empty
  // address.
  for (const std::string_view domain : share::TodayDomains()) {
    if (share::NetdiskOfHost(domain) == netdisk) {
      host = domain;
      break;
    }
  }
  if (host.empty() || n < 0) return {};
  std::set<std::string> seen;
  int found = 0;
  // The engine's blocks on the netdisk's own domain, as many as a long search
  // gives: every kind comes well within them.
  for (int serial = 1; serial <= 4000; ++serial) {
    const ShareResult result = ShareResultAt(host, "", serial);
    // Results without a share, and keys already met at an earlier serial, are skipped so each
    // share is counted once.
    if (!result.share || !seen.insert(result.share->key).second) continue;
    // `n` counts from zero among matching shares: with n = 2 the first two matches are passed over
    // and the third is returned.
    if (DemoKindOf(result.share->key) != kind || found++ < n) continue;
    const std::optional<share::ShareLink> link = share::RecognizeAddress(result.address);
    // An address RecognizeAddress does not accept gives an empty string instead of searching on;
    // so does running past serial 4000.
    return link ? link->address : std::string();
  }
  return {};
}

// Shared by the server's worker threads and the owner's calls. `stopped` and `requests` are read
// and written only under `mutex`.
struct DemoNetdisk::State {
  DemoNetdiskOptions options;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenEnded = false;
  int port = -1;
  // Filled in by the socket-options callback set in the constructor with each socket the server
  // configures, and handed to ServeInThread.
  int listener = -1;
  mutable Mutex mutex;
  Condition stopping;  // wakes the slow answers at Stop()
  bool stopped GUARDED_BY(mutex) = false;
  std::vector<SeenRequest> requests GUARDED_BY(mutex);

  // Waits `ms`, or less when the netdisk stops meanwhile.
  void Delay(int ms) {
    // Returns at once when already stopped, since the predicate is checked before waiting;
    // otherwise it wakes at the timeout or at Stop's NotifyAll.
    if (ms <= 0) return;
    MutexLock lock(mutex);
    stopping.WaitFor(mutex, std::chrono::milliseconds(ms),
                     [this]() REQUIRES(mutex) { return stopped; });
  }

  void Serve(const httplib::Request& request, httplib::Response& response);
};

void DemoNetdisk::State::Serve(const httplib::Request& request, httplib::Response& response) {
  // Every request is recorded before it is answered, including 404s and those that will be
  // delayed, so Requests() lists them in arrival order.
  SeenRequest seen{request.method, request.target, {}, request.body};
  for (const auto& [name, value] : request.headers) {
    // The library's own notes of the connection's ends are no headers.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT")
      continue;
    std::string lower = name;
    // Lowercases ASCII letters only, so tests can look headers up by lowercase name whatever case
    // the client sent.
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    seen.headers.emplace(std::move(lower), value);
  }
  {
    MutexLock lock(mutex);
    requests.push_back(std::move(seen));
  }
  // "/<keyname>/<path>"
  const std::string_view path = request.path;
  // The search for the second "/" starts after the leading one. "/k/share/list" gives keyname "k"
  // and path "share/list"; a path without a second "/" is 404.
  const std::size_t slash = path.find('/', 1);
  std::optional<Netdisk> netdisk;
  if (slash != std::string_view::npos) {
    for (int i = 0; i < share::kNetdiskCount; ++i) {
      if (share::KeyName(static_cast<Netdisk>(i)) == path.substr(1, slash - 1))
        netdisk = static_cast<Netdisk>(i);
    }
  }
  const Answer answer =
      netdisk ? AnswerOf(*netdisk, request, path.substr(slash + 1), options.limits) : NotFound();
  // The Slow delay runs after the answer is built and before the response is filled, holding this
  // worker thread for up to slowMs.
  if (!answer.key.empty() && DemoKindOf(answer.key) == DemoShareKind::Slow) Delay(options.slowMs);
  response.status = answer.status;
  if (!answer.location.empty()) response.set_header("Location", answer.location);
  response.set_content(answer.body, answer.contentType.c_str());
}

DemoNetdisk::DemoNetdisk(DemoNetdiskOptions options) : m_state(std::make_unique<State>()) {
  State* const state = m_state.get();
  state->options = options;
  httplib::Server& server = state->server;
  // Slow answers hold their threads: the checks in flight and a test's own
  // requests must not wait for one.
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  server.set_tcp_nodelay(true);
  // The lambdas capture the raw State pointer; m_state owns it, and the destructor stops the
  // server and joins its thread before it is freed.
  server.set_socket_options([state](int socket) {
    httplib::default_socket_options(socket);
    state->listener = socket;
  });
  const auto serve = [state](const httplib::Request& request, httplib::Response& response) {
    state->Serve(request, response);
  };
  // Every method and path goes to Serve, which itself decides what is 404.
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Patch(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);
}

DemoNetdisk::~DemoNetdisk() {
  // Stopping here ends the serving thread before the State it uses is destroyed.
  Stop();
}

bool DemoNetdisk::Start() {
  State& s = *m_state;
  // A second Start while the thread runs returns true without starting again.
  if (s.thread.joinable()) return true;
  {
    MutexLock lock(s.mutex);
    // Cleared so that after a Stop and a new Start, Delay waits again instead of returning at
    // once.
    s.stopped = false;
  }
  s.port = ServeInThread(s.server, s.options.port, s.listener, s.thread, s.listenEnded);
  // A negative port from ServeInThread means it could not listen; Base() then carries that number.
  return s.port >= 0;
}

void DemoNetdisk::Stop() {
  {
    MutexLock lock(m_state->mutex);
    // Set and notified before server.stop(), so answers waiting in Delay return promptly and the
    // join below does not wait out slowMs.
    m_state->stopped = true;
  }
  m_state->stopping.NotifyAll();
  m_state->server.stop();
  if (m_state->thread.joinable()) m_state->thread.join();
}

std::string DemoNetdisk::Base() const {
  // Before a successful Start the port is -1, which ends up in this string.
  return "http://127.0.0.1:" + std::to_string(m_state->port);
}

std::vector<SeenRequest> DemoNetdisk::Requests() const {
  MutexLock lock(m_state->mutex);
  // A copy taken under the lock, so it stays consistent while requests keep arriving.
  return m_state->requests;
}

void DemoNetdisk::ClearRequests() {
  MutexLock lock(m_state->mutex);
  m_state->requests.clear();
}

}  // namespace fernwick::tools
