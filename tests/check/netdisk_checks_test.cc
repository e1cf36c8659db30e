/*
 * Tests ShareCheck, which builds one request at a time for a share link and its code, reads each
 * answer, and either finishes with a State or asks for a next request. Each Case gives a netdisk,
 * an id, a code and the answers to feed in order, and RunCase runs the check until it finishes or
 * the answers run out. Further tests pin what the requests carry (method, URL, body, headers,
 * cookie) and require that no failure, limit or unreadable answer ever turns into Dead. The last
 * tests cover RoutedUrl/UnroutedUrl, StatusOf/HeaderValue and Excerpt.
 */
#include "check/netdisk_checks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fernwick::check {
namespace {

using share::Netdisk;

// The key is KeyName(netdisk) + ":" + id. The address is the same lanzoux URL for every netdisk,
// so only netdisk, id and key change from case to case.
share::ShareLink Link(Netdisk netdisk, std::string id) {
  share::ShareLink link;
  link.netdisk = netdisk;
  link.id = std::move(id);
  link.key = std::string(share::KeyName(netdisk)) + ":" + link.id;
  link.address = "https://www.lanzoux.com/" + link.id;
  return link;
}

// A completed exchange as the check reads it. Only the redirect cases pass a location, and
// `failure` keeps its default, so these answers count as received.
CheckAnswer Http(int status, std::string body, std::string location = {}) {
  CheckAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.location = std::move(location);
  return answer;
}

// The only answer that sets `failure`; status and body keep their defaults. Every table case that
// uses it expects Unknown, at the first step or the second.
CheckAnswer NoAnswer() {
  CheckAnswer answer;
  answer.failure = "the answer was not complete within 10 s";
  return answer;
}

// `answers` are read in order, one per request. An empty list means the check must already be
// finished when it is built, as in the Unsupported cases at the end of the table.
struct Case {
  const char* name;
  Netdisk netdisk;
  const char* id;
  const char* code;
  std::vector<CheckAnswer> answers;  // one per request, in turn
  State want;
};

// A check fed `answers` in turn: its result and how many requests it made.
std::pair<State, std::size_t> RunCase(const Case& c) {
  // Reading stops at whichever comes first: a finished check or no answers left. A check that
  // wants more answers than the case gives fails the expectation below. A check that finishes
  // early returns a count below answers.size(), which the caller compares. For example, "baidu
  // verified files" reads the verify answer, is not yet finished, reads the list answer and
  // returns {Valid, 2}.
  ShareCheck check(Link(c.netdisk, c.id), c.code);
  std::size_t requests = 0;
  while (!check.Finished() && requests < c.answers.size()) check.Read(c.answers[requests++]);
  EXPECT_TRUE(check.Finished()) << c.name << ": still asks after " << requests << " answers";
  // Result() is read even when the check did not finish, so a short case still reports a state
  // along with its error.
  return {check.Result(), requests};
}

// The table is a function-local static, built on the first call and shared by every later one.
const std::vector<Case>& Cases() {
  // One file entry, put into the Baidu list bodies so that "list" is non-empty. It is rebuilt on
  // each call, but only the first call uses it, when the static is initialized.
  const std::string files = R"([{"fs_id":1,"server_filename":"a.mkv"}])";
  // Cases to note: Baidu errno may come as a string ("-65") and still reads Limited. A redirect to
  // the captcha host is Limited, but one back into pan.baidu.com is Unknown. An empty list or an
  // unknown errno is Unknown, not Valid. Quark 41008 is NeedsCode without a code but WrongCode
  // with one. Pan123 with HasPwd and a known code is Valid after a single answer, so the code is
  // never tried. 115's "busy" error stays Unknown.
  static const std::vector<Case> cases = {
      // 百度: the list alone without a code, verify then list with one.
      {"baidu files",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":0,"list":)" + files + "}")},
       State::Valid},
      {"baidu needs code",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":-12})")},
       State::NeedsCode},
      {"baidu wrong code in list",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":-9})")},
       State::WrongCode},
      {"baidu -7", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":-7})")}, State::Dead},
      {"baidu -8", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":-8})")}, State::Dead},
      {"baidu 105", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":105})")}, State::Dead},
      {"baidu 115", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":115})")}, State::Dead},
      {"baidu 117", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":117})")}, State::Dead},
      {"baidu 145", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":145})")}, State::Dead},
      {"baidu -62", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":-62})")}, State::Limited},
      {"baidu -64", Netdisk::Baidu, "1AbCdEf", "", {Http(200, R"({"errno":-64})")}, State::Limited},
      {"baidu -65",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":"-65"})")},
       State::Limited},
      {"baidu captcha redirect",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(302, "", "https://wappass.baidu.com/static/captcha/tuxing.html?ak=1")},
       State::Limited},
      {"baidu redirect within",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(302, "", "https://pan.baidu.com/share/init?surl=AbCdEf")},
       State::Unknown},
      {"baidu 429", Netdisk::Baidu, "1AbCdEf", "", {Http(429, "")}, State::Limited},
      {"baidu no answer", Netdisk::Baidu, "1AbCdEf", "", {NoAnswer()}, State::Unknown},
      {"baidu empty list",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":0,"list":[]})")},
       State::Unknown},
      {"baidu other errno",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, R"({"errno":2})")},
       State::Unknown},
      {"baidu html",
       Netdisk::Baidu,
       "1AbCdEf",
       "",
       {Http(200, "<html>busy</html>")},
       State::Unknown},
      {"baidu verified files",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":0,"randsk":"R%2Bx"})"),
        Http(200, R"({"errno":0,"list":)" + files + "}")},
       State::Valid},
      {"baidu verify wrong code",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":-9,"err_msg":""})")},
       State::WrongCode},
      {"baidu verify limited",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":-62})")},
       State::Limited},
      {"baidu verify no answer", Netdisk::Baidu, "1AbCdEf", "abcd", {NoAnswer()}, State::Unknown},
      {"baidu verify without randsk",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":0})")},
       State::Unknown},
      {"baidu verified, list says wrong",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":0,"randsk":"R"})"), Http(200, R"({"errno":-9})")},
       State::WrongCode},
      {"baidu verify refused, share gone",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":-12})"), Http(200, R"({"errno":-7})")},
       State::Dead},
      {"baidu verify refused, share there",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":-12})"), Http(200, R"({"errno":-12})")},
       State::Unknown},
      {"baidu verified, list no answer",
       Netdisk::Baidu,
       "1AbCdEf",
       "abcd",
       {Http(200, R"({"errno":0,"randsk":"R"})"), NoAnswer()},
       State::Unknown},

      // 夸克: a token, then the detail with it.
      {"quark files",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"status":200,"code":0,"data":{"stoken":"s+t/k="}})"),
        Http(200, R"({"code":0,"data":{"list":[{"fid":"1"}]}})")},
       State::Valid},
      {"quark needs code",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":41008})")},
       State::NeedsCode},
      {"quark code refused",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "abcd",
       {Http(200, R"({"code":41008})")},
       State::WrongCode},
      {"quark 41004",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":41004})")},
       State::Dead},
      {"quark 41010",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":41010})")},
       State::Dead},
      {"quark 41011",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(400, R"({"code":41011})")},
       State::Dead},
      {"quark detail gone",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":0,"data":{"stoken":"t"}})"), Http(200, R"({"code":41011})")},
       State::Dead},
      {"quark detail empty",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":0,"data":{"stoken":"t"}})"),
        Http(200, R"({"code":0,"data":{"list":[]}})")},
       State::Unknown},
      {"quark no stoken",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":0,"data":{}})")},
       State::Unknown},
      {"quark 429", Netdisk::Quark, "a1b2c3d4e5", "", {Http(429, "slow down")}, State::Limited},
      {"quark malformed",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":)")},
       State::Unknown},
      {"quark detail no answer",
       Netdisk::Quark,
       "a1b2c3d4e5",
       "",
       {Http(200, R"({"code":0,"data":{"stoken":"t"}})"), NoAnswer()},
       State::Unknown},

      // 阿里
      {"aliyun name",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(200, R"({"share_name":"电影","file_count":3})")},
       State::Valid},
      {"aliyun title",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(200, R"({"share_title":"x"})")},
       State::Valid},
      {"aliyun no files",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(200, R"({"share_name":"x","file_count":0})")},
       State::Dead},
      {"aliyun not found",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(404, R"({"code":"NotFound.ShareLink","message":"not found"})")},
       State::Dead},
      {"aliyun cancelled",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(400, R"({"code":"ShareLink.Cancelled"})")},
       State::Dead},
      {"aliyun 429",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(429, R"({"code":"TooManyRequests"})")},
       State::Limited},
      {"aliyun other code",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(400, R"({"code":"InvalidParameter"})")},
       State::Unknown},
      {"aliyun empty object",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(200, "{}")},
       State::Unknown},
      {"aliyun gateway",
       Netdisk::Aliyun,
       "AbCdEfGh123",
       "",
       {Http(502, "<html>bad gateway")},
       State::Unknown},
      {"aliyun no answer", Netdisk::Aliyun, "AbCdEfGh123", "", {NoAnswer()}, State::Unknown},

      // 123
      {"123 open",
       Netdisk::Pan123,
       "abcd-EfGh",
       "",
       {Http(200, R"({"code":0,"data":{"HasPwd":false}})")},
       State::Valid},
      {"123 locked",
       Netdisk::Pan123,
       "abcd-EfGh",
       "",
       {Http(200, R"({"code":0,"data":{"HasPwd":true}})")},
       State::NeedsCode},
      {"123 locked, code known",
       Netdisk::Pan123,
       "abcd-EfGh",
       "abcd",
       {Http(200, R"({"code":0,"data":{"HasPwd":true}})")},
       State::Valid},
      {"123 gone",
       Netdisk::Pan123,
       "abcd-EfGh",
       "",
       {Http(200, R"({"code":5103,"message":"分享页面不存在"})")},
       State::Dead},
      {"123 gone page",
       Netdisk::Pan123,
       "abcd-EfGh",
       "",
       {Http(404, "<p>分享页面不存在</p>")},
       State::Dead},
      {"123 403", Netdisk::Pan123, "abcd-EfGh", "", {Http(403, "")}, State::Limited},
      {"123 too often",
       Netdisk::Pan123,
       "abcd-EfGh",
       "",
       {Http(200, R"({"code":1,"message":"操作频繁"})")},
       State::Limited},
      {"123 malformed", Netdisk::Pan123, "abcd-EfGh", "", {Http(200, "[1,2")}, State::Unknown},
      {"123 no answer", Netdisk::Pan123, "abcd-EfGh", "", {NoAnswer()}, State::Unknown},

      // 天翼
      {"tianyi open",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":0,"shareId":12345,"needAccessCode":0})")},
       State::Valid},
      {"tianyi locked",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":0,"shareId":12345,"needAccessCode":1})")},
       State::NeedsCode},
      {"tianyi locked, code known",
       Netdisk::Tianyi,
       "qAbCdEf",
       "ab12",
       {Http(200, R"({"res_code":0,"shareId":12345,"needAccessCode":1})")},
       State::Valid},
      {"tianyi ShareInfoNotFound",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":"ShareInfoNotFound","res_message":"分享不存在"})")},
       State::Dead},
      {"tianyi ShareNotFound",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":"ShareNotFound"})")},
       State::Dead},
      {"tianyi FileNotFound",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"errorCode":"FileNotFound"})")},
       State::Dead},
      {"tianyi expired",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":"ShareExpiredError"})")},
       State::Dead},
      {"tianyi audit",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":"ShareAuditNotPass"})")},
       State::Dead},
      {"tianyi audit waiting",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":"ShareAuditWaiting"})")},
       State::Dead},
      {"tianyi xml error",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(400, "<error><code>ShareInfoNotFound</code></error>")},
       State::Dead},
      {"tianyi code refused",
       Netdisk::Tianyi,
       "qAbCdEf",
       "ab12",
       {Http(200, R"({"res_code":"ErrorAccessCode","res_message":"访问码错误"})")},
       State::WrongCode},
      {"tianyi no share id",
       Netdisk::Tianyi,
       "qAbCdEf",
       "",
       {Http(200, R"({"res_code":0,"shareId":0})")},
       State::Unknown},
      {"tianyi 429", Netdisk::Tianyi, "qAbCdEf", "", {Http(429, "")}, State::Limited},
      {"tianyi no answer", Netdisk::Tianyi, "qAbCdEf", "", {NoAnswer()}, State::Unknown},

      // 蓝奏: the share page itself.
      {"lanzou page",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<!DOCTYPE html><title>a.zip - 蓝奏云</title>")},
       State::Valid},
      {"lanzou password",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<html><input placeholder=\"输入密码\"></html>")},
       State::NeedsCode},
      {"lanzou cancelled",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<html>来晚啦...文件取消分享了</html>")},
       State::Dead},
      {"lanzou missing",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<html>文件不存在</html>")},
       State::Dead},
      {"lanzou link dead",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<div>文件链接失效，请获取新链接</div>")},
       State::Dead},
      {"lanzou challenge",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(200, "<script>var arg1='3F2A';</script>")},
       State::Limited},
      {"lanzou empty", Netdisk::Lanzou, "iAbCdEf", "", {Http(200, " \r\n")}, State::Unknown},
      {"lanzou not a page", Netdisk::Lanzou, "iAbCdEf", "", {Http(200, "ok")}, State::Unknown},
      {"lanzou 503",
       Netdisk::Lanzou,
       "iAbCdEf",
       "",
       {Http(503, "<html>busy</html>")},
       State::Unknown},
      {"lanzou no answer", Netdisk::Lanzou, "iAbCdEf", "", {NoAnswer()}, State::Unknown},

      // UC: the share page, as a phone sees it.
      {"uc page",
       Netdisk::Uc,
       "abcdef123456",
       "",
       {Http(200, "<title>UC网盘</title><div>分享的文件</div>")},
       State::Valid},
      {"uc 404", Netdisk::Uc, "abcdef123456", "", {Http(404, "")}, State::Dead},
      {"uc expired",
       Netdisk::Uc,
       "abcdef123456",
       "",
       {Http(200, "<div>分享已过期</div>")},
       State::Dead},
      {"uc stopped",
       Netdisk::Uc,
       "abcdef123456",
       "",
       {Http(200, "<div>已停止分享</div>")},
       State::Dead},
      {"uc code",
       Netdisk::Uc,
       "abcdef123456",
       "",
       {Http(200, "<div>请输入提取码</div>")},
       State::NeedsCode},
      {"uc code refused",
       Netdisk::Uc,
       "abcdef123456",
       "ab12",
       {Http(200, "<div>提取码错误</div>")},
       State::WrongCode},
      {"uc blank page",
       Netdisk::Uc,
       "abcdef123456",
       "",
       {Http(200, "<html></html>")},
       State::Unknown},
      {"uc 500", Netdisk::Uc, "abcdef123456", "", {Http(500, "文件")}, State::Unknown},
      {"uc 429", Netdisk::Uc, "abcdef123456", "", {Http(429, "")}, State::Limited},

      // 115
      {"115 open",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":true,"data":{"list":[{}]}})")},
       State::Valid},
      {"115 needs code",
       Netdisk::Pan115,
       "swAbCdEf",
       "",
       {Http(200, R"({"state":false,"error":"请输入访问码"})")},
       State::NeedsCode},
      {"115 code refused",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":false,"error":"访问码错误"})")},
       State::WrongCode},
      {"115 cancelled",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":false,"error":"分享已取消"})")},
       State::Dead},
      {"115 link gone",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":false,"error":"链接已过期"})")},
       State::Dead},
      {"115 busy",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":false,"error":"系统繁忙"})")},
       State::Unknown},
      {"115 malformed",
       Netdisk::Pan115,
       "swAbCdEf",
       "abcd",
       {Http(200, R"({"state":"yes"})")},
       State::Unknown},

      // 城通
      {"ctfile file",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":200})")},
       State::Valid},
      {"ctfile folder",
       Netdisk::Ctfile,
       "d/12345-678",
       "",
       {Http(200, R"({"code":"200"})")},
       State::Valid},
      {"ctfile needs code",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":401})")},
       State::NeedsCode},
      {"ctfile code refused",
       Netdisk::Ctfile,
       "f/12345-678",
       "1234",
       {Http(200, R"({"code":401})")},
       State::WrongCode},
      {"ctfile 404",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":404})")},
       State::Dead},
      {"ctfile 503",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":503})")},
       State::Dead},
      {"ctfile 504",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":504})")},
       State::Dead},
      {"ctfile http 429", Netdisk::Ctfile, "f/12345-678", "", {Http(429, "")}, State::Limited},
      {"ctfile other code",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(200, R"({"code":302})")},
       State::Unknown},
      {"ctfile http 503",
       Netdisk::Ctfile,
       "f/12345-678",
       "",
       {Http(503, "<html>")},
       State::Unknown},

      // Known without a request.
      {"xunlei", Netdisk::Xunlei, "VNabcdefgh", "", {}, State::Unsupported},
      {"mobile", Netdisk::Mobile, "abcdefgh12", "", {}, State::Unsupported},
      {"ilanzou", Netdisk::Ilanzou, "abcdefgh", "", {}, State::Unsupported},
      {"aliyun quick transfer", Netdisk::Aliyun, "t/AbCdEfGh", "", {}, State::Unsupported},
  };
  // A reference to the static, so it stays valid for the whole program.
  return cases;
}

// States are compared as StateText, so a failure prints readable names. The request count proves
// that every canned answer was read and none was left over.
TEST(ShareCheckTest, EachAnswerReadsAsItsNetdiskMeansIt) {
  for (const Case& c : Cases()) {
    const auto [state, requests] = RunCase(c);
    EXPECT_EQ(StateText(state), StateText(c.want)) << c.name;
    EXPECT_EQ(requests, c.answers.size()) << c.name;
  }
}

// Our own failures and answers we cannot read never make a share dead, at
// any step of any netdisk's check.
TEST(ShareCheckTest, NoAnswerLimitOrNonsenseIsNeverDead) {
  // Each entry must never read as Dead. They are: no answer, 429, an empty body, bytes that are
  // not JSON, a 500 with a JSON object, status 0 whose body would read Dead for Baidu (errno -7)
  // if the body were trusted, a relative redirect, JSON null, an array, and a null code.
  const std::vector<CheckAnswer> bad = {NoAnswer(),          Http(429, ""),
                                        Http(200, ""),       Http(200, "\x01\xff{[<"),
                                        Http(500, "{}"),     Http(0, "{\"errno\":-7}"),
                                        Http(302, "", "/x"), Http(200, "null"),
                                        Http(200, "[]"),     Http(200, R"({"code":null})")};
  // Only netdisks that do send a request. Xunlei, Mobile and Ilanzou finish at construction and
  // would fail the not-finished assertion below.
  const std::vector<std::pair<Netdisk, const char*>> shares = {
      {Netdisk::Baidu, "1AbCdEf"},   {Netdisk::Quark, "a1b2c3d4"},
      {Netdisk::Aliyun, "AbCdEfGh"}, {Netdisk::Pan123, "abcd-EfGh"},
      {Netdisk::Tianyi, "qAbCdEf"},  {Netdisk::Lanzou, "iAbCdEf"},
      {Netdisk::Uc, "abcdef12"},     {Netdisk::Pan115, "swAbCdEf"},
      {Netdisk::Ctfile, "f/1234-56"}};
  // Good first answers that lead to a second request.
  const CheckAnswer baiduVerified = Http(200, R"({"errno":0,"randsk":"R"})");
  // A good Quark token answer, after which the check asks for the detail page.
  const CheckAnswer quarkToken = Http(200, R"({"code":0,"data":{"stoken":"t"}})");
  // Every netdisk, with and without a code, gets every bad answer, at step 0 (as the first answer)
  // and at step 1 (after a good first answer).
  for (const auto& [netdisk, id] : shares) {
    for (const char* code : {"", "ab12"}) {
      for (std::size_t i = 0; i < bad.size(); ++i) {
        for (int step = 0; step < 2; ++step) {
          ShareCheck check(Link(netdisk, id), code);
          // Step 1 exists only where a check makes a second request: Baidu with a code (verify,
          // then list) and Quark always (token, then detail). Any other combination skips step 1
          // with `continue`.
          if (step == 1) {
            // `*code != '\0'` tests for a non-empty C string, so Baidu without a code, which makes
            // one request only, is skipped.
            if (netdisk == Netdisk::Baidu && *code != '\0') {
              check.Read(baiduVerified);
            } else if (netdisk == Netdisk::Quark) {
              check.Read(quarkToken);
            } else {
              continue;
            }
          }
          // After zero or one good answer, the check must still be waiting for the answer under
          // test.
          ASSERT_FALSE(check.Finished());
          check.Read(bad[i]);
          // One bad answer must end the check. Nothing here allows a retry or a third request.
          ASSERT_TRUE(check.Finished()) << KeyName(netdisk) << " answer " << i;
          // Unknown and Limited are the only accepted results. Dead, NeedsCode, WrongCode and
          // Valid would all be wrong for these answers.
          EXPECT_TRUE(check.Result() == State::Unknown || check.Result() == State::Limited)
              << KeyName(netdisk) << " code '" << code << "' step " << step << " answer " << i
              << ": " << StateText(check.Result());
          // Whatever was read must leave something in Seen(), even when the answer was a failure.
          EXPECT_FALSE(check.Seen().empty());
        }
      }
    }
  }
}

// kNetdiskCount is cast to the enum, giving a value outside every listed netdisk.
TEST(ShareCheckTest, ALinkOfNoKnownNetdiskOrWithoutIdAsksNothing) {
  share::ShareLink stray;
  stray.netdisk = static_cast<Netdisk>(share::kNetdiskCount);
  stray.id = "abc";
  // An unlisted netdisk is Unsupported without any request, and a ShareCheck built for it is
  // finished at once.
  EXPECT_EQ(StateWithoutRequest(stray), State::Unsupported);
  ShareCheck check(stray, "");
  EXPECT_TRUE(check.Finished());
  share::ShareLink empty;
  // A default link, with no netdisk or id set, reads Unknown rather than Unsupported.
  EXPECT_EQ(StateWithoutRequest(empty), State::Unknown);
}

// Without a code, Baidu asks only for the list. The id's leading "1" is dropped for shorturl
// ("1AbCdEf" becomes "AbCdEf"), and no cookie is sent.
TEST(ShareCheckTest, BaiduAsksTheListByTheShortIdWithoutACode) {
  ShareCheck check(Link(Netdisk::Baidu, "1AbCdEf"), "");
  const CheckRequest& list = check.Request();
  EXPECT_FALSE(list.post);
  EXPECT_EQ(list.url,
            "https://pan.baidu.com/share/list?web=1&page=1&num=20&order=time&desc=1&showempty=0"
            "&shorturl=AbCdEf&root=1&clienttype=0");
  EXPECT_EQ(list.cookie, "");
}

// With a code, the first request is a POST to verify. The short id and the code go in the query,
// the code goes in the body too, and a Referer names the share's init page.
TEST(ShareCheckTest, BaiduVerifiesTheCodeThenListsWithItsCookie) {
  ShareCheck check(Link(Netdisk::Baidu, "1AbCdEf"), "ab12");
  const CheckRequest verify = check.Request();
  EXPECT_TRUE(verify.post);
  EXPECT_EQ(verify.url, "https://pan.baidu.com/share/verify?surl=AbCdEf&pwd=ab12");
  EXPECT_EQ(verify.body, "pwd=ab12&vcode=&vcode_str=");
  EXPECT_NE(std::find(verify.headers.begin(), verify.headers.end(),
                      "Referer: https://pan.baidu.com/share/init?surl=AbCdEf"),
            verify.headers.end());
  // The randsk value is kept exactly as received, percent escapes and all, to become the list
  // request's BDCLND cookie.
  check.Read(Http(200, R"({"errno":0,"randsk":"R%2Bx%3D"})"));
  // Verify success does not finish the check. It turns the next Request() into the list GET.
  ASSERT_FALSE(check.Finished());
  EXPECT_FALSE(check.Request().post);
  EXPECT_TRUE(check.Request().url.starts_with("https://pan.baidu.com/share/list?"));
  EXPECT_NE(check.Request().url.find("&shorturl=AbCdEf&"), std::string::npos);
  EXPECT_EQ(check.Request().cookie, "BDCLND=R%2Bx%3D");
}

// Tianyi has no separate verify step: the code is written into shareCode itself, and a sign-type
// header goes with the request.
TEST(ShareCheckTest, TianyiWritesTheCodeIntoTheShareCode) {
  ShareCheck withCode(Link(Netdisk::Tianyi, "qAbCdEf"), "ab12");
  const CheckRequest& request = withCode.Request();
  // Only the start of noCache is pinned ("0."). The rest of the value is left unchecked.
  const std::string prefix =
      "https://cloud.189.cn/api/open/share/getShareInfoByCodeV2.action?noCache=0.";
  ASSERT_TRUE(request.url.starts_with(prefix)) << request.url;
  // "qAbCdEf（访问码：ab12）", percent-encoded as UTF-8.
  EXPECT_TRUE(request.url.ends_with(
      "&shareCode=qAbCdEf%EF%BC%88%E8%AE%BF%E9%97%AE%E7%A0%81%EF%BC%9Aab12%EF%BC%89"))
      << request.url;
  EXPECT_NE(std::find(request.headers.begin(), request.headers.end(), "sign-type: 1"),
            request.headers.end());
  // Without a code, shareCode is the bare id with nothing added.
  ShareCheck without(Link(Netdisk::Tianyi, "qAbCdEf"), "");
  EXPECT_TRUE(without.Request().url.ends_with("&shareCode=qAbCdEf")) << without.Request().url;
}

// Quark first POSTs a JSON token request with pwd_id, passcode and a flag. Its stoken is then put,
// percent-encoded, into the detail URL on another host: "s+t/k=" becomes "s%2Bt%2Fk%3D".
TEST(ShareCheckTest, QuarkSendsThePasscodeInTheBodyThenTheToken) {
  ShareCheck check(Link(Netdisk::Quark, "a1b2c3d4"), "ab12");
  const CheckRequest& token = check.Request();
  EXPECT_TRUE(token.post);
  EXPECT_EQ(token.url, "https://drive-h.quark.cn/1/clouddrive/share/sharepage/token");
  const nlohmann::json body = nlohmann::json::parse(token.body);
  EXPECT_EQ(body.at("pwd_id"), "a1b2c3d4");
  EXPECT_EQ(body.at("passcode"), "ab12");
  EXPECT_EQ(body.at("support_visit_limit_private_share"), true);
  check.Read(Http(200, R"({"code":0,"data":{"stoken":"s+t/k="}})"));
  EXPECT_EQ(check.Request().url,
            "https://drive-pc.quark.cn/1/clouddrive/share/sharepage/detail?pwd_id=a1b2c3d4"
            "&stoken=s%2Bt%2Fk%3D&ver=2&pr=ucpro");
  // The passcode key is sent even without a code, as an empty string.
  ShareCheck without(Link(Netdisk::Quark, "a1b2c3d4"), "");
  EXPECT_EQ(nlohmann::json::parse(without.Request().body).at("passcode"), "");
}

// For the remaining netdisks, only the method and the start of the first URL are pinned, which is
// enough to show where the id and code go.
TEST(ShareCheckTest, EveryOtherNetdiskAsksWhereItsShareLives) {
  struct Shape {
    Netdisk netdisk;
    const char* id;
    const char* code;
    bool post;
    const char* start;
  };
  // UC puts the code in a password query. 115 puts it in receive_code. Ctfile strips the "f/" or
  // "d/" from the id and picks getfile.php or getdir.php to match: "f/1234-56" becomes
  // path=f&f=1234-56.
  const Shape shapes[] = {
      {Netdisk::Aliyun, "AbCdEfGh", "", true,
       "https://api.aliyundrive.com/adrive/v3/share_link/get_share_by_anonymous?share_id=AbCdEfGh"},
      {Netdisk::Pan123, "abcd-EfGh", "", false,
       "https://www.123pan.com/api/share/info?shareKey=abcd-EfGh"},
      {Netdisk::Uc, "abcdef12", "", false, "https://drive.uc.cn/s/abcdef12"},
      {Netdisk::Uc, "abcdef12", "ab12", false, "https://drive.uc.cn/s/abcdef12?password=ab12"},
      {Netdisk::Lanzou, "iAbCdEf", "", false, "https://www.lanzoux.com/iAbCdEf"},
      {Netdisk::Pan115, "swAbCdEf", "ab12", false,
       "https://webapi.115.com/share/snap?share_code=swAbCdEf&offset=0&limit=20&receive_code=ab12"
       "&cid="},
      {Netdisk::Ctfile, "f/1234-56", "ab12", false,
       "https://webapi.ctfile.com/getfile.php?path=f&f=1234-56&passcode=ab12&token=0&r=0."},
      {Netdisk::Ctfile, "d/1234-56", "", false,
       "https://webapi.ctfile.com/getdir.php?path=d&d=1234-56&folder_id=&passcode=&token=0&r=0."},
  };
  for (const Shape& shape : shapes) {
    ShareCheck check(Link(shape.netdisk, shape.id), shape.code);
    EXPECT_EQ(check.Request().post, shape.post) << shape.id;
    EXPECT_TRUE(check.Request().url.starts_with(shape.start)) << check.Request().url;
  }
  // Aliyun's anonymous lookup also carries the share id in its JSON body.
  ShareCheck aliyun(Link(Netdisk::Aliyun, "AbCdEfGh"), "");
  EXPECT_EQ(nlohmann::json::parse(aliyun.Request().body).at("share_id"), "AbCdEfGh");
  // headers.at(1) relies on header order: the second header must contain "Mobile", the phone view
  // of the share page.
  ShareCheck uc(Link(Netdisk::Uc, "abcdef12"), "");
  EXPECT_TRUE(uc.Request().headers.at(1).find("Mobile") != std::string::npos);
}

// RoutedUrl swaps scheme and host for base + "/" + KeyName and keeps the path and query. An empty
// base leaves the URL as it is.
TEST(RoutingTest, BaseTakesThePlaceOfTheHost) {
  EXPECT_EQ(
      RoutedUrl("https://pan.baidu.com/share/list?a=1", "http://127.0.0.1:8123", Netdisk::Baidu),
      "http://127.0.0.1:8123/baidu/share/list?a=1");
  // A trailing slash on the base is not doubled.
  EXPECT_EQ(
      RoutedUrl("https://www.lanzoux.com/iAbC", "http://127.0.0.1:8123/", Netdisk::Lanzou),
      std::string("http://127.0.0.1:8123/") + std::string(KeyName(Netdisk::Lanzou)) + "/iAbC");
  EXPECT_EQ(RoutedUrl("https://drive.uc.cn?x", "http://h", Netdisk::Uc),
            "http://h/" + std::string(KeyName(Netdisk::Uc)) + "/?x");
  EXPECT_EQ(RoutedUrl("https://pan.baidu.com/x", "", Netdisk::Baidu), "https://pan.baidu.com/x");

  // UnroutedUrl maps an answer's location back to the netdisk's own host, taken from `original`.
  // It accepts both the absolute routed form and the path-only "/baidu/..." form.
  const std::string original = "https://pan.baidu.com/share/list?a=1";
  EXPECT_EQ(UnroutedUrl("http://127.0.0.1:8123/baidu/share/init?surl=x", "http://127.0.0.1:8123",
                        Netdisk::Baidu, original),
            "https://pan.baidu.com/share/init?surl=x");
  EXPECT_EQ(UnroutedUrl("/baidu/share/init", "http://127.0.0.1:8123", Netdisk::Baidu, original),
            "https://pan.baidu.com/share/init");
  // A location on another host is returned untouched.
  EXPECT_EQ(
      UnroutedUrl("https://wappass.baidu.com/c", "http://127.0.0.1:8123", Netdisk::Baidu, original),
      "https://wappass.baidu.com/c");
  // "/baiduX" only begins with the key, so it is not read as routed and stays as given.
  EXPECT_EQ(UnroutedUrl("http://127.0.0.1:8123/baiduX/y", "http://127.0.0.1:8123", Netdisk::Baidu,
                        original),
            "http://127.0.0.1:8123/baiduX/y");
}

TEST(AnswerPartsTest, StatusAndHeaders) {
  const std::string raw =
      "HTTP/1.1 302 Found\r\nlocation:  https://x/y \r\nSet-Cookie: a=b\r\n\r\n";
  EXPECT_EQ(StatusOf(raw), 302);
  EXPECT_EQ(HeaderValue(raw, "Location"), "https://x/y");
  EXPECT_EQ(HeaderValue(raw, "Content-Type"), "");
  // StatusOf gives 0 for an empty or blank line, a status line with no code, a non-numeric code, a
  // two-digit code, or a line that does not start with HTTP.
  for (const char* bad :
       {"", "     ", "HTTP/1.1", "HTTP/1.1 ", "HTTP/1.1 2x0 OK", "HTTP/2 99 x", "garbage 200"}) {
    EXPECT_EQ(StatusOf(bad), 0) << bad;
  }
  // A status line without a reason phrase is accepted.
  EXPECT_EQ(StatusOf("HTTP/2 200\r\n"), 200);
}

// The limit is a byte count, and cuts fall only between whole UTF-8 characters. Each CR and LF
// becomes a space. Here 3+3+1+1 = 8 bytes fit in 9.
TEST(AnswerPartsTest, ExcerptKeepsWholeCharactersOnOneLine) {
  EXPECT_EQ(Excerpt("分享\r\n失效", 9), "分享  ");  // the third character does not fit
  // The first CJK character takes 3 bytes, and the second would make 6, which is over 5.
  EXPECT_EQ(Excerpt("分享", 5), "分");
  EXPECT_EQ(Excerpt("abc", 10), "abc");
  EXPECT_EQ(Excerpt("", 10), "");
  // Whatever bytes a server sends, the log gets valid UTF-8 that cannot act
  // on a terminal.
  EXPECT_EQ(Excerpt("a\x9a\xff"
                    "b",
                    10),
            "a\uFFFD\uFFFD"
            "b");
  // U+0085, U+202E and ESC each become a space, so nothing printed to a terminal can move text or
  // run an escape sequence; the text after ESC stays as ordinary characters.
  EXPECT_EQ(Excerpt("x\u0085y\u202Ez\x1b[2J", 20), "x y z [2J");
}

}  // namespace
}  // namespace fernwick::check
