// The checker against the demo netdisk: every state of every netdisk it can
// check, reached end to end, and the requests as the netdisk sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "check/checker.h"
#include "share/share_link.h"
#include "sync/mutex.h"
#include "tests/support/watchdog.h"
#include "tools/demo_netdisk.h"

namespace fernwick::check {
namespace {

using share::Netdisk;
using tools::DemoShareKind;

// The code written with the share on the engine's pages, as each kind of
// share takes it: none, the one it wants, or one it refuses.
enum class Code { None, Right, Wrong };

struct Case {
  DemoShareKind kind;
  Code code;
  State want;
};

// One check with a checker of its own, so that a limit at one case does not
// pause the next; the netdisk paces nothing else meanwhile.
State CheckOnce(const std::string& base, const share::ShareLink& link, const std::string& code) {
  Mutex mutex;
  Condition told;
  std::optional<State> state;
  {
    CheckerOptions options;
    options.base = base;
    Checker checker(options);
    checker.Check(link, code, [&](State answer) {
      {
        MutexLock lock(mutex);
        state = answer;
      }
      told.NotifyAll();
    });
    testing::Watchdog watchdog("checking " + link.key);
    MutexLock lock(mutex);
    told.Wait(mutex, [&]() REQUIRES(mutex) { return state.has_value(); });
  }
  MutexLock lock(mutex);
  return *state;
}

std::string CodeFor(const share::ShareLink& link, Code code) {
  if (code == Code::None) return {};
  const std::string right = tools::DemoCodeOf(link.key);
  if (code == Code::Right) return right;
  return right == "0000" ? "1111" : "0000";
}

// A share of `kind` the demo engine's pages link to; of 城通, a folder share
// where `folder` asks for one (asked at another address than a file).
share::ShareLink DemoLink(Netdisk netdisk, DemoShareKind kind, bool folder = false) {
  for (int n = 0; n < 40; ++n) {
    const std::string address = tools::DemoShareAddress(netdisk, kind, n);
    const std::optional<share::ShareLink> link = share::RecognizeAddress(address);
    if (link && (netdisk != Netdisk::Ctfile || link->id.starts_with(folder ? "d/" : "f/")))
      return *link;
  }
  ADD_FAILURE() << share::KeyName(netdisk) << ": no share of kind " << static_cast<int>(kind);
  return {};
}

class DemoNetdiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::DemoNetdiskOptions options;
    options.slowMs = 300;
    m_demo = std::make_unique<tools::DemoNetdisk>(options);
    ASSERT_TRUE(m_demo->Start());
  }
  void TearDown() override { m_demo->Stop(); }

  std::unique_ptr<tools::DemoNetdisk> m_demo;
};

TEST_F(DemoNetdiskTest, EveryStateOfEveryNetdisk) {
  // What every netdisk answers alike.
  const std::vector<Case> common = {
      {DemoShareKind::Valid, Code::None, State::Valid},
      {DemoShareKind::Valid, Code::Right, State::Valid},
      {DemoShareKind::Dead, Code::None, State::Dead},
      {DemoShareKind::Limited, Code::None, State::Limited},
      {DemoShareKind::Challenge, Code::None, State::Limited},
      {DemoShareKind::Malformed, Code::None, State::Unknown},
      {DemoShareKind::Slow, Code::None, State::Valid},
  };
  // A share with a code, asked without it, with it and with another: what
  // each netdisk can tell.
  struct Coded {
    Netdisk netdisk;
    State none, right, wrong;
  };
  const Coded coded[] = {
      {Netdisk::Baidu, State::NeedsCode, State::Valid, State::WrongCode},
      {Netdisk::Quark, State::NeedsCode, State::Valid, State::WrongCode},
      // The anonymous share answer does not depend on the code.
      {Netdisk::Aliyun, State::Valid, State::Valid, State::Valid},
      {Netdisk::Pan123, State::NeedsCode, State::Valid, State::Valid},
      {Netdisk::Tianyi, State::NeedsCode, State::Valid, State::WrongCode},
      // The page cannot carry a code: it asks for one whatever we know.
      {Netdisk::Lanzou, State::NeedsCode, State::NeedsCode, State::NeedsCode},
      {Netdisk::Uc, State::NeedsCode, State::Valid, State::WrongCode},
      {Netdisk::Pan115, State::NeedsCode, State::Valid, State::WrongCode},
      {Netdisk::Ctfile, State::NeedsCode, State::Valid, State::WrongCode},
  };
  for (const Coded& netdisk : coded) {
    std::vector<Case> cases = common;
    cases.push_back({DemoShareKind::NeedsCode, Code::None, netdisk.none});
    cases.push_back({DemoShareKind::NeedsCode, Code::Right, netdisk.right});
    cases.push_back({DemoShareKind::WrongCode, Code::Wrong, netdisk.wrong});
    for (const Case& c : cases) {
      const share::ShareLink link = DemoLink(netdisk.netdisk, c.kind);
      if (link.key.empty()) continue;
      const std::string code = CodeFor(link, c.code);
      EXPECT_EQ(StateText(CheckOnce(m_demo->Base(), link, code)), StateText(c.want))
          << link.key << " kind " << static_cast<int>(c.kind) << " code '" << code << "'";
    }
  }
}

TEST_F(DemoNetdiskTest, AFolderOfCtfileIsAskedAtItsOwnAddress) {
  const share::ShareLink folder = DemoLink(Netdisk::Ctfile, DemoShareKind::NeedsCode, true);
  ASSERT_FALSE(folder.key.empty());
  EXPECT_EQ(CheckOnce(m_demo->Base(), folder, ""), State::NeedsCode);
  EXPECT_EQ(CheckOnce(m_demo->Base(), folder, tools::DemoCodeOf(folder.key)), State::Valid);
  for (const tools::SeenRequest& seen : m_demo->Requests())
    EXPECT_TRUE(seen.target.starts_with("/ctfile/getdir.php?path=d&d=" + folder.id.substr(2) + "&"))
        << seen.target;
}

TEST_F(DemoNetdiskTest, TheNetdiskSeesTheRequestsItExpects) {
  const share::ShareLink baidu = DemoLink(Netdisk::Baidu, DemoShareKind::NeedsCode);
  ASSERT_TRUE(baidu.id.starts_with("1"));
  const std::string shortId = baidu.id.substr(1);
  // Without a code: the list alone, without a cookie.
  CheckOnce(m_demo->Base(), baidu, "");
  std::vector<tools::SeenRequest> seen = m_demo->Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_TRUE(seen[0].target.starts_with("/baidu/share/list?")) << seen[0].target;
  EXPECT_NE(seen[0].target.find("&shorturl=" + shortId + "&"), std::string::npos);
  EXPECT_EQ(seen[0].headers.count("cookie"), 0u);
  // With one: verify, then the list with the cookie it gave.
  m_demo->ClearRequests();
  const std::string code = tools::DemoCodeOf(baidu.key);
  EXPECT_EQ(CheckOnce(m_demo->Base(), baidu, code), State::Valid);
  seen = m_demo->Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/baidu/share/verify?surl=" + shortId + "&pwd=" + code);
  EXPECT_EQ(seen[0].body, "pwd=" + code + "&vcode=&vcode_str=");
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_TRUE(seen[1].target.starts_with("/baidu/share/list?")) << seen[1].target;
  const auto cookie = seen[1].headers.find("cookie");
  ASSERT_NE(cookie, seen[1].headers.end());
  EXPECT_TRUE(cookie->second.starts_with("BDCLND=")) << cookie->second;

  m_demo->ClearRequests();
  const share::ShareLink tianyi = DemoLink(Netdisk::Tianyi, DemoShareKind::NeedsCode);
  const std::string tianyiCode = tools::DemoCodeOf(tianyi.key);
  EXPECT_EQ(CheckOnce(m_demo->Base(), tianyi, tianyiCode), State::Valid);
  seen = m_demo->Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(
      seen[0].target.starts_with("/tianyi/api/open/share/getShareInfoByCodeV2.action?noCache="))
      << seen[0].target;
  // "ID（访问码：CODE）" as UTF-8, percent-encoded.
  EXPECT_TRUE(seen[0].target.ends_with("&shareCode=" + tianyi.id +
                                       "%EF%BC%88%E8%AE%BF%E9%97%AE%E7%A0%81%EF%BC%9A" +
                                       tianyiCode + "%EF%BC%89"))
      << seen[0].target;
  const auto sign = seen[0].headers.find("sign-type");
  ASSERT_NE(sign, seen[0].headers.end());
  EXPECT_EQ(sign->second, "1");

  m_demo->ClearRequests();
  const share::ShareLink quark = DemoLink(Netdisk::Quark, DemoShareKind::NeedsCode);
  const std::string quarkCode = tools::DemoCodeOf(quark.key);
  EXPECT_EQ(CheckOnce(m_demo->Base(), quark, quarkCode), State::Valid);
  seen = m_demo->Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].target, "/quark/1/clouddrive/share/sharepage/token");
  EXPECT_NE(seen[0].body.find("\"passcode\":\"" + quarkCode + "\""), std::string::npos)
      << seen[0].body;
  EXPECT_TRUE(seen[1].target.starts_with(
      "/quark/1/clouddrive/share/sharepage/detail?pwd_id=" + quark.id + "&stoken="))
      << seen[1].target;
}

// One checker for many shares: each share and code is asked once, however
// many ask, and everything ends.
TEST(DemoNetdiskManyTest, ManySharesOnOneChecker) {
  tools::DemoNetdiskOptions options;
  options.limits = false;
  tools::DemoNetdisk demo(options);
  ASSERT_TRUE(demo.Start());
  std::vector<share::ShareLink> links;
  for (const Netdisk netdisk : {Netdisk::Baidu, Netdisk::Quark, Netdisk::Uc, Netdisk::Pan115}) {
    for (int n = 0; n < 3; ++n) {
      const std::string address = tools::DemoShareAddress(netdisk, DemoShareKind::Valid, n);
      if (const auto link = share::RecognizeAddress(address)) links.push_back(*link);
    }
  }
  ASSERT_EQ(links.size(), 12u);
  Mutex mutex;
  Condition told;
  int answers = 0;
  int valid = 0;
  {
    CheckerOptions checkerOptions;
    checkerOptions.base = demo.Base();
    Checker checker(checkerOptions);
    for (int round = 0; round < 2; ++round) {
      for (const share::ShareLink& link : links) {
        checker.Check(link, "", [&](State state) {
          {
            MutexLock lock(mutex);
            ++answers;
            valid += state == State::Valid ? 1 : 0;
          }
          told.NotifyAll();
        });
      }
    }
    testing::Watchdog watchdog("checking many shares");
    MutexLock lock(mutex);
    told.Wait(mutex, [&]() REQUIRES(mutex) { return answers == 24; });
  }
  MutexLock lock(mutex);
  EXPECT_EQ(valid, 24);
  const std::vector<tools::SeenRequest> seen = demo.Requests();
  EXPECT_EQ(seen.size(), 12u + 3u);  // 夸克's shares ask twice
  demo.Stop();
}

}  // namespace
}  // namespace fernwick::check
