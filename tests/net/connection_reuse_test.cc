// Connections, TLS sessions and the https move kept across requests, against
// the demo engine on 127.0.0.1 (which counts the connections it accepts).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "net/network.h"
#include "net/strict_transport.h"
#include "net/web_request.h"
#include "tests/support/watchdog.h"
#include "tools/demo_engine.h"

namespace fernwick {
namespace {

using tools::DemoEngine;
using tools::DemoEngineOptions;

// The result page `page` (0-based) of one site.
std::string PagePath(int page) {
  return "/search?q=site:a.example+k&first=" + std::to_string(page * 10 + 1);
}

// Runs `work` on a thread of its own, so that it starts without connections
// left by other tests and its own are closed when it ends.
template <typename Work>
void OnNewThread(Work work) {
  std::thread thread(work);
  thread.join();
}

class ConnectionReuseTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetTrustedCertificates({});
    SetNetworkLimits(NetworkLimits{});
    SharedStrictTransport().Clear();
  }
};

TEST_F(ConnectionReuseTest, OneThreadsPagesTravelOnOneConnection) {
  struct Case {
    const char* what;
    bool tls;
    const char* host;
  } cases[] = {
      {"http by number", false, "127.0.0.1"},
      {"https by name", true, "localhost"},
      {"https by number", true, "127.0.0.1"},
  };
  testing::Watchdog watchdog("eleven pages on two threads");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoEngine engine({.tls = c.tls});
    ASSERT_TRUE(engine.Start());
    SetTrustedCertificates(engine.CertificatePem());
    const std::string origin =
        std::string(c.tls ? "https://" : "http://") + c.host + ":" + std::to_string(engine.Port());
    // Two tasks one after the other, each on its own thread as the search's.
    for (int task = 1; task <= 2; ++task) {
      OnNewThread([&] {
        for (int page = 0; page < 11; ++page) {
          std::string failure;
          WebRequestOptions options;
          options.failure = &failure;
          EXPECT_NE(WebRequest(Text(origin + PagePath(page)), options), "")
              << "page " << page << ": " << failure;
        }
      });
      EXPECT_EQ(engine.Connections(), task);
    }
    EXPECT_EQ(engine.Requests().size(), 22u);
  }
}

TEST_F(ConnectionReuseTest, CancelEndsATransferOnAReusedConnection) {
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    // The status document comes at once; a result page never within the test.
    DemoEngine engine({.delayMs = 600'000, .tls = tls});
    ASSERT_TRUE(engine.Start());
    SetTrustedCertificates(engine.CertificatePem());
    NetworkLimits limits;
    limits.totalSeconds = 600;
    limits.lowSpeedSeconds = 600;
    SetNetworkLimits(limits);
    testing::Watchdog watchdog("a cancelled request on a kept connection");
    OnNewThread([&] {
      EXPECT_EQ(WebRequest(Text(engine.Origin() + "/992.txt")), "1");
      std::atomic_bool cancel{false};
      std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
      });
      std::string failure;
      WebRequestOptions options;
      options.cancel = &cancel;
      options.failure = &failure;
      EXPECT_EQ(WebRequest(Text(engine.Origin() + PagePath(0)), options), "");
      canceller.join();
      EXPECT_EQ(failure, "cancelled");
      // The page was asked on the status document's connection.
      EXPECT_EQ(engine.Connections(), 1);
      // The thread's next request works: on a new connection, since the
      // cancelled one may still carry the unread answer.
      EXPECT_EQ(WebRequest(Text(engine.Origin() + "/992.txt")), "1");
    });
    EXPECT_EQ(engine.Connections(), 2);
    EXPECT_EQ(engine.Requests().size(), 3u);
  }
}

TEST_F(ConnectionReuseTest, HttpHopSkippedOnceTheHostAskedForHttps) {
  struct Case {
    const char* what;
    const char* host;
    int hstsSeconds;
    std::size_t httpRequests;  // of the two requests for the http address
  } cases[] = {
      {"a name that asks for https", "localhost", 86400, 1},
      {"a name that does not ask", "localhost", 0, 2},
      {"an IP number, never remembered", "127.0.0.1", 86400, 2},
  };
  testing::Watchdog watchdog("requests redirected to https");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedStrictTransport().Clear();
    DemoEngine secure({.tls = true, .hstsSeconds = c.hstsSeconds});
    ASSERT_TRUE(secure.Start());
    SetTrustedCertificates(secure.CertificatePem());
    DemoEngine plain(
        {.redirectTo = std::string("https://") + c.host + ":" + std::to_string(secure.Port())});
    ASSERT_TRUE(plain.Start());
    const std::string address =
        std::string("http://") + c.host + ":" + std::to_string(plain.Port()) + PagePath(0);
    OnNewThread([&] {
      const Bytes first = WebRequest(Text(address));
      EXPECT_NE(first, "");
      EXPECT_EQ(WebRequest(Text(address)), first);
    });
    EXPECT_EQ(plain.Requests().size(), c.httpRequests);
    EXPECT_EQ(secure.Requests().size(), 2u);
    EXPECT_EQ(secure.Connections(), 1);  // the second request went on the first's connection
  }
}

TEST_F(ConnectionReuseTest, NoRedirectLeadsAHostFromHttpsBackToHttp) {
  struct Case {
    const char* what;
    const char* plainHost;  // where the https answer redirects to, over http
    int hstsSeconds;
    bool followed;
  } cases[] = {
      {"the same host", "localhost", 0, false},
      {"the same host, which asked for https", "localhost", 86400, false},
      {"another host", "127.0.0.1", 0, true},
  };
  testing::Watchdog watchdog("requests redirected from https to http");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedStrictTransport().Clear();
    DemoEngine plain;
    ASSERT_TRUE(plain.Start());
    DemoEngine secure(
        {.tls = true,
         .hstsSeconds = c.hstsSeconds,
         .redirectTo = std::string("http://") + c.plainHost + ":" + std::to_string(plain.Port())});
    ASSERT_TRUE(secure.Start());
    SetTrustedCertificates(secure.CertificatePem());
    OnNewThread([&] {
      std::string failure;
      WebRequestOptions options;
      options.failure = &failure;
      const Bytes body = WebRequest(
          Text("https://localhost:" + std::to_string(secure.Port()) + "/992.txt"), options);
      EXPECT_EQ(body.view(), c.followed ? "1" : "");
      EXPECT_EQ(failure, c.followed ? "" : "insecure redirect");
    });
    EXPECT_EQ(plain.Requests().size(), c.followed ? 1u : 0u);
  }
}

TEST(StrictTransportStoreTest, HeadersHostsAndPorts) {
  using Clock = StrictTransportStore::Clock;
  const Clock::time_point now = Clock::now();
  struct Case {
    const char* header;
    const char* notedHost;
    int fromHttpPort;  // the http port the request moved from; 0: none
    const char* askedHost;
    int askedPort;
    Clock::duration later;
    std::optional<int> upgrade;
  } cases[] = {
      {"max-age=100", "example.com", 0, "example.com", 80, {}, 443},
      {"max-age=100", "example.com", 0, "EXAMPLE.com", 8080, {}, 8080},     // the same port
      {"max-age=100", "example.com", 8080, "example.com", 8080, {}, 8443},  // the move seen
      {"max-age=100", "example.com", 0, "example.com", 80, std::chrono::seconds(101), {}},
      {"max-age=100", "example.com", 0, "www.example.com", 80, {}, {}},
      {"Max-Age=\"100\"; includeSubDomains", "example.com", 0, "www.example.com", 80, {}, 443},
      {"includeSubDomains", "example.com", 0, "example.com", 80, {}, {}},  // no max-age
      {"max-age=1x", "example.com", 0, "example.com", 80, {}, {}},
      {"max-age=1; max-age=2", "example.com", 0, "example.com", 80, {}, {}},
      {"max-age=100", "127.0.0.1", 0, "127.0.0.1", 80, {}, {}},
      {"max-age=100", "[::1]", 0, "[::1]", 80, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " from " + c.notedHost + ", asked " + c.askedHost + ":" +
                 std::to_string(c.askedPort));
    StrictTransportStore store;
    store.Note(c.notedHost, c.header, c.fromHttpPort, c.fromHttpPort ? 8443 : 443, now);
    EXPECT_EQ(store.Upgrade(c.askedHost, c.askedPort, now + c.later), c.upgrade);
  }
  // A later max-age=0 takes the request back.
  StrictTransportStore store;
  store.Note("example.com", "max-age=100", 0, 443, now);
  store.Note("example.com", "max-age=0", 0, 443, now);
  EXPECT_EQ(store.Upgrade("example.com", 80, now), std::nullopt);
}

}  // namespace
}  // namespace fernwick
