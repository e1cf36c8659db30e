#include "net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/cookie_jar.h"
#include "net/network.h"
#include "tests/support/raw_http_server.h"

namespace fernwick {
namespace {

using testing::RawHttpServer;
using testing::Response;

std::string Ok(const std::string& body = "body") {
  return Response("200 OK", "", body);
}

// The request's header lines after the request line, without Host.
std::vector<std::string> HeaderLines(const std::string& request) {
  const std::string head = request.substr(0, request.find("\r\n\r\n"));
  std::vector<std::string> lines = SplitText(head, "\r\n");
  lines.erase(lines.begin());
  return lines;
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { SharedCookieJar().Clear(); }
  void TearDown() override { SetNetworkLimits(NetworkLimits{}); }
};

TEST_F(WebRequestTest, PlainGetSendsTheDefaultHeaderBlock) {
  RawHttpServer server([](const std::string&) { return Ok("hello"); });
  const std::string address = server.Base() + "/a/b?x=1&y=%20";
  EXPECT_EQ(WebRequest(address), "hello");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /a/b?x=1&y=%20 HTTP/1.1");
  EXPECT_EQ(
      HeaderLines(requests[0]),
      (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.Port()),
                                "User-Agent: " + std::string(kDefaultUserAgent),
                                "Referer: " + address, "Accept: */*", "Accept-Language: zh-cn",
                                "Content-Type: application/x-www-form-urlencoded"}));
  EXPECT_EQ(requests[0].substr(requests[0].size() - 4), "\r\n\r\n");  // no body

  // GBK bytes in the path travel unchanged.
  WebRequest(server.Base() + "/\xB5\xE7?q=\xB5\xE7");
  const std::string second = server.Requests().at(1);
  EXPECT_EQ(second.substr(0, second.find("\r\n")), "GET /\xB5\xE7?q=\xB5\xE7 HTTP/1.1");
}

TEST_F(WebRequestTest, ExtraHeadersAreCompletedAndWrittenBack) {
  RawHttpServer server([](const std::string&) { return Ok(); });
  Text headers = "X-One: 1\r\nAccept: text/html\r\nUser-Agent:   Test Agent \xA1\xA1";
  WebRequestOptions options;
  options.extraHeaders = &headers;
  WebRequest(server.Base() + "/", options);
  EXPECT_EQ(headers,
            "X-One: 1\r\nAccept: text/html\r\nUser-Agent:   Test Agent \xA1\xA1\r\n"
            "Referer: " +
                server.Base() +
                "/\r\nAccept-Language: zh-cn\r\n"
                "Content-Type: application/x-www-form-urlencoded");
  const auto lines = HeaderLines(server.Requests().at(0));
  EXPECT_EQ(lines.at(1), "User-Agent: Test Agent");  // the last line, trimmed
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("User-Agent", 0) == 0; }),
            1);
  EXPECT_EQ(lines.at(2), "X-One: 1");
  EXPECT_EQ(lines.at(3), "Accept: text/html");
}

TEST_F(WebRequestTest, UserAgentRules) {
  EXPECT_EQ(UserAgentOf(""), kDefaultUserAgent);
  EXPECT_EQ(UserAgentOf("user-agent: A\r\nX: 1"), "A");  // found ignoring case
  EXPECT_EQ(UserAgentOf("User-Agent:  B  "), "B");
  EXPECT_EQ(UserAgentOf("X: 1\r\nUser-Agent: C "), "C");        // the last line, not the first ":"
  EXPECT_EQ(UserAgentOf("User-Agent: D\nX-Evil: 1\r\n"), "D");  // no header smuggling
}

TEST_F(WebRequestTest, TargetsAndDefaultPorts) {
  struct Case {
    std::string address;
    bool secure;
    std::string host;
    int port;
    std::string url;
  } cases[] = {
      {"https://Example.com/x", true, "example.com", 443, "https://example.com:443/x"},
      {"http://example.com", false, "example.com", 80, "http://example.com:80/"},
      {"example.com:8080/q?a=b", false, "example.com", 8080, "http://example.com:8080/q?a=b"},
      {"HTTPS://h:9/", true, "h", 9, "https://h:9/"},
  };
  for (const Case& c : cases) {
    const RequestTarget target = TargetOf(c.address);
    EXPECT_EQ(target.secure, c.secure) << c.address;
    EXPECT_EQ(target.host, c.host) << c.address;
    EXPECT_EQ(target.port, c.port) << c.address;
    EXPECT_EQ(target.Url(), c.url) << c.address;
  }
}

TEST_F(WebRequestTest, OutputsFromTheResponseHeaders) {
  RawHttpServer server([](const std::string&) {
    return Response("200 OK", "Set-Cookie: a=1; Path=/\r\nSet-Cookie:  b=2 ; HttpOnly\r\n", "x");
  });
  Text newCookies, redirect, raw;
  WebRequestOptions options;
  options.newCookies = &newCookies;
  options.redirectTarget = &redirect;
  options.rawHeaders = &raw;
  EXPECT_EQ(WebRequest(server.Base() + "/", options), "x");
  EXPECT_EQ(newCookies, "a=1; b=2");
  EXPECT_EQ(raw.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
  EXPECT_NE(raw.find("Set-Cookie:  b=2 ; HttpOnly\r\n"), std::string::npos);
  EXPECT_EQ(redirect, raw);  // no "Location:" line: the whole header text
}

TEST_F(WebRequestTest, RedirectsFollowedUnlessAskedNotTo) {
  RawHttpServer server([](const std::string& request) {
    if (request.rfind("GET /old", 0) == 0)
      return Response("302 Found", "Location: /new\r\n", "moved");
    return Ok("new page");
  });
  EXPECT_EQ(WebRequest(server.Base() + "/old"), "new page");
  EXPECT_EQ(server.Requests().size(), 2u);

  Text redirect;
  WebRequestOptions options;
  options.noRedirect = true;
  options.redirectTarget = &redirect;
  EXPECT_EQ(WebRequest(server.Base() + "/old", options), "moved");
  EXPECT_EQ(redirect, "/new");
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(WebRequestTest, TooManyRedirectsFail) {
  RawHttpServer server(
      [](const std::string&) { return Response("302 Found", "Location: /\r\n", ""); });
  EXPECT_EQ(WebRequest(server.Base() + "/"), "");
  EXPECT_EQ(server.Requests().size(), 11u);  // the request and ten redirects
}

TEST_F(WebRequestTest, PostWithTextAndWithBytes) {
  RawHttpServer server([](const std::string&) { return Ok("posted"); });
  Bytes postBytes;
  WebRequestOptions options;
  options.method = 1;
  options.postText = "k=v&x=1";
  options.postBytes = &postBytes;
  EXPECT_EQ(WebRequest(server.Base() + "/form", options), "posted");
  EXPECT_EQ(postBytes, "k=v&x=1");  // stored into the bytes variable
  std::string request = server.Requests().at(0);
  EXPECT_EQ(request.rfind("POST /form HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(request.find("Content-Length: 7\r\n"), std::string::npos);
  EXPECT_EQ(request.substr(request.size() - 11), "\r\n\r\nk=v&x=1");

  Bytes binary("a\0b\xFF", 4);
  WebRequestOptions withBytes;
  withBytes.method = 1;
  withBytes.postText = "ignored";
  withBytes.postBytes = &binary;
  WebRequest(server.Base() + "/bin", withBytes);
  request = server.Requests().at(1);
  EXPECT_EQ(request.substr(request.size() - 4), std::string("a\0b\xFF", 4));

  WebRequestOptions getWithBody;  // a method other than 0 and 1 sends a body with GET
  getWithBody.method = 2;
  getWithBody.postText = "q";
  WebRequest(server.Base() + "/g", getWithBody);
  request = server.Requests().at(2);
  EXPECT_EQ(request.rfind("GET /g HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(request.back(), 'q');
}

TEST_F(WebRequestTest, GivenCookieTextIsSentLastAndMerged) {
  RawHttpServer server([](const std::string&) {
    return Response("200 OK", "Set-Cookie: b=3; Path=/\r\nSet-Cookie: c=deleted\r\n", "");
  });
  Text cookies = "a=1; b=2";
  Text newCookies;
  WebRequestOptions options;
  options.cookies = &cookies;
  options.newCookies = &newCookies;
  WebRequest(server.Base() + "/", options);
  EXPECT_EQ(HeaderLines(server.Requests().at(0)).back(), "Cookie: a=1; b=2");
  EXPECT_EQ(cookies, "b=3; a=1");
  EXPECT_EQ(newCookies, "b=3;");  // its blanks removed by the merge
  // A given cookie text keeps the shared store out of it.
  EXPECT_EQ(SharedCookieJar().Header("127.0.0.1", "/", false), "");
}

TEST_F(WebRequestTest, SharedStoreCarriesCookiesBetweenRequests) {
  RawHttpServer server([](const std::string& request) {
    if (request.rfind("GET /login", 0) == 0)
      return Response("302 Found", "Set-Cookie: sid=42; Path=/\r\nLocation: /home\r\n", "");
    return Ok();
  });
  WebRequest(server.Base() + "/login");
  WebRequest(server.Base() + "/other");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(HeaderLines(requests[1]).back(), "Cookie: sid=42");  // the redirected request
  EXPECT_EQ(HeaderLines(requests[2]).back(), "Cookie: sid=42");
}

TEST_F(WebRequestTest, HeadersThatDoNotFitLeaveBlanks) {
  RawHttpServer server([](const std::string&) {
    return Response("200 OK", "X-Big: " + std::string(6000, 'x') + "\r\nLocation: /x\r\n", "b");
  });
  Text raw, redirect;
  WebRequestOptions options;
  options.rawHeaders = &raw;
  options.redirectTarget = &redirect;
  options.noRedirect = true;
  EXPECT_EQ(WebRequest(server.Base() + "/", options), "b");
  EXPECT_EQ(raw, Text(kRawHeaderCapacity, ' '));
  EXPECT_EQ(redirect, raw);  // no header lines were seen
}

TEST_F(WebRequestTest, FailuresGiveEmptyBytesWithinTheLimits) {
  NetworkLimits limits;
  limits.stallSeconds = 1;
  limits.maxBodyBytes = 1 << 20;
  SetNetworkLimits(limits);
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> script;
  } cases[] = {
      {"never answers", [](const std::string&) { return std::string(RawHttpServer::kNoAnswer); }},
      {"body over the cap", [](const std::string&) { return Ok(std::string((1 << 20) + 1, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawHttpServer server(c.script);
    Text raw;
    WebRequestOptions options;
    options.rawHeaders = &raw;
    const auto start = Clock::now();
    EXPECT_EQ(WebRequest(server.Base() + "/", options), "");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(raw, Text(kRawHeaderCapacity, ' '));
  }
  // A port nobody listens on.
  RawHttpServer closed([](const std::string&) { return Ok(); });
  const std::string unreachable = "http://127.0.0.1:1/";
  EXPECT_EQ(WebRequest(unreachable), "");
}

TEST_F(WebRequestTest, CancelledTransfersEndAtOnce) {
  std::atomic_int requests{0};
  RawHttpServer server([&](const std::string&) {
    ++requests;
    return std::string(RawHttpServer::kNoAnswer);
  });
  std::atomic_bool cancel{false};
  WebRequestOptions options;
  options.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  // The server never answers: only the switch can end the transfer before
  // the stall limit (30 s), which the test's watchdog is well below.
  EXPECT_EQ(WebRequest(server.Base() + "/", options), "");
  canceller.join();
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(WebRequest(server.Base() + "/", options), "");  // later ones fail without a request
  EXPECT_EQ(requests.load(), 1);
}

}  // namespace
}  // namespace fernwick
