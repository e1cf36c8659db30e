/*
 * Tests the share checker against a raw HTTP server that sends scripted replies, with a manual
 * clock driving its pacing and its remembered answers. Link builds share links and TargetOf pulls
 * the path out of a request line. Told records what each check reported and on which thread, and
 * lets a test block until enough answers have come in. Each test builds a Checker through Options,
 * calls Check with a link, an extraction code and a Told callback, then compares the reported
 * states and the requests the server saw. Some checks report at once on the calling thread; others
 * report later from another thread.
 */
#include "check/checker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "check/remembered.h"
#include "sync/mutex.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"

namespace fernwick::check {
namespace {

using share::Netdisk;
using testing::RawHttpServer;
using testing::Response;

// The key is the netdisk's KeyName, a colon and the id, so two links with the same netdisk and id
// share one key.
share::ShareLink Link(Netdisk netdisk, std::string id) {
  share::ShareLink link;
  link.netdisk = netdisk;
  link.id = std::move(id);
  link.key = std::string(share::KeyName(netdisk)) + ":" + link.id;
  link.address = "https://" + std::string(share::KeyName(netdisk)) + ".example/" + link.id;
  return link;
}

// The request line's target: "/uc/s/abc".
std::string TargetOf(const std::string& request) {
  // For "GET /uc/s/abc HTTP/1.1", begin is 4 and the next space is at 13, so the 9 characters
  // "/uc/s/abc" are returned.
  const std::size_t begin = request.find(' ') + 1;
  return request.substr(begin, request.find(' ', begin) - begin);
}

// What the checks told, in the order they told it.
class Told {
 public:
  // The callback captures this, so a Told must outlive every check that can still answer. A second
  // answer under the same name overwrites the first but still raises the count. The notify comes
  // after the lock is released.
  Checker::Done Collect(std::string name) {
    return [this, name = std::move(name)](State state) {
      {
        MutexLock lock(m_mutex);
        m_states[name] = state;
        m_threads[name] = std::this_thread::get_id();
        ++m_count;
      }
      m_changed.NotifyAll();
    };
  }
  // Waits on the total number of answers, not on particular names, inside a Watchdog labelled with
  // that number.
  void WaitFor(int count) {
    testing::Watchdog watchdog("waiting for " + std::to_string(count) + " answers");
    MutexLock lock(m_mutex);
    m_changed.Wait(m_mutex, [&]() REQUIRES(m_mutex) { return m_count >= count; });
  }
  int Count() {
    MutexLock lock(m_mutex);
    return m_count;
  }
  // nullopt means this name has not been told yet, which is how a test shows a check is still
  // pending.
  std::optional<State> Of(const std::string& name) {
    MutexLock lock(m_mutex);
    const auto it = m_states.find(name);
    return it == m_states.end() ? std::nullopt : std::optional(it->second);
  }
  // operator[] inserts a default id for an unknown name, and that id never equals a running
  // thread's id.
  std::thread::id ThreadOf(const std::string& name) {
    MutexLock lock(m_mutex);
    return m_threads[name];
  }

 private:
  Mutex m_mutex;
  Condition m_changed;
  std::map<std::string, State> m_states GUARDED_BY(m_mutex);
  std::map<std::string, std::thread::id> m_threads GUARDED_BY(m_mutex);
  int m_count GUARDED_BY(m_mutex) = 0;
};

// A null clock is passed only where pacing does not matter. cacheFolder stays empty unless a test
// hands one over.
CheckerOptions Options(std::string base, Clock* clock, std::filesystem::path cacheFolder = {}) {
  CheckerOptions options;
  options.base = std::move(base);
  options.cacheFolder = std::move(cacheFolder);
  options.clock = clock;
  return options;
}

// A body that the checks on Uc links report as Valid.
const std::string kUcPage = "<title>UC网盘</title><div>分享的文件</div>";

TEST(CheckerTest, BaiduVerifiesThenListsAtTheBase) {
  ManualClock clock;
  // Time passes while the netdisk answers, so that the list may follow.
  RawHttpServer server([&clock](const std::string& request) {
    // Each answer moves the clock on one second, so the paced list request can follow the verify
    // request without a manual Advance.
    clock.Advance(std::chrono::seconds(1));
    if (TargetOf(request).starts_with("/baidu/share/verify"))
      return Response("200 OK", "", R"({"errno":0,"randsk":"R%2B1"})");
    // The list succeeds only if the cookie carries verify's randsk exactly as sent, still
    // percent-encoded.
    if (request.find("Cookie: BDCLND=R%2B1\r\n") == std::string::npos)
      return Response("200 OK", "", R"({"errno":-12})");
    return Response("200 OK", "", R"({"errno":0,"list":[{"fs_id":1}]})");
  });
  Told told;
  Checker checker(Options(server.Base(), &clock));
  checker.Check(Link(Netdisk::Baidu, "1AbCdEf"), "ab12", told.Collect("share"));
  told.WaitFor(1);
  EXPECT_EQ(told.Of("share"), State::Valid);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // surl drops the id's first character: "1AbCdEf" becomes "AbCdEf". The code goes both in the
  // query and in the form body.
  EXPECT_TRUE(requests[0].starts_with("POST /baidu/share/verify?surl=AbCdEf&pwd=ab12 HTTP/1.1\r\n"))
      << requests[0];
  EXPECT_TRUE(requests[0].ends_with("\r\n\r\npwd=ab12&vcode=&vcode_str=")) << requests[0];
  EXPECT_TRUE(
      requests[1].starts_with("GET /baidu/share/list?web=1&page=1&num=20&order=time&desc=1"
                              "&showempty=0&shorturl=AbCdEf&root=1&clienttype=0 "))
      << requests[1];
}

TEST(CheckerTest, AnswersAreTheNetdisksOrUnknown) {
  struct Case {
    const char* name;
    std::string response;
    State want;
  };
  // Only a clean 200, 404 or 429 maps to a definite state. A dropped connection, a non-HTTP reply,
  // a body of 6 bytes against a Content-Length of 100, or bad gzip all give Unknown.
  const Case cases[] = {
      {"page", Response("200 OK", "", kUcPage), State::Valid},
      {"gone", Response("404 Not Found", "", ""), State::Dead},
      {"limited", Response("429 Too Many Requests", "", ""), State::Limited},
      {"closed without a word", "", State::Unknown},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n", State::Unknown},
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<html>", State::Unknown},
      {"damaged gzip",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\nConnection: "
       "close\r\n\r\nabcd",
       State::Unknown},
  };
  // Each case gets a new server, clock and checker, so no answer remembered from one case can
  // reach the next.
  for (const Case& c : cases) {
    RawHttpServer server([&c](const std::string&) { return c.response; });
    ManualClock clock;
    Told told;
    Checker checker(Options(server.Base(), &clock));
    checker.Check(Link(Netdisk::Uc, "abcdef12"), "", told.Collect("share"));
    told.WaitFor(1);
    EXPECT_EQ(told.Of("share"), c.want) << c.name;
  }
}

TEST(CheckerTest, NoRequestForWhatIsKnownWithoutOne) {
  RawHttpServer server([](const std::string&) { return Response("200 OK", "", kUcPage); });
  Told told;
  Checker checker(Options(server.Base(), nullptr));
  checker.Check(Link(Netdisk::Xunlei, "VNabcdefgh"), "", told.Collect("xunlei"));
  checker.Check(Link(Netdisk::Mobile, "abcdefgh12"), "", told.Collect("mobile"));
  checker.Check(Link(Netdisk::Ilanzou, "abcdefgh"), "", told.Collect("ilanzou"));
  // Told at once, on the calling thread.
  EXPECT_EQ(told.Count(), 3);
  // Xunlei, Mobile and Ilanzou links are answered Unsupported synchronously, and the server is
  // never contacted.
  for (const char* name : {"xunlei", "mobile", "ilanzou"}) {
    EXPECT_EQ(told.Of(name), State::Unsupported);
    EXPECT_EQ(told.ThreadOf(name), std::this_thread::get_id());
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(CheckerTest, OneRequestForOneKeyAndCode) {
  Mutex mutex;
  Condition opened;
  bool open = false;
  // Every request is held until open is set, so both checks of the same link are in flight
  // together. They share a single request.
  RawHttpServer server([&](const std::string&) {
    MutexLock lock(mutex);
    opened.Wait(mutex, [&]() REQUIRES(mutex) { return open; });
    return Response("200 OK", "", kUcPage);
  });
  ManualClock clock;
  Told told;
  Checker checker(Options(server.Base(), &clock));
  const share::ShareLink link = Link(Netdisk::Uc, "abcdef12");
  checker.Check(link, "", told.Collect("first"));
  checker.Check(link, "", told.Collect("second"));
  {
    MutexLock lock(mutex);
    open = true;
  }
  opened.NotifyAll();
  told.WaitFor(2);
  EXPECT_EQ(told.Of("first"), State::Valid);
  EXPECT_EQ(told.Of("second"), State::Valid);
  // Remembered now: told at once.
  checker.Check(link, "", told.Collect("third"));
  EXPECT_EQ(told.Count(), 3);
  EXPECT_EQ(told.Of("third"), State::Valid);
  EXPECT_EQ(told.ThreadOf("third"), std::this_thread::get_id());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CheckerTest, StartsAtANetdiskWaitForTheClock) {
  RawHttpServer server([](const std::string&) { return Response("200 OK", "", kUcPage); });
  ManualClock clock;
  Told told;
  Checker checker(Options(server.Base(), &clock));
  checker.Check(Link(Netdisk::Uc, "abcdef12"), "", told.Collect("a"));
  checker.Check(Link(Netdisk::Uc, "abcdef34"), "", told.Collect("b"));
  told.WaitFor(1);
  // The clock stands still: the second may not start, however long we look.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(told.Of("b"), std::nullopt);
  // While the clock stands still, a second start at the same netdisk waits. Advancing it 250 ms
  // lets that start go ahead.
  clock.Advance(std::chrono::milliseconds(250));
  told.WaitFor(2);
  EXPECT_EQ(told.Of("b"), State::Valid);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(CheckerTest, ANetdiskThatKeepsLimitingIsGivenUp) {
  RawHttpServer server([](const std::string&) { return Response("429 Too Many", "", ""); });
  ManualClock clock;
  Told told;
  Checker checker(Options(server.Base(), &clock));
  for (const char* id : {"share001", "share002", "share003", "share004", "share005"})
    checker.Check(Link(Netdisk::Uc, id), "", told.Collect(id));
  const std::chrono::seconds pauses[] = {std::chrono::seconds(30), std::chrono::seconds(60),
                                         std::chrono::seconds(120)};
  // After the 1st, 2nd and 3rd 429 answers, the clock moves on 30, 60 and 120 s. The fourth
  // request follows, and the fifth check is told Limited without a request: 4 requests for 5
  // checks.
  for (int i = 0; i < 3; ++i) {
    told.WaitFor(i + 1);
    clock.Advance(pauses[i]);
  }
  told.WaitFor(5);
  for (const char* id : {"share001", "share002", "share003", "share004", "share005"})
    EXPECT_EQ(told.Of(id), State::Limited) << id;
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(CheckerTest, AnswersAreRememberedForTheirTime) {
  RawHttpServer server([](const std::string&) { return Response("200 OK", "", kUcPage); });
  ManualClock clock;
  Told told;
  Checker checker(Options(server.Base(), &clock));
  const share::ShareLink link = Link(Netdisk::Uc, "abcdef12");
  checker.Check(link, "", told.Collect("first"));
  told.WaitFor(1);
  // At 24 h minus 1 s the answer is still remembered. A different code makes a separate entry and
  // a new request. At exactly 24 h the entry has expired and a third request is sent.
  clock.Advance(std::chrono::hours(24) - std::chrono::seconds(1));
  checker.Check(link, "", told.Collect("within"));
  EXPECT_EQ(told.Count(), 2);
  EXPECT_EQ(server.Requests().size(), 1u);
  checker.Check(link, "other", told.Collect("another code"));
  told.WaitFor(3);
  EXPECT_EQ(server.Requests().size(), 2u);
  clock.Advance(std::chrono::seconds(1));
  checker.Check(link, "", told.Collect("after"));
  told.WaitFor(4);
  EXPECT_EQ(told.Of("after"), State::Valid);
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(CheckerTest, AnswersOutliveTheCheckerInItsCacheFolder) {
  RawHttpServer server([](const std::string&) { return Response("200 OK", "", kUcPage); });
  testing::TempDir dir;
  // The cache file starts out damaged. The first checker still answers and leaves a file with the
  // expected header.
  dir.Write(Remembered::kFileName, "damaged\n");
  ManualClock clock;
  const share::ShareLink link = Link(Netdisk::Uc, "abcdef12");
  {
    Told told;
    Checker checker(Options(server.Base(), &clock, dir.Path()));
    checker.Check(link, "", told.Collect("first"));
    told.WaitFor(1);
  }
  EXPECT_TRUE(
      dir.Read(std::string(Remembered::kFileName)).starts_with("fernwick remembered checks 1\n"));
  Told told;
  Checker checker(Options(server.Base(), &clock, dir.Path()));
  // The second checker reads that file and answers synchronously, so the server still counts one
  // request.
  checker.Check(link, "", told.Collect("again"));
  EXPECT_EQ(told.Of("again"), State::Valid);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(CheckerTest, StopEndsAHangingRequestWithinTwoSeconds) {
  Mutex mutex;
  Condition arrived;
  int requests = 0;
  RawHttpServer server([&](const std::string&) {
    {
      MutexLock lock(mutex);
      ++requests;
    }
    arrived.NotifyAll();
    // The server never answers, so the first Uc check hangs. The second Uc check waits behind it,
    // and Quark is a separate netdisk.
    return std::string(RawHttpServer::kNoAnswer);
  });
  Told told;
  auto checker = std::make_unique<Checker>(Options(server.Base(), nullptr));
  checker->Check(Link(Netdisk::Uc, "abcdef12"), "", told.Collect("hanging"));
  checker->Check(Link(Netdisk::Uc, "abcdef34"), "", told.Collect("waiting"));
  checker->Check(Link(Netdisk::Quark, "a1b2c3d4"), "", told.Collect("other"));
  {
    testing::Watchdog watchdog("the first requests");
    MutexLock lock(mutex);
    arrived.Wait(mutex, [&]() REQUIRES(mutex) { return requests >= 1; });
  }
  const auto start = std::chrono::steady_clock::now();
  // Stop has to end the hanging request within 2 s.
  checker->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // A check after Stop, and the checker's destruction, both leave the count at 0: nothing is
  // reported for checks that were cut off or started after Stop.
  checker->Check(Link(Netdisk::Xunlei, "VNabcdefgh"), "", told.Collect("after"));
  checker.reset();
  EXPECT_EQ(told.Count(), 0);
}

}  // namespace
}  // namespace fernwick::check
