// A stand-in for the netdisks on 127.0.0.1, answering the requests of the
// validity checks under BASE/<share::KeyName of the netdisk>/<the real path
// and query>, the real host dropped ("/baidu/share/list?...",
// "/123pan/api/share/info?...", "/115/share/snap?..."). Every share id is a
// share of some kind (DemoKindOf), so the demo engine's share links lead to
// shares in every state. For the run command and the tests.
//
// What it answers, per netdisk (HTTP 200 unless said otherwise):
// - baidu: POST share/verify?surl=SHORT&pwd=CODE, the code read from the form
//   body's "pwd" (errno 0 with "randsk"; -12 for an empty code, -9 for a wrong
//   one), then GET share/list?...&shorturl=SHORT... with Cookie BDCLND=<randsk>
//   (errno 0 and a "list" of files; -12 without the cookie, -9 with another
//   one). SHORT is the id without its leading "1". Dead: errno 105; limited:
//   errno -62; challenge: 302 to a captcha page away from pan.baidu.com.
// - quark: POST 1/clouddrive/share/sharepage/token with JSON pwd_id and
//   passcode (code 0 and data.stoken; 41008 "需要提取码" or "提取码错误"; dead
//   41004), then GET 1/clouddrive/share/sharepage/detail?pwd_id=..&stoken=..
//   (code 0 and data.list; another stoken: code 40005). Limited: HTTP 429.
// - aliyun: POST adrive/v3/share_link/get_share_by_anonymous?share_id=ID with
//   JSON share_id (share_name, file_count; dead: HTTP 404 code
//   "NotFound.ShareLink"; limited: HTTP 429). It asks for no code: a share with
//   one answers as a valid one.
// - 123pan: GET api/share/info?shareKey=ID (code 0, data.HasPwd true for a
//   share with a code; dead: code 5103 "分享页面不存在"; limited: HTTP 403).
// - tianyi: GET api/open/share/getShareInfoByCodeV2.action?noCache=..&
//   shareCode=ID or ID（访问码：CODE）, with header sign-type: 1 (else HTTP 400):
//   res_code 0 with shareId and needAccessCode; a wrong code: res_code
//   "ErrorAccessCode"; dead: "ShareInfoNotFound"; limited: HTTP 429.
// - lanzou: GET <id>, tp/<id> or s/<id>, an HTML page: the file; "输入密码"
//   for a share with a code (the page cannot carry one); "来晚啦...取消分享"
//   for a dead one; the script challenge "var arg1='"; limited: HTTP 429;
//   malformed: an empty body.
// - uc: GET s/ID, optionally ?password=CODE, an HTML page: the files;
//   "请输入提取码" without the code, "提取码错误" with a wrong one; "分享已失效"
//   for a dead one; limited: HTTP 429; malformed: an empty body.
// - 115: GET share/snap?share_code=ID&...&receive_code=CODE (state true with
//   data.list; state false "请输入访问码" or "访问码错误"; dead "分享已取消";
//   limited: HTTP 429).
// - ctfile: GET getfile.php?path=f&f=ID&passcode=CODE&... (a folder share:
//   getdir.php?path=d&d=ID&..., or getfile.php with path=d; code 200 with
//   "file"; 401 without the code or with a wrong one; dead 404; limited:
//   HTTP 429).
// Challenge is a limit wherever no other form is said; malformed is a body cut
// in half with status 200; slow is valid after slowMs. Anything else: 404.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "share/netdisk.h"

namespace fernwick::tools {

// What a share of the demo netdisk is.
enum class DemoShareKind { Valid, NeedsCode, WrongCode, Dead, Limited, Challenge, Malformed, Slow };
inline constexpr int kDemoShareKindCount = static_cast<int>(DemoShareKind::Slow) + 1;

struct DemoNetdiskOptions {
  int port = 0;  // 0: any free port
  int slowMs = 3000;
  // False: limited and challenge shares answer as valid ones, for a check of
  // many shares that must not pause for the limits.
  bool limits = true;
};

struct SeenRequest {
  std::string method;
  std::string target;  // path and query as received, with the /<keyname> prefix
  // Names in lower case; values as the server library gives them, which
  // decodes percent escapes in them.
  std::multimap<std::string, std::string> headers;
  std::string body;
};

// The kind the demo netdisk makes of the share `key` (the share layer's key,
// "baidu:1AbC..."): deterministic from the key, so that the demo engine's
// shares cover every kind.
DemoShareKind DemoKindOf(std::string_view key);

// The code the demo netdisk accepts for `key`: for NeedsCode shares (and any
// other) the code the demo engine's pages give for it, so that a row with its
// code is valid and one without needs it; for WrongCode shares another one,
// so that the pages' code is wrong. Valid shares take any code or none.
std::string DemoCodeOf(std::string_view key);

// For tests: the address of a share link of `netdisk` as users write it
// ("https://pan.baidu.com/s/1AbC...", no code), one the demo engine serves,
// whose key has kind `kind`; n = 1, 2, ... give further ones. Empty when
// there is none.
std::string DemoShareAddress(share::Netdisk netdisk, DemoShareKind kind, int n = 0);

class DemoNetdisk {
 public:
  explicit DemoNetdisk(DemoNetdiskOptions options = {});
  ~DemoNetdisk();
  DemoNetdisk(const DemoNetdisk&) = delete;
  DemoNetdisk& operator=(const DemoNetdisk&) = delete;

  // Listens on 127.0.0.1 in a thread of its own and returns once it serves;
  // false when it cannot.
  bool Start();
  // Wakes slow answers at once; returns once the threads have ended.
  void Stop();
  // "http://127.0.0.1:PORT"
  std::string Base() const;
  // Every request so far, in order. Thread-safe.
  std::vector<SeenRequest> Requests() const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace fernwick::tools
