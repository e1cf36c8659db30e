// The demo netdisk over real HTTP on 127.0.0.1: each netdisk's answer to a
// check's request per kind of share, the two-step checks (百度's verify and
// list, 夸克's token and detail), what it records, and that the demo engine's
// shares lead to every kind with codes that fit.
#include "tools/demo_netdisk.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "share/share_link.h"
#include "tests/support/watchdog.h"
#include "tools/share_results.h"

namespace fernwick::tools {
namespace {

using share::Netdisk;
using Json = nlohmann::json;
using K = DemoShareKind;

// Delay the fixture's netdisk is started with. The table test expects every Slow answer to take at
// least this long, so raising it slows the whole table run.
constexpr int kSlowMs = 300;

// The share layer's link to a share of `kind` the engine serves.
share::ShareLink ShareOfKind(Netdisk netdisk, K kind, int n = 0) {
  // The link comes from the share layer's own recognizer rather than being built by hand, so the
  // ids the requests below use are the ones a real check would have.
  const std::optional<share::ShareLink> link =
      share::RecognizeAddress(DemoShareAddress(netdisk, kind, n));
  EXPECT_TRUE(link.has_value()) << share::KeyName(netdisk) << " " << static_cast<int>(kind);
  // An address that is not recognized fails the expectation and yields a default link, so a table
  // loop goes on to its other cases instead of stopping.
  return link.value_or(share::ShareLink{});
}

// Percent-encodes with httplib's query-parameter encoder. Tianyi's share code carries full-width
// characters and Quark's stoken may carry "+" or "/", and these must not reach the server raw.
std::string Encoded(std::string_view text) {
  return httplib::detail::encode_query_param(std::string(text));
}

// The parts of an answer the tests compare. A request that gets no answer leaves status 0 and both
// strings empty.
struct Exchange {
  int status = 0;
  std::string location;
  std::string body;
};

// Each call opens its own client. Only the method "POST" sends the body with its content type;
// anything else is a GET, and the body and content type are then ignored.
Exchange Send(const std::string& base, const std::string& method, const std::string& target,
              const httplib::Headers& headers = {}, const std::string& body = {},
              const std::string& contentType = "application/json") {
  // The client is not told to follow redirects, so Baidu's 302 challenge comes back as it is, with
  // its Location.
  httplib::Client client(base);
  httplib::Result result = method == "POST"
                               ? client.Post(target.c_str(), headers, body, contentType.c_str())
                               : client.Get(target.c_str(), headers);
  // With no result there is no answer to read; the empty Exchange then fails any status check.
  if (!result) return {};
  return {result->status, result->get_header_value("Location"), result->body};
}

// The first request a check of `link` with `code` (empty: none) makes, as the
// netdisk's own pages make it.
Exchange FirstRequest(const std::string& base, const share::ShareLink& link,
                      const std::string& code) {
  const std::string id = link.id;
  switch (link.netdisk) {
    case Netdisk::Baidu:
      // Without a code the page lists the share directly; with one it first posts to verify. In
      // both cases the short url is the id without its first character, so an id "1abc" is sent as
      // "abc".
      if (code.empty()) {
        return Send(
            base, "GET",
            "/baidu/share/list?web=1&page=1&num=20&order=time&desc=1&showempty=0&shorturl=" +
                id.substr(1) + "&root=1&clienttype=0");
      }
      // The code goes both in the query and in the form body, and the Referer carries the full id.
      return Send(base, "POST", "/baidu/share/verify?surl=" + id.substr(1) + "&pwd=" + code,
                  {{"Referer", "https://pan.baidu.com/s/" + id}},
                  "pwd=" + code + "&vcode=&vcode_str=", "application/x-www-form-urlencoded");
    case Netdisk::Quark:
      // The token request always carries passcode, which is empty when no code is given.
      return Send(
          base, "POST", "/quark/1/clouddrive/share/sharepage/token", {},
          Json{{"pwd_id", id}, {"passcode", code}, {"support_visit_limit_private_share", true}}
              .dump());
    case Netdisk::Aliyun:
      // The share id goes in the query and in the JSON body. No code is sent, which is why the
      // table gives Aliyun only Code::None rows.
      return Send(base, "POST",
                  "/aliyun/adrive/v3/share_link/get_share_by_anonymous?share_id=" + id, {},
                  Json{{"share_id", id}}.dump());
    // No code is sent here either, so 123pan's wrong-code row looks the same as its needs-code
    // row.
    case Netdisk::Pan123: return Send(base, "GET", "/123pan/api/share/info?shareKey=" + id);
    case Netdisk::Tianyi:
      // The code rides inside shareCode, after the id in full-width brackets, and the whole value
      // is percent-encoded. The sign-type header is needed, as TianyiWantsSignType shows.
      return Send(base, "GET",
                  "/tianyi/api/open/share/getShareInfoByCodeV2.action?noCache=0.5&shareCode=" +
                      Encoded(code.empty() ? id : id + "（访问码：" + code + "）"),
                  {{"sign-type", "1"}, {"Accept", "application/json;charset=UTF-8"}});
    // The bare id goes in the path and no code is sent, as with 123pan.
    case Netdisk::Lanzou: return Send(base, "GET", "/lanzou/" + id);
    case Netdisk::Uc:
      // The password parameter is added only when there is a code.
      return Send(base, "GET", "/uc/s/" + id + (code.empty() ? "" : "?password=" + code));
    case Netdisk::Pan115:
      // receive_code is always present and is empty when there is no code.
      return Send(
          base, "GET",
          "/115/share/snap?share_code=" + id + "&offset=0&limit=20&receive_code=" + code + "&cid=");
    case Netdisk::Ctfile:
      // The id is split: its first character becomes path and everything from its third character
      // becomes f. For example, "a-123" gives path=a and f=123; the second character is not sent.
      return Send(base, "GET",
                  "/ctfile/getfile.php?path=" + id.substr(0, 1) + "&f=" + id.substr(2) +
                      "&passcode=" + code + "&token=0&r=0.5&ref=");
    // Netdisks with no case here get the empty Exchange, which fails a status check.
    default: return {};
  }
}

// For WrongCode shares the pages' code is the wrong one and DemoCodeOf gives the right one, as the
// paired table rows show (Baidu: errno -9 against randsk).
enum class Code { None, Pages, Demo };  // none, the engine's pages' code, DemoCodeOf

// One row of the table: a share kind on a netdisk, the code its first request sends, and what the
// answer must show.
struct Case {
  Netdisk netdisk;
  K kind;
  Code code;
  // The HTTP status the first request must get.
  int status;
  std::string_view holds;  // in the body or the Location; empty: a body that is no JSON
};

// clang-format off
const Case kCases[] = {
    {Netdisk::Baidu, K::Valid, Code::None, 200, "\"server_filename\""},
    {Netdisk::Baidu, K::Valid, Code::Pages, 200, "\"randsk\""},
    {Netdisk::Baidu, K::NeedsCode, Code::None, 200, "\"errno\":-12"},
    {Netdisk::Baidu, K::NeedsCode, Code::Pages, 200, "\"randsk\""},
    {Netdisk::Baidu, K::WrongCode, Code::Pages, 200, "\"errno\":-9"},
    {Netdisk::Baidu, K::WrongCode, Code::Demo, 200, "\"randsk\""},
    {Netdisk::Baidu, K::Dead, Code::None, 200, "\"errno\":105"},
    {Netdisk::Baidu, K::Dead, Code::Pages, 200, "\"errno\":105"},
    {Netdisk::Baidu, K::Limited, Code::None, 200, "\"errno\":-62"},
    {Netdisk::Baidu, K::Challenge, Code::None, 302, "https://wappass.baidu.com/"},
    {Netdisk::Baidu, K::Malformed, Code::None, 200, ""},
    {Netdisk::Baidu, K::Slow, Code::None, 200, "\"server_filename\""},

    {Netdisk::Quark, K::Valid, Code::None, 200, "\"stoken\""},
    {Netdisk::Quark, K::NeedsCode, Code::None, 200, "\"code\":41008"},
    {Netdisk::Quark, K::NeedsCode, Code::Pages, 200, "\"stoken\""},
    {Netdisk::Quark, K::WrongCode, Code::Pages, 200, "提取码错误"},
    {Netdisk::Quark, K::WrongCode, Code::Demo, 200, "\"stoken\""},
    {Netdisk::Quark, K::Dead, Code::None, 200, "\"code\":41004"},
    {Netdisk::Quark, K::Limited, Code::None, 429, "请求过于频繁"},
    {Netdisk::Quark, K::Challenge, Code::None, 429, "请求过于频繁"},
    {Netdisk::Quark, K::Malformed, Code::None, 200, ""},
    {Netdisk::Quark, K::Slow, Code::None, 200, "\"stoken\""},

    {Netdisk::Aliyun, K::Valid, Code::None, 200, "\"share_name\""},
    {Netdisk::Aliyun, K::NeedsCode, Code::None, 200, "\"share_name\""},
    {Netdisk::Aliyun, K::Dead, Code::None, 404, "\"NotFound.ShareLink\""},
    {Netdisk::Aliyun, K::Limited, Code::None, 429, "TooManyRequests"},
    {Netdisk::Aliyun, K::Challenge, Code::None, 429, "TooManyRequests"},
    {Netdisk::Aliyun, K::Malformed, Code::None, 200, ""},
    {Netdisk::Aliyun, K::Slow, Code::None, 200, "\"share_name\""},

    {Netdisk::Pan123, K::Valid, Code::None, 200, "\"HasPwd\":false"},
    {Netdisk::Pan123, K::NeedsCode, Code::None, 200, "\"HasPwd\":true"},
    {Netdisk::Pan123, K::WrongCode, Code::None, 200, "\"HasPwd\":true"},
    {Netdisk::Pan123, K::Dead, Code::None, 200, "分享页面不存在"},
    {Netdisk::Pan123, K::Limited, Code::None, 403, "403"},
    {Netdisk::Pan123, K::Malformed, Code::None, 200, ""},
    {Netdisk::Pan123, K::Slow, Code::None, 200, "\"code\":0"},

    {Netdisk::Tianyi, K::Valid, Code::None, 200, "\"needAccessCode\":0"},
    {Netdisk::Tianyi, K::NeedsCode, Code::None, 200, "\"needAccessCode\":1"},
    {Netdisk::Tianyi, K::NeedsCode, Code::Pages, 200, "\"shareId\""},
    {Netdisk::Tianyi, K::WrongCode, Code::Pages, 200, "\"ErrorAccessCode\""},
    {Netdisk::Tianyi, K::WrongCode, Code::Demo, 200, "\"shareId\""},
    {Netdisk::Tianyi, K::Dead, Code::None, 200, "\"ShareInfoNotFound\""},
    {Netdisk::Tianyi, K::Limited, Code::None, 429, "请求过于频繁"},
    {Netdisk::Tianyi, K::Malformed, Code::None, 200, ""},
    {Netdisk::Tianyi, K::Slow, Code::None, 200, "\"shareId\""},

    {Netdisk::Lanzou, K::Valid, Code::None, 200, "n_filesize"},
    {Netdisk::Lanzou, K::NeedsCode, Code::None, 200, "输入密码"},
    {Netdisk::Lanzou, K::WrongCode, Code::None, 200, "输入密码"},
    {Netdisk::Lanzou, K::Dead, Code::None, 200, "来晚啦...文件取消分享了"},
    {Netdisk::Lanzou, K::Limited, Code::None, 429, "429"},
    {Netdisk::Lanzou, K::Challenge, Code::None, 200, "var arg1='"},
    {Netdisk::Lanzou, K::Malformed, Code::None, 200, ""},
    {Netdisk::Lanzou, K::Slow, Code::None, 200, "n_filesize"},

    {Netdisk::Uc, K::Valid, Code::None, 200, "file-list"},
    {Netdisk::Uc, K::NeedsCode, Code::None, 200, "请输入提取码"},
    {Netdisk::Uc, K::NeedsCode, Code::Pages, 200, "file-list"},
    {Netdisk::Uc, K::WrongCode, Code::Pages, 200, "提取码错误"},
    {Netdisk::Uc, K::WrongCode, Code::Demo, 200, "file-list"},
    {Netdisk::Uc, K::Dead, Code::None, 200, "分享已失效"},
    {Netdisk::Uc, K::Limited, Code::None, 429, "429"},
    {Netdisk::Uc, K::Malformed, Code::None, 200, ""},
    {Netdisk::Uc, K::Slow, Code::None, 200, "file-list"},

    {Netdisk::Pan115, K::Valid, Code::Pages, 200, "\"state\":true"},
    {Netdisk::Pan115, K::NeedsCode, Code::None, 200, "请输入访问码"},
    {Netdisk::Pan115, K::NeedsCode, Code::Pages, 200, "\"state\":true"},
    {Netdisk::Pan115, K::WrongCode, Code::Pages, 200, "访问码错误"},
    {Netdisk::Pan115, K::WrongCode, Code::Demo, 200, "\"state\":true"},
    {Netdisk::Pan115, K::Dead, Code::Pages, 200, "分享已取消"},
    {Netdisk::Pan115, K::Limited, Code::Pages, 429, "\"state\":false"},
    {Netdisk::Pan115, K::Malformed, Code::Pages, 200, ""},
    {Netdisk::Pan115, K::Slow, Code::Pages, 200, "\"state\":true"},

    {Netdisk::Ctfile, K::Valid, Code::None, 200, "\"code\":200"},
    {Netdisk::Ctfile, K::NeedsCode, Code::None, 200, "\"code\":401"},
    {Netdisk::Ctfile, K::NeedsCode, Code::Pages, 200, "\"code\":200"},
    {Netdisk::Ctfile, K::WrongCode, Code::Pages, 200, "提取码错误"},
    {Netdisk::Ctfile, K::WrongCode, Code::Demo, 200, "\"code\":200"},
    {Netdisk::Ctfile, K::Dead, Code::None, 200, "\"code\":404"},
    {Netdisk::Ctfile, K::Limited, Code::None, 429, "\"code\":429"},
    {Netdisk::Ctfile, K::Malformed, Code::None, 200, ""},
    {Netdisk::Ctfile, K::Slow, Code::None, 200, "\"code\":200"},
};
// clang-format on

class DemoNetdiskTest : public ::testing::Test {
 protected:
  // Each test gets a fresh netdisk, so its request record starts empty; a failed start ends the
  // test here.
  void SetUp() override { ASSERT_TRUE(m_netdisk.Start()); }
  std::string Base() const { return m_netdisk.Base(); }
  DemoNetdisk m_netdisk{DemoNetdiskOptions{.slowMs = kSlowMs}};
  fernwick::testing::Watchdog m_watchdog{"demo netdisk test"};
};

TEST_F(DemoNetdiskTest, EachNetdiskAnswersEachKindOfShare) {
  for (const Case& c : kCases) {
    const share::ShareLink link = ShareOfKind(c.netdisk, c.kind);
    // Picks the row's code: none, the code the pages give for the key, or the code DemoCodeOf
    // gives.
    const std::string code = c.code == Code::None    ? ""
                             : c.code == Code::Pages ? CodeOfShare(link.key)
                                                     : DemoCodeOf(link.key);
    // Traces the key and code so that a failing row can be told apart inside the loop.
    SCOPED_TRACE(link.key + " code " + code);
    // Timing starts before the request, so the Slow check measures the whole exchange.
    const auto start = std::chrono::steady_clock::now();
    const Exchange answer = FirstRequest(Base(), link, code);
    EXPECT_EQ(answer.status, c.status);
    if (c.holds.empty()) {
      // An empty holds means the body must not parse as JSON, which is what the Malformed kind
      // answers.
      EXPECT_FALSE(Json::accept(answer.body)) << answer.body;
    } else {
      // Location and body are searched together, so Baidu's challenge, whose address comes in the
      // Location of a 302, matches like body text.
      EXPECT_NE((answer.location + answer.body).find(c.holds), std::string::npos) << answer.body;
    }
    if (c.kind == K::Slow) {
      // This is only a lower bound; no upper limit on the answer time is checked.
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kSlowMs));
    }
  }
}

// Baidu's two steps: verify with the right code gives a randsk, and list then answers when that
// randsk comes back as the BDCLND cookie.
TEST_F(DemoNetdiskTest, BaiduListsACodeSharesFilesForTheRandskOfItsVerify) {
  const share::ShareLink link = ShareOfKind(Netdisk::Baidu, K::NeedsCode);
  // Json::parse throws on a body that is not JSON, which also fails the test.
  const Json verified = Json::parse(FirstRequest(Base(), link, CodeOfShare(link.key)).body);
  // A missing randsk falls back to empty, and the assertion below then stops the test.
  const std::string randsk = verified.value("randsk", "");
  ASSERT_FALSE(randsk.empty());
  const std::string list =
      "/baidu/share/list?web=1&page=1&num=20&order=time&desc=1&showempty=0"
      "&shorturl=" +
      link.id.substr(1) + "&root=1&clienttype=0";
  const auto listWith = [&](const std::string& cookie) {
    return Json::parse(Send(Base(), "GET", list, {{"Cookie", cookie}}).body);
  };
  // BAIDUID sits beside BDCLND, so the cookie is found among others; the share lists one file.
  const Json listed = listWith("BAIDUID=x; BDCLND=" + randsk);
  EXPECT_EQ(listed["errno"], 0);
  EXPECT_EQ(listed["list"].size(), 1u);
  // A randsk with one extra character is refused with errno -9, the same errno a wrong code gets
  // in the table.
  EXPECT_EQ(listWith("BDCLND=" + randsk + "x")["errno"], -9);
  // The full id is no short one: another share.
  EXPECT_NE(
      Send(Base(), "GET", "/baidu/share/list?shorturl=" + link.id, {{"Cookie", "BDCLND=" + randsk}})
          .body,
      Send(Base(), "GET", list, {{"Cookie", "BDCLND=" + randsk}}).body);
}

// Quark's two steps: the token answer's stoken, percent-encoded into the detail query, lists the
// share's one file.
TEST_F(DemoNetdiskTest, QuarkListsFilesForTheStokenOfItsToken) {
  const share::ShareLink link = ShareOfKind(Netdisk::Quark, K::NeedsCode);
  const Json token = Json::parse(FirstRequest(Base(), link, CodeOfShare(link.key)).body);
  const std::string stoken = token["data"].value("stoken", "");
  // The unencoded check below only means something when the stoken holds a "+" or "/", so the test
  // stops when it has neither.
  ASSERT_NE(stoken.find_first_of("+/"), std::string::npos) << stoken;
  const auto detail = [&](const std::string& written) {
    return Json::parse(Send(Base(), "GET",
                            "/quark/1/clouddrive/share/sharepage/detail?pwd_id=" + link.id +
                                "&stoken=" + written + "&ver=2&pr=ucpro")
                           .body);
  };
  const Json listed = detail(Encoded(stoken));
  EXPECT_EQ(listed["code"], 0);
  EXPECT_EQ(listed["data"]["list"].size(), 1u);
  // Unencoded, its "+" reads as a blank: another stoken.
  EXPECT_NE(detail(stoken)["code"], 0);
}

// Without the sign-type header a valid share gets 400 and no shareId; this query also leaves out
// noCache.
TEST_F(DemoNetdiskTest, TianyiWantsSignType) {
  const share::ShareLink link = ShareOfKind(Netdisk::Tianyi, K::Valid);
  const Exchange answer = Send(
      Base(), "GET", "/tianyi/api/open/share/getShareInfoByCodeV2.action?shareCode=" + link.id);
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(answer.body.find("shareId"), std::string::npos);
}

// Each target below gets 404. The body "not json" is sent only with the POST, since Send drops
// bodies for GETs.
TEST_F(DemoNetdiskTest, AnswersWhatItDoesNotKnowWith404) {
  for (const auto& [method, target] : std::initializer_list<std::pair<std::string, std::string>>{
           {"GET", "/"},
           {"GET", "/nowhere/s/abc"},
           {"GET", "/xunlei/s/VOabcdefgh"},
           {"GET", "/baidu/share/verify?surl=abc"},
           {"GET", "/baidu/share/list?root=1"},
           {"GET", "/baidu/share/other?shorturl=abc"},
           {"POST", "/quark/1/clouddrive/share/sharepage/token"},
           {"GET", "/lanzou/a/b"},
           {"GET", "/uc/s/"},
           {"GET", "/ctfile/getfile.php?path=x&f=123"},
       }) {
    EXPECT_EQ(Send(Base(), method, target, {}, "not json").status, 404) << method << " " << target;
  }
}

// A shareKey that decodes to bytes that are not UTF-8, with a zero among them, still gets a 200
// with a JSON body.
TEST_F(DemoNetdiskTest, IdsOfAnyBytesGetAnAnswer) {
  const Exchange answer = Send(Base(), "GET", "/123pan/api/share/info?shareKey=%FF%00%C3");
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(Json::accept(answer.body)) << answer.body;
}

// Requests are recorded in order with the method, the target as sent (still percent-encoded),
// header names in lower case with every value of a repeated header, and the body.
TEST_F(DemoNetdiskTest, RecordsEveryRequestAsReceived) {
  const std::string target =
      "/tianyi/api/open/share/getShareInfoByCodeV2.action?noCache=1&shareCode=ab%EF%BC%88";
  // The header is sent as Sign-Type and found below under sign-type.
  Send(Base(), "GET", target, {{"Sign-Type", "1"}});
  Send(Base(), "POST", "/nowhere?x=1", {{"X-Demo", "a"}, {"X-Demo", "b"}}, "{\"pwd_id\":1}");
  // Exactly two records are expected because the fixture's netdisk is fresh.
  const std::vector<SeenRequest> seen = m_netdisk.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, target);
  EXPECT_EQ(seen[0].headers.find("sign-type")->second, "1");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].target, "/nowhere?x=1");
  EXPECT_EQ(seen[1].headers.count("x-demo"), 2u);
  // The content type comes from Send's default.
  EXPECT_EQ(seen[1].headers.find("content-type")->second, "application/json");
  EXPECT_EQ(seen[1].body, "{\"pwd_id\":1}");
  // No recorded header name may hold an upper-case ASCII letter.
  for (const SeenRequest& request : seen) {
    for (const auto& [name, value] : request.headers) {
      EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
    }
  }
  // ClearRequests empties the record that Requests reads.
  m_netdisk.ClearRequests();
  EXPECT_TRUE(m_netdisk.Requests().empty());
}

// With limits off, Baidu's and Lanzou's Limited and Challenge shares answer 200 with the valid
// share's marker.
TEST(DemoNetdiskLimits, OffMakesLimitedSharesValid) {
  DemoNetdisk netdisk(DemoNetdiskOptions{.slowMs = 0, .limits = false});
  ASSERT_TRUE(netdisk.Start());
  for (const auto& [disk, valid] : {std::pair{Netdisk::Baidu, "\"server_filename\""},
                                    std::pair{Netdisk::Lanzou, "n_filesize"}}) {
    for (const K kind : {K::Limited, K::Challenge}) {
      const Exchange answer = FirstRequest(netdisk.Base(), ShareOfKind(disk, kind), "");
      EXPECT_EQ(answer.status, 200);
      EXPECT_NE(answer.body.find(valid), std::string::npos) << answer.body;
    }
  }
}

// A request that slowMs holds for ten minutes must end once Stop is called; join returns only when
// the client's Send does.
TEST(DemoNetdiskStop, WakesASlowAnswer) {
  fernwick::testing::Watchdog watchdog("stop during a slow answer");
  DemoNetdisk netdisk(DemoNetdiskOptions{.slowMs = 600000});
  ASSERT_TRUE(netdisk.Start());
  const share::ShareLink link = ShareOfKind(Netdisk::Lanzou, K::Slow);
  // The answer is not checked; only that Send returns.
  std::thread client([&] { Send(netdisk.Base(), "GET", "/lanzou/" + link.id); });
  while (netdisk.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Stop comes only after the request shows in the record, so the server already has it when the
  // stop arrives.
  netdisk.Stop();
  client.join();
}

// The netdisks the checks ask, under the domains the run command searches.
const std::vector<std::string> kCheckedDomains = {"yun.baidu.com", "pan.quark.cn", "alipan.com",
                                                  "123pan.com",    "cloud.189.cn", "drive.uc.cn",
                                                  "anxia.com",     "lanzoup.com",  "ctfile.com"};

// For each checked domain, 110 served shares cover every kind, and a served code equals DemoCodeOf
// exactly when the kind is not WrongCode.
TEST(DemoNetdiskShares, TheEnginesSharesComeInEveryKindWithCodesThatFit) {
  for (const std::string& domain : kCheckedDomains) {
    std::set<K> kinds;
    // Eleven pages of ten results, as the run command's engine serves them.
    for (const ServedShare& served : SharesOfSearch({domain}, 110)) {
      const K kind = DemoKindOf(served.key);
      kinds.insert(kind);
      // Shares served without a code have nothing to compare.
      if (served.code.empty()) continue;
      EXPECT_EQ(served.code == DemoCodeOf(served.key), kind != K::WrongCode) << served.key;
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kDemoShareKindCount)) << domain;
  }
  // For every netdisk and kind, the address is recognized as that netdisk, its key maps back to
  // the kind, and n=1 gives a different key from n=0.
  for (int i = 0; i < share::kNetdiskCount; ++i) {
    const auto netdisk = static_cast<Netdisk>(i);
    for (int kind = 0; kind < kDemoShareKindCount; ++kind) {
      const share::ShareLink first = ShareOfKind(netdisk, static_cast<K>(kind));
      EXPECT_EQ(first.netdisk, netdisk);
      EXPECT_EQ(DemoKindOf(first.key), static_cast<K>(kind));
      EXPECT_NE(ShareOfKind(netdisk, static_cast<K>(kind), 1).key, first.key);
    }
  }
  // A negative n gives an empty address.
  EXPECT_EQ(DemoShareAddress(Netdisk::Baidu, K::Valid, -1), "");
}

// Runs the binary: the first line on its stdout is the base address, it answers there, it exits 0
// on SIGTERM, and it exits 2 when --port is not a number.
TEST(DemoNetdiskProgram, PrintsItsBaseAndServesUntilStopped) {
  fernwick::testing::Watchdog watchdog("fernwick-demo-netdisk");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  // The child's stdout becomes the pipe's write end; 127 marks an exec that failed.
  if (child == 0) {
    ::dup2(out[1], 1);
    ::execl(FERNWICK_DEMO_NETDISK_BINARY, FERNWICK_DEMO_NETDISK_BINARY, "--slow-ms", "0",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Reads one byte at a time up to the first newline or end of file, so nothing after the base
  // line is consumed.
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  ASSERT_TRUE(line.starts_with("http://127.0.0.1:")) << line;
  const share::ShareLink link = ShareOfKind(Netdisk::Pan123, K::Slow);
  // With --slow-ms 0 the Slow share is answered with status 200.
  EXPECT_EQ(Send(line, "GET", "/123pan/api/share/info?shareKey=" + link.id).status, 200);
  ::kill(child, SIGTERM);
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // The second child gets no pipe; a --port of "x" must end it with status 2.
  const pid_t wrong = ::fork();
  if (wrong == 0) {
    ::execl(FERNWICK_DEMO_NETDISK_BINARY, FERNWICK_DEMO_NETDISK_BINARY, "--port", "x",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::waitpid(wrong, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

}  // namespace
}  // namespace fernwick::tools
