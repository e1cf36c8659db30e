/*
 * Checks WebRequest against a local RawHttpServer that records each raw request and answers from a
 * script, either as one whole string or written piece by piece through Send. The tests cover the
 * request line and default header block, header options written back to the caller, redirects,
 * POST bodies, cookies from a given text or from SharedCookieJar, decoding of compressed answers,
 * size, time and speed limits, cancelling, and proxy choice from the environment or SetProxy. The
 * fixture empties the shared jar before each test and puts back default NetworkLimits after it,
 * because both outlast a single WebRequest call and tests change them. Watchdog turns a possible
 * hang into a failure, and PeakMemory measures memory growth where a flood could pile up.
 */
#include "net/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

#include "net/cookie_jar.h"
#include "net/network.h"
#include "net/proxy.h"
#include "tests/net/peak_memory.h"
#include "tests/support/compress.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/watchdog.h"

namespace fernwick {
namespace {

using testing::Compress;
using testing::Gzip;
using testing::RawHttpServer;
using testing::Response;
using Send = RawHttpServer::Send;

// A 200 answer with no extra header lines; Response takes the status, the header text and the
// body.
std::string Ok(const std::string& body = "body") {
  return Response("200 OK", "", body);
}

// `size` bytes of body after `head`, written in pieces so that the server
// never holds the whole answer.
void SendBody(const Send& send, const std::string& head, std::size_t size) {
  // A false from send ends the writing, so the server stops as soon as the client has gone instead
  // of pushing the rest.
  if (!send(head)) return;
  // Pieces of 64 KiB: for 8 MiB + 1 bytes the loop sends 128 full pieces and then one of a single
  // byte.
  const std::string piece(64 << 10, 'b');
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, piece.size());
    if (!send(std::string_view(piece).substr(0, n))) return;
    left -= n;
  }
}

// The value of the request's "Cookie:" line; empty when it has none.
std::string CookieLine(const std::string& request) {
  // Searching with the leading line break matches only the start of a header line; begin then
  // skips the 10 characters of "\r\nCookie: " to reach the value.
  const std::size_t at = request.find("\r\nCookie: ");
  if (at == std::string::npos) return {};
  const std::size_t begin = at + 10;
  // With no line end after the value, find gives npos, the length wraps to a huge number and
  // substr takes the rest of the text.
  return request.substr(begin, request.find("\r\n", begin) - begin);
}

// The request's header lines after the request line, without Host.
std::vector<std::string> HeaderLines(const std::string& request) {
  // Only the head before the blank line is split, so a POST body never adds lines; without a blank
  // line find gives npos and the whole request is used.
  const std::string head = request.substr(0, request.find("\r\n\r\n"));
  std::vector<std::string> lines = SplitBytes(head, "\r\n");
  // Only the first element, the request line, is removed, so Host stays the first line returned,
  // as the expected list below shows.
  lines.erase(lines.begin());
  return lines;
}

class WebRequestTest : public ::testing::Test {
 protected:
  // A cookie stored by an earlier test would otherwise go out in this test's requests and change
  // the Cookie lines checked.
  void SetUp() override { SharedCookieJar().Clear(); }
  // Default limits undo any lowered deadline or cap, so later tests do not fail early on a limit
  // set here.
  void TearDown() override { SetNetworkLimits(NetworkLimits{}); }
};

TEST_F(WebRequestTest, PlainGetSendsTheDefaultHeaderBlock) {
  RawHttpServer server([](const std::string&) { return Ok("hello"); });
  const std::string address = server.Base() + "/a/b?x=1&y=%20";
  // The already escaped "%20" and the "&" reach the request line unchanged, so the address is not
  // escaped again.
  EXPECT_EQ(WebRequest(Text(address)), "hello");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /a/b?x=1&y=%20 HTTP/1.1");
  // The order is exact: Host, User-Agent, Referer set to the requested address itself, Accept,
  // Accept-Language, Content-Type; there is no Cookie line because the jar is empty and no cookie
  // text is given.
  EXPECT_EQ(
      HeaderLines(requests[0]),
      (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.Port()),
                                "User-Agent: " + std::string(kDefaultUserAgent.bytes()),
                                "Referer: " + address, "Accept: */*", "Accept-Language: zh-cn",
                                "Content-Type: application/x-www-form-urlencoded"}));
  // The request ends right after the blank line, so a GET with no post text carries no body.
  EXPECT_EQ(requests[0].substr(requests[0].size() - 4), "\r\n\r\n");  // no body

  // GBK bytes in the path travel unchanged.
  WebRequest(Text(server.Base() + "/\xB5\xE7?q=\xB5\xE7"));
  const std::string second = server.Requests().at(1);
  // The request target's bytes are compared as they are, with no escaping applied on the way out.
  EXPECT_EQ(second.substr(0, second.find("\r\n")), "GET /\xB5\xE7?q=\xB5\xE7 HTTP/1.1");
}

TEST_F(WebRequestTest, ExtraHeadersAreCompletedAndWrittenBack) {
  RawHttpServer server([](const std::string&) { return Ok(); });
  // This text lacks Referer, Accept-Language and Content-Type, and its User-Agent line has extra
  // blanks and two trailing bytes above 0x7F.
  Text headers = "X-One: 1\r\nAccept: text/html\r\nUser-Agent:   Test Agent \xA1\xA1";
  WebRequestOptions options;
  options.extraHeaders = &headers;
  WebRequest(Text(server.Base() + "/"), options);
  // The missing defaults are appended after a "\r\n" in the order Referer, Accept-Language,
  // Content-Type; the caller's Accept and User-Agent lines stop those defaults, and no line break
  // follows the last line.
  EXPECT_EQ(headers.bytes(),
            "X-One: 1\r\nAccept: text/html\r\nUser-Agent:   Test Agent \xA1\xA1\r\n"
            "Referer: " +
                server.Base() +
                "/\r\nAccept-Language: zh-cn\r\n"
                "Content-Type: application/x-www-form-urlencoded");
  // lines.at(0) is Host, and the User-Agent line is placed second, ahead of the caller's other
  // lines.
  const auto lines = HeaderLines(server.Requests().at(0));
  // Both the extra blanks and the two trailing high bytes are cut from the value that goes out.
  EXPECT_EQ(lines.at(1), "User-Agent: Test Agent");  // the last line, trimmed
  // Only one User-Agent line goes out even though the caller gave one and a default also exists.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("User-Agent", 0) == 0; }),
            1);
  // The caller's remaining lines follow in their own order.
  EXPECT_EQ(lines.at(2), "X-One: 1");
  EXPECT_EQ(lines.at(3), "Accept: text/html");
}

TEST_F(WebRequestTest, UserAgentRules) {
  EXPECT_EQ(UserAgentOf(""), kDefaultUserAgent);
  EXPECT_EQ(UserAgentOf("user-agent: A\r\nX: 1"), "A");  // found ignoring case
  // Blanks on both sides of the value are cut.
  EXPECT_EQ(UserAgentOf("User-Agent:  B  "), "B");
  EXPECT_EQ(UserAgentOf("X: 1\r\nUser-Agent: C "), "C");        // the last line, not the first ":"
  // A bare "\n" ends the value just as "\r\n" does, so the text after it never goes out as a
  // header of its own.
  EXPECT_EQ(UserAgentOf("User-Agent: D\nX-Evil: 1\r\n"), "D");  // no header smuggling
  // A caller's own default, below the headers' line and cut the same way.
  EXPECT_EQ(UserAgentOf("X: 1", "E/1"), "E/1");
  EXPECT_EQ(UserAgentOf("User-Agent: F", "E/1"), "F");
  // The fallback is cut at its first line break like a header value, leaving "G".
  EXPECT_EQ(UserAgentOf("", "G\r\nX-Evil: 1"), "G");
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
    const RequestTarget target = TargetOf(Text(c.address));
    EXPECT_EQ(target.secure, c.secure) << c.address;
    EXPECT_EQ(target.host, c.host) << c.address;
    EXPECT_EQ(target.port, c.port) << c.address;
    EXPECT_EQ(target.Url(), c.url) << c.address;
  }
}

TEST_F(WebRequestTest, OutputsFromTheResponseHeaders) {
  // The second Set-Cookie has extra blanks, so the expected "a=1; b=2" shows newCookies keeps only
  // trimmed name=value pieces joined by "; ", without attributes such as Path or HttpOnly.
  RawHttpServer server([](const std::string&) {
    return Response("200 OK", "Set-Cookie: a=1; Path=/\r\nSet-Cookie:  b=2 ; HttpOnly\r\n", "x");
  });
  Text newCookies, redirect, raw;
  WebRequestOptions options;
  options.newCookies = &newCookies;
  options.redirectTarget = &redirect;
  options.rawHeaders = &raw;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "x");
  EXPECT_EQ(newCookies, "a=1; b=2");
  // 17 is the length of "HTTP/1.1 200 OK\r\n"; raw holds the status line and header lines as
  // received, spacing included, ending with the blank line.
  EXPECT_EQ(raw.substr(0, 17), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
  EXPECT_NE(raw.find("Set-Cookie:  b=2 ; HttpOnly\r\n"), std::string::npos);
  EXPECT_EQ(redirect, raw);  // no "Location:" line: the whole header text
}

TEST_F(WebRequestTest, RedirectsFollowedUnlessAskedNotTo) {
  RawHttpServer server([](const std::string& request) {
    // rfind with position 0 is a prefix test, so only a request line starting "GET /old" gets the
    // 302.
    if (request.rfind("GET /old", 0) == 0)
      return Response("302 Found", "Location: /new\r\n", "moved");
    return Ok("new page");
  });
  // The relative Location "/new" is followed on the same server, so the caller sees the second
  // page and the server has seen two requests.
  EXPECT_EQ(WebRequest(Text(server.Base() + "/old")), "new page");
  EXPECT_EQ(server.Requests().size(), 2u);

  Text redirect;
  WebRequestOptions options;
  options.noRedirect = true;
  options.redirectTarget = &redirect;
  // With noRedirect the 302's own body comes back, and redirectTarget gets the Location value
  // rather than the whole header text.
  EXPECT_EQ(WebRequest(Text(server.Base() + "/old"), options), "moved");
  EXPECT_EQ(redirect, "/new");
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(WebRequestTest, TooManyRedirectsFail) {
  RawHttpServer server(
      [](const std::string&) { return Response("302 Found", "Location: /\r\n", ""); });
  // Running out of redirects gives an empty result rather than the last 302 body.
  EXPECT_EQ(WebRequest(Text(server.Base() + "/")), "");
  EXPECT_EQ(server.Requests().size(), 11u);  // the request and ten redirects
}

TEST_F(WebRequestTest, PostWithTextAndWithBytes) {
  RawHttpServer server([](const std::string&) { return Ok("posted"); });
  Bytes postBytes;
  WebRequestOptions options;
  // method 1 makes a POST; the post text, stored into postBytes, goes out as the body with
  // Content-Length 7, the length of "k=v&x=1".
  options.method = 1;
  options.postText = "k=v&x=1";
  options.postBytes = &postBytes;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/form"), options), "posted");
  EXPECT_EQ(postBytes, "k=v&x=1");  // stored into the bytes variable
  std::string request = server.Requests().at(0);
  EXPECT_EQ(request.rfind("POST /form HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(request.find("Content-Length: 7\r\n"), std::string::npos);
  // 11 bytes: the 4 of the blank line and the 7 of the body.
  EXPECT_EQ(request.substr(request.size() - 11), "\r\n\r\nk=v&x=1");

  // The explicit length of 4 keeps the zero byte in; because this bytes variable is not empty it
  // is sent and the post text is left out.
  Bytes binary("a\0b\xFF", 4);
  WebRequestOptions withBytes;
  withBytes.method = 1;
  withBytes.postText = "ignored";
  withBytes.postBytes = &binary;
  WebRequest(Text(server.Base() + "/bin"), withBytes);
  request = server.Requests().at(1);
  EXPECT_EQ(request.substr(request.size() - 4), std::string("a\0b\xFF", 4));

  WebRequestOptions getWithBody;  // a method other than 0 and 1 sends a body with GET
  getWithBody.method = 2;
  getWithBody.postText = "q";
  WebRequest(Text(server.Base() + "/g"), getWithBody);
  request = server.Requests().at(2);
  EXPECT_EQ(request.rfind("GET /g HTTP/1.1\r\n", 0), 0u);
  // The body "q" follows the headers although the request line still says GET.
  EXPECT_EQ(request.back(), 'q');
}

TEST_F(WebRequestTest, GivenCookieTextIsSentLastAndMerged) {
  RawHttpServer server([](const std::string&) {
    return Response("200 OK", "Set-Cookie: b=3; Path=/\r\nSet-Cookie: c=deleted\r\n", "");
  });
  // The answer replaces b and marks c as deleted, so the merge below has a replacement and a
  // deletion to apply.
  Text cookies = "a=1; b=2";
  Text newCookies;
  WebRequestOptions options;
  options.cookies = &cookies;
  options.newCookies = &newCookies;
  WebRequest(Text(server.Base() + "/"), options);
  // The given text goes out unchanged as the final header line.
  EXPECT_EQ(HeaderLines(server.Requests().at(0)).back(), "Cookie: a=1; b=2");
  // The cookie text is written back merged: b=3 from the answer first, a=1 kept, b=2 replaced and
  // c dropped as deleted.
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
  WebRequest(Text(server.Base() + "/login"));
  WebRequest(Text(server.Base() + "/other"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The jar takes the 302's Set-Cookie before the redirect is followed, so the very next request
  // already carries it.
  EXPECT_EQ(HeaderLines(requests[1]).back(), "Cookie: sid=42");  // the redirected request
  EXPECT_EQ(HeaderLines(requests[2]).back(), "Cookie: sid=42");
}

TEST_F(WebRequestTest, HeadersThatDoNotFitLeaveBlanks) {
  RawHttpServer server([](const std::string&) {
    // One header line of 6000 bytes makes the header text too large for kRawHeaderCapacity.
    return Response("200 OK", "X-Big: " + std::string(6000, 'x') + "\r\nLocation: /x\r\n", "b");
  });
  Text raw, redirect;
  WebRequestOptions options;
  options.rawHeaders = &raw;
  options.redirectTarget = &redirect;
  options.noRedirect = true;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "b");
  // Header text that does not fit is not cut: raw becomes exactly kRawHeaderCapacity blanks, while
  // the body still comes back.
  EXPECT_EQ(raw, Text(kRawHeaderCapacity, ' '));
  EXPECT_EQ(redirect, raw);  // no header lines were seen
}

TEST_F(WebRequestTest, FailuresGiveEmptyBytesAndSayWhy) {
  // A 1 MiB body cap and a one-second speed window make each failure show quickly.
  NetworkLimits limits;
  limits.lowSpeedSeconds = 1;
  limits.maxBodyBytes = 1 << 20;
  SetNetworkLimits(limits);
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> script;
    const char* reason;  // a part of the failure's words
  } cases[] = {
      {"never answers", [](const std::string&) { return std::string(RawHttpServer::kNoAnswer); },
       "too slow"},
      {"body over the cap", [](const std::string&) { return Ok(std::string((1 << 20) + 1, 'x')); },
       "larger than 1 MiB"},
      {"a compression bomb",
       [](const std::string&) {
         // 4 MiB of one byte compresses to a small body, so the cap has to be applied to the
         // decoded size and not to the bytes received.
         return Response("200 OK", "Content-Encoding: gzip\r\n", Gzip(std::string(4 << 20, 'x')));
       },
       "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawHttpServer server(c.script);
    Text raw;
    std::string failure;
    WebRequestOptions options;
    options.rawHeaders = &raw;
    options.failure = &failure;
    options.acceptCompressed = true;
    // Every failure gives an empty result and leaves raw as blanks, even when the header lines had
    // arrived.
    EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    EXPECT_EQ(raw, Text(kRawHeaderCapacity, ' '));
  }
  // A port nobody listens on.
  std::string failure;
  WebRequestOptions options;
  options.failure = &failure;
  // Nothing listens on port 1 here, so the connection fails and some reason is written.
  EXPECT_EQ(WebRequest("http://127.0.0.1:1/", options), "");
  EXPECT_FALSE(failure.empty());
}

TEST_F(WebRequestTest, CompressedAnswersAreDecodedWhenOffered) {
  // 300 KiB, decoded, sent gzip-compressed.
  const std::string page(300 << 10, 'p');  // a result page's size, decoded
  std::string request;
  RawHttpServer server([&](const std::string& sent) {
    request = sent;
    return Response("200 OK", "Content-Encoding: gzip\r\n", Gzip(page));
  });
  // failure starts filled, so the check below shows that a success sets it to "".
  std::string failure = "left over";
  WebRequestOptions options;
  options.acceptCompressed = true;
  options.failure = &failure;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options).view(), page);
  EXPECT_EQ(failure, "");
  // Setting acceptCompressed adds this request header.
  EXPECT_NE(request.find("Accept-Encoding: gzip, deflate\r\n"), std::string::npos) << request;
  // Not offered: no such header goes out.
  WebRequest(Text(server.Base() + "/"));
  EXPECT_EQ(request.find("Accept-Encoding"), std::string::npos) << request;
}

TEST_F(WebRequestTest, CompressedBodiesAreReadAsGzipReadsThemOrSaidToBeDamaged) {
  const std::string page = "<html>" + std::string(20000, 'p') + "</html>";
  const std::string half = page.substr(0, page.size() / 2);
  const std::string gzip = Gzip(page);
  std::string corrupt = gzip;
  // XOR with 0x55 changes 20 bytes past the 10-byte gzip header, so the header is still recognised
  // but the compressed data is damaged.
  for (std::size_t i = 20; i < 40; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x55);
  const struct {
    const char* what;
    std::string coding;
    std::string body;
    std::optional<std::string> read;  // none: damaged
  } cases[] = {
      {"one member", "gzip", gzip, page},
      {"two members", "gzip", Gzip(half) + Gzip(page.substr(half.size())), page},
      {"junk after the stream", "gzip", gzip + "<junk>", page},
      {"zeros after the stream", "x-gzip", gzip + std::string(100, '\0'), page},
      {"deflate with its wrapper", "deflate", Compress(page, 15), page},
      {"deflate without", "Deflate", Compress(page, -15), page},
      {"two codings", "deflate, gzip", Gzip(Compress(page, 15)), page},
      {"nothing at all", "gzip", "", ""},
      {"cut short", "gzip", gzip.substr(0, gzip.size() - 12), std::nullopt},
      {"cut inside the header", "gzip", gzip.substr(0, 1), std::nullopt},
      {"corrupt", "gzip", corrupt, std::nullopt},
      {"no gzip at all", "gzip", page, std::nullopt},
      {"a second member cut short", "gzip", gzip + gzip.substr(0, 30), std::nullopt},
  };
  // Several gzip members read as one page, bytes after a complete stream are ignored, "x-gzip" and
  // any case of "deflate" are accepted, deflate is read with or without its zlib wrapper, two
  // listed codings are undone last one first, and an empty body reads as empty; every other row
  // must be reported as damaged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawHttpServer server([&](const std::string&) {
      return Response("200 OK", "Content-Encoding: " + c.coding + "\r\n", c.body);
    });
    std::string failure;
    bool unreadable = false;
    WebRequestOptions options;
    options.acceptCompressed = true;
    options.failure = &failure;
    options.unreadable = &unreadable;
    const Bytes body = WebRequest(Text(server.Base() + "/"), options);
    // A damaged body gives no partial page: the result is empty, failure names the damage and
    // unreadable is set.
    EXPECT_EQ(body.view(), c.read.value_or(""));
    EXPECT_EQ(failure, c.read ? "" : "damaged compressed page");
    EXPECT_EQ(unreadable, !c.read);
  }
  // A coding never offered is unreadable too; a body that is too large is not.
  const struct {
    std::string coding;
    std::string body;
    const char* failure;
    bool unreadable;
  } refused[] = {
      {"br", "x", "page compressed in a way that was not asked for", true},
      {"gzip, gzip, gzip, gzip", gzip, "page compressed in a way that was not asked for", true},
      {"gzip", Gzip(std::string((8 << 20) + 1, 'x')), "the answer is larger than 8 MiB", false},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.coding);
    RawHttpServer server([&](const std::string&) {
      return Response("200 OK", "Content-Encoding: " + c.coding + "\r\n", c.body);
    });
    std::string failure;
    // unreadable starts as the opposite of the expected value, so the check proves the call wrote
    // it.
    bool unreadable = !c.unreadable;
    WebRequestOptions options;
    options.acceptCompressed = true;
    options.failure = &failure;
    options.unreadable = &unreadable;
    // A coding outside those offered and a list of four gzip codings are refused as unreadable,
    // while a page that decodes past 8 MiB fails on size with unreadable left false.
    EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(unreadable, c.unreadable);
  }
}

TEST_F(WebRequestTest, AHeaderLineTooLargeIsSaidSo) {
  RawHttpServer server([](const std::string&) {
    // A single header line of 1 MiB ends the request with no body at all.
    return Response("200 OK", "X-Big: " + std::string(1 << 20, 'h') + "\r\n", "body");
  });
  std::string failure;
  WebRequestOptions options;
  options.failure = &failure;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
  EXPECT_EQ(failure, "header too large");
}

TEST_F(WebRequestTest, EndlessTrailersEndAtTheHeaderCap) {
  // A chunked body, then trailer lines without end: the server stops only
  // when the client leaves or after far more than a page's worth.
  constexpr std::size_t kFlood = std::size_t{50} << 20;
  // Counts the trailer bytes the server managed to send, for the line printed after the request.
  std::atomic_size_t sent{0};
  RawHttpServer server([&](const std::string&, const Send& send) {
    if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n")) return;
    std::string lines;
    // About 64 KiB of numbered trailer lines, sent again and again until the flood size is reached
    // or the client leaves.
    for (int i = 0; lines.size() < (64 << 10); ++i)
      lines += "X-Trailer-" + std::to_string(i) + ": " + std::string(40, 't') + "\r\n";
    while (sent < kFlood && send(lines)) sent += lines.size();
  });
  testing::Watchdog watchdog("a request answered with endless trailers");
  // The first transfer of the process sets up libcurl and its TLS library
  // for good: not what is measured here.
  RawHttpServer plain([](const std::string&) { return Ok(); });
  WebRequest(Text(plain.Base() + "/"));
  // PeakMemory measures from here, after the warm-up request, so only the flooded request counts.
  testing::PeakMemory peak;
  std::string failure;
  Text raw;
  WebRequestOptions options;
  options.failure = &failure;
  options.rawHeaders = &raw;
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
  const std::size_t growth = peak.GrowthBytes();
  std::printf("endless trailers: %zu KiB sent, peak memory grew by %zu KiB\n", sent.load() >> 10,
              growth >> 10);
  // The lines after the headers count toward the same 256 KiB cap as the headers, and going past
  // it ends the request.
  EXPECT_NE(failure.find("header and trailer lines are larger than 256 KiB"), std::string::npos)
      << failure;
  EXPECT_EQ(raw, Text(kRawHeaderCapacity, ' '));
  // Growth must stay under a fifth of the 50 MiB flood, 10 MiB, which fails if the trailers were
  // kept in memory.
  EXPECT_LT(growth, kFlood / 5);
}

TEST_F(WebRequestTest, SlowAnswersEndAtTheirDeadlineOrSpeedLimit) {
  // One byte every 50 ms (20 bytes a second) of a body that never completes;
  // the server gives up on its own after 10 s so that a missing limit shows
  // as a failed expectation rather than a hang.
  RawHttpServer server([](const std::string&, const Send& send) {
    // Content-Length 100000 against at most 200 bytes sent, so the body never completes.
    if (!send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
    for (int i = 0; i < 200 && send("x"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  struct Case {
    const char* what;
    long totalSeconds;
    long lowSpeedBytesPerSecond;
    long lowSpeedSeconds;
    std::optional<long> ownDeadline;
    const char* reason;
  } cases[] = {
      {"the default deadline", 1, 1, 600, std::nullopt, "not complete within 1 s"},
      {"the request's own deadline", 600, 1, 600, 1, "not complete within 1 s"},
      {"the low-speed limit", 600, 100, 1, std::nullopt, "too slow"},
  };
  testing::Watchdog watchdog("requests to a dripping server");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkLimits limits;
    limits.totalSeconds = c.totalSeconds;
    limits.lowSpeedBytesPerSecond = c.lowSpeedBytesPerSecond;
    limits.lowSpeedSeconds = c.lowSpeedSeconds;
    SetNetworkLimits(limits);
    std::string failure;
    WebRequestOptions options;
    // nullopt leaves the NetworkLimits deadline in force.
    options.totalSeconds = c.ownDeadline;
    options.failure = &failure;
    EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
  }
}

TEST_F(WebRequestTest, CookieFloodsLeaveRequestsWorkingAndTheHeaderBounded) {
  // At most 50 cookies of at most 4 KiB each go to one host.
  constexpr std::size_t kMostCookieText = 50 * (4096 + 1) + 49 * 2;
  struct Case {
    const char* what;
    std::size_t valueSize;
    std::size_t cookiesSent;  // in the last request
  } cases[] = {
      {"a new 90 KB cookie with every answer", 90'000, 0},
      {"a new 3 KB cookie with every answer", 3'000, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedCookieJar().Clear();
    int answers = 0;
    RawHttpServer server([&](const std::string&) {
      return Response("200 OK",
                      "Set-Cookie: c" + std::to_string(answers++) + "=" +
                          std::string(c.valueSize, 'v') + "; Path=/\r\n",
                      "ok");
    });
    // The 60th request goes out after 59 answers have set c0 to c58, which is why c58 is the
    // newest cookie it carries.
    constexpr int kRequests = 60;
    for (int i = 0; i < kRequests; ++i) {
      std::string failure;
      WebRequestOptions options;
      options.failure = &failure;
      // ASSERT stops the case at the first request that fails, showing its index and reason.
      ASSERT_EQ(WebRequest(Text(server.Base() + "/"), options), "ok") << i << ": " << failure;
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size_t{kRequests});
    for (const std::string& request : requests)
      EXPECT_LE(CookieLine(request).size(), kMostCookieText);
    const std::vector<std::string> last = SplitBytes(CookieLine(requests.back()), "; ");
    if (c.cookiesSent == 0) {
      EXPECT_EQ(CookieLine(requests.back()), "");
    } else {
      // The oldest were dropped first: c0 to c8 made room for c50 to c58.
      ASSERT_EQ(last.size(), c.cookiesSent);
      EXPECT_EQ(last.front().substr(0, 3), "c9=");
      EXPECT_EQ(last.back().substr(0, 4), "c58=");
    }
  }
}

TEST_F(WebRequestTest, BodiesAreCappedAt8MiB) {
  // 8 MiB is 8,388,608 bytes: exactly that many is kept and one more fails, both with a
  // Content-Length and chunked.
  constexpr std::size_t kCap = std::size_t{8} << 20;
  struct Case {
    std::size_t size;
    bool lengthGiven;  // else chunked
    bool kept;
  } cases[] = {
      {kCap, true, true},
      {kCap + 1, true, false},
      {kCap, false, true},
      {kCap + 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) +
                 (c.lengthGiven ? " bytes with their length" : " bytes chunked"));
    RawHttpServer server([&](const std::string&, const Send& send) {
      if (c.lengthGiven) {
        SendBody(send, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.size) + "\r\n\r\n",
                 c.size);
        return;
      }
      // One chunk: its size line, the bytes, and the last chunk.
      std::ostringstream sizeLine;
      // A chunk size line is hexadecimal: 8,388,608 is written "800000".
      sizeLine << std::hex << c.size;
      SendBody(send,
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + sizeLine.str() + "\r\n",
               c.size);
      // Ends the chunk's data, then sends the last chunk of size 0 and an empty trailer.
      send("\r\n0\r\n\r\n");
    });
    std::string failure;
    WebRequestOptions options;
    options.failure = &failure;
    const Bytes body = WebRequest(Text(server.Base() + "/"), options);
    EXPECT_EQ(body.size(), c.kept ? c.size : 0);
    if (!c.kept) {
      EXPECT_NE(failure.find("larger than 8 MiB"), std::string::npos) << failure;
    }
  }
}

TEST_F(WebRequestTest, BodyOfAGivenLengthIsHeldWithoutSlack) {
  // Appending piece by piece would leave up to as much again unused.
  const std::size_t size = (std::size_t{5} << 20) + 12345;
  RawHttpServer server([&](const std::string&, const Send& send) {
    SendBody(send, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n", size);
  });
  const Bytes body = WebRequest(Text(server.Base() + "/"));
  ASSERT_EQ(body.size(), size);
  EXPECT_LT(body.capacity() - body.size(), std::size_t{64});
}

TEST_F(WebRequestTest, ABodyBufferKeepsItsRoomFromRequestToRequest) {
  const std::string big(200 << 10, 'b');
  RawHttpServer server([&](const std::string& request) {
    if (request.find("GET /big") == 0) return Ok(big);
    if (request.find("GET /gone") == 0) return std::string(RawHttpServer::kNoAnswer);
    return Ok("small");
  });
  Bytes body;
  WebRequestOptions options;
  options.body = &body;
  // With a body buffer given, the page goes into it and the return value is empty.
  EXPECT_EQ(WebRequest(Text(server.Base() + "/big"), options), "");  // the body went to the buffer
  EXPECT_EQ(body.view(), big);
  const char* const room = body.data();
  EXPECT_EQ(WebRequest(Text(server.Base() + "/small"), options), "");
  EXPECT_EQ(body, "small");
  // "small" fits in the room left from the 200 KiB page, so the buffer's memory is reused and not
  // allocated again.
  EXPECT_EQ(body.data(), room);  // the same memory, not given back and taken again
  EXPECT_GE(body.capacity(), big.size());
  // A failure empties it.
  NetworkLimits limits;
  // A one-second deadline makes the never-answered "/gone" request fail quickly.
  limits.totalSeconds = 1;
  SetNetworkLimits(limits);
  EXPECT_EQ(WebRequest(Text(server.Base() + "/gone"), options), "");
  EXPECT_EQ(body, "");
}

TEST_F(WebRequestTest, CancelledTransfersEndAtOnce) {
  // Counts requests that reached the server, to tell a cancelled transfer from one never started.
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
  // The server never answers and the limits are out of reach: only the
  // switch can end the transfer; the watchdog turns a hang into a failure.
  NetworkLimits limits;
  limits.totalSeconds = 600;
  limits.lowSpeedSeconds = 600;
  SetNetworkLimits(limits);
  testing::Watchdog watchdog("a cancelled request");
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options), "");
  canceller.join();
  EXPECT_EQ(requests.load(), 1);
  // The switch stays set, so this call returns at once without sending anything, and the count
  // stays at 1.
  EXPECT_EQ(WebRequest(Text(server.Base() + "/"), options),
            "");  // later ones fail without a request
  EXPECT_EQ(requests.load(), 1);
}

// The proxy variables as a test sets them, put back as they were after it.
class ProxyEnvironment {
 public:
  // Saves each set variable and then clears them all, so every case starts with no proxy in the
  // environment.
  ProxyEnvironment() {
    for (const char* name : kNames)
      if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
    Clear();
  }
  // Removes what the test set, restores the saved values and resets the program's own proxy choice
  // to none.
  ~ProxyEnvironment() {
    Clear();
    for (const auto& [name, value] : m_saved) ::setenv(name, value.c_str(), 1);
    SetProxy(std::nullopt);
  }
  void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  void Clear() {
    for (const char* name : kNames) ::unsetenv(name);
  }

 private:
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  // The names point at the static strings in kNames, so the pointers stay valid for the object's
  // life.
  std::vector<std::pair<const char*, std::string>> m_saved;
};

TEST_F(WebRequestTest, RequestsGoThroughTheProxyTheEnvironmentOrTheProgramNames) {
  ProxyEnvironment environment;
  RawHttpServer proxy([](const std::string& request) {
    // A CONNECT gets a 403, so tunnelled https fails at the proxy, while a plain request gets
    // "proxied"; the origin answers "direct".
    return request.rfind("CONNECT ", 0) == 0 ? "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"
                                             : Ok("proxied");
  });
  RawHttpServer origin([](const std::string&) { return Ok("direct"); });
  const Text address(origin.Base() + "/p?q=1");
  // A request through a proxy carries the whole address, scheme, host and port included, in its
  // request line.
  const std::string requestLine = "GET " + origin.Base() + "/p?q=1 HTTP/1.1\r\n";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> variables;
    // nullopt leaves the choice to the environment, a proxy address overrides the environment and
    // its no_proxy list, and "" goes direct.
    std::optional<std::string> program;  // SetProxy
    std::string body;
  } cases[] = {
      {"none set", {}, std::nullopt, "direct"},
      {"http_proxy", {{"http_proxy", proxy.Base()}}, std::nullopt, "proxied"},
      {"all_proxy", {{"ALL_PROXY", proxy.Base()}}, std::nullopt, "proxied"},
      {"https_proxy is for https only", {{"https_proxy", proxy.Base()}}, std::nullopt, "direct"},
      {"no_proxy names the host",
       {{"http_proxy", proxy.Base()}, {"no_proxy", "example.com, 127.0.0.1"}},
       std::nullopt,
       "direct"},
      {"no_proxy names another",
       {{"http_proxy", proxy.Base()}, {"NO_PROXY", "127.0.0.2"}},
       std::nullopt,
       "proxied"},
      {"the program's proxy over the environment's",
       {{"http_proxy", "http://127.0.0.1:1"}, {"no_proxy", "*"}},
       proxy.Base(),
       "proxied"},
      {"the program goes direct", {{"http_proxy", proxy.Base()}}, "", "direct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    environment.Clear();
    for (const auto& [name, value] : c.variables) environment.Set(name, value);
    SetProxy(c.program);
    // Remembers the count, so each case checks that exactly one new request reached the proxy.
    const std::size_t asked = proxy.Requests().size();
    EXPECT_EQ(WebRequest(address).view(), c.body);
    if (c.body == "proxied") {
      ASSERT_EQ(proxy.Requests().size(), asked + 1);
      // A proxy is told the whole address, the path as given.
      EXPECT_EQ(proxy.Requests().back().rfind(requestLine, 0), 0u) << proxy.Requests().back();
    }
  }
  // https goes through a tunnel that the proxy opens, or does not.
  environment.Clear();
  SetProxy(std::nullopt);
  environment.Set("https_proxy", proxy.Base());
  std::string failure;
  WebRequestOptions options;
  options.failure = &failure;
  EXPECT_EQ(WebRequest("https://share.example.invalid/s/1", options), "");
  EXPECT_FALSE(failure.empty());
  // For https the proxy is asked to open a tunnel to the host on port 443; its 403 makes the
  // request fail.
  EXPECT_EQ(proxy.Requests().back().rfind("CONNECT share.example.invalid:443 HTTP/1.1\r\n", 0), 0u)
      << proxy.Requests().back();
}

// "*" covers every host; a name entry covers the host itself and its subdomains, ignoring case, a
// leading dot and a trailing dot, but "a.com" does not cover "ba.com"; an address entry covers
// only that exact address; empty entries between commas are skipped.
TEST(NoProxy, WhichHostsGoDirect) {
  struct Case {
    const char* list;
    const char* host;
    bool direct;
  } cases[] = {
      {"", "a.com", false},
      {"*", "a.com", true},
      {"a.com", "a.com", true},
      {"a.com", "www.a.com", true},
      {".a.com", "www.a.com", true},
      {"A.COM.", "a.com", true},
      {"a.com", "ba.com", false},
      {"b.com, a.com", "a.com", true},
      {"0.1", "127.0.0.1", false},  // an address is no domain
      {"127.0.0.1", "127.0.0.1", true},
      {"::1", "::1", true},
      {" , ,", "a.com", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoProxyCovers(c.list, c.host), c.direct) << c.list << " " << c.host;
}

}  // namespace
}  // namespace fernwick
