#include "net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "net/cookie_jar.h"
#include "net/cookies.h"
#include "net/network.h"
#include "net/strict_transport.h"
#include "net/transfer.h"
#include "net/url.h"

namespace fernwick {
namespace {

using Clock = std::chrono::steady_clock;
// libcurl times a transfer on its own clock and may end it a moment before
// ours says that the deadline has come.
constexpr std::chrono::milliseconds kClockSlack{100};

// The raw header text as the system gives it: the status line and every
// header line, each ended by CR LF, then an empty line.
Text RawHeaderText(const std::vector<std::string>& headers) {
  Text raw;
  // libcurl gives the bytes as they came, which the program reads as its text.
  for (const std::string& line : headers) raw.append(TextView(line)).append("\r\n");
  if (!raw.empty()) raw.append("\r\n");
  if (raw.empty() || raw.size() + 1 > kRawHeaderCapacity) return Text(kRawHeaderCapacity, ' ');
  return raw;
}

}  // namespace

std::string RequestTarget::Origin() const {
  return (secure ? "https://" : "http://") + host + ":" + std::to_string(port);
}

std::string RequestTarget::Url() const {
  return Origin() + path;
}

RequestTarget TargetOf(TextView address) {
  RequestTarget target;
  target.secure = StartsWithIgnoringAsciiCase(address, "https");
  target.host = UrlHost(address).bytes();
  target.port = UrlPort(address);
  target.path = UrlPath(address).bytes();
  return target;
}

Text UserAgentOf(TextView extraHeaders, TextView fallback) {
  const int at = FindText(extraHeaders, "User-Agent:", 1, true);
  Text agent(fallback);
  if (at >= 0) {
    agent = TrimBlanks(TextBetween(extraHeaders, "User-Agent:", "\r\n"));
    // The last line has no line break after it: the rest of that line, not
    // the text after the first ":" of the whole block.
    if (agent.empty())
      agent = TextAfterColon(extraHeaders.substr(static_cast<std::size_t>(at) - 1));
  }
  // A line break inside would smuggle header lines onto the wire.
  return agent.substr(0, agent.find_first_of("\r\n"));
}

Text CompleteHeaders(TextView extraHeaders, TextView address, TextView cookieText) {
  Text block(extraHeaders);
  if (FindText(block, "Referer:") < 0)
    block = block.empty() ? "Referer: " + Text(address) : block + "\r\nReferer: " + Text(address);
  if (FindText(block, "Accept:") < 0) block += "\r\nAccept: */*";
  if (FindText(block, "Accept-Language:") < 0) block += "\r\nAccept-Language: zh-cn";
  if (FindText(block, "Content-Type:") < 0)
    block += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (!cookieText.empty()) block += "\r\nCookie: " + Text(cookieText);
  return block;
}

Bytes WebRequest(TextView address, const WebRequestOptions& options) {
  InitNetwork();
  CURL* const curl = HandleOfThisThread();
  if (curl == nullptr) return {};
  const NetworkLimits limits = CurrentNetworkLimits();
  const int method = options.method.value_or(0);
  bool post = method == 1;
  const bool cookieGiven = options.cookies != nullptr;

  Text localHeaders;
  Text& extra = options.extraHeaders ? *options.extraHeaders : localHeaders;
  const Text userAgent =
      UserAgentOf(extra, options.userAgent ? TextView(*options.userAgent) : kDefaultUserAgent);
  extra = CompleteHeaders(extra, address, cookieGiven ? *options.cookies : Text());

  Bytes postBody;
  bool sendBody = method != 0;
  if (sendBody) {
    if (options.postBytes && !options.postBytes->empty()) {
      postBody = *options.postBytes;
    } else {
      postBody = Bytes::Of(BytesToText(options.postText.value_or(Text())));
      if (options.postBytes) *options.postBytes = postBody;
    }
  }

  // The block goes on the wire as it is, but the user agent travels in its
  // own option so that it stands trimmed where the client puts it.
  std::vector<Text> lines;
  for (Text& line : SplitText(extra, "\r\n"))
    if (!StartsWithIgnoringAsciiCase(line, "User-Agent:")) lines.push_back(std::move(line));
  if (options.acceptCompressed) lines.push_back("Accept-Encoding: gzip, deflate");

  // One deadline for the whole request, redirects included. Capped far
  // beyond any real use so that the clock arithmetic cannot overflow.
  const long totalSeconds =
      std::clamp(options.totalSeconds.value_or(limits.totalSeconds), 0L, 1L << 30);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(totalSeconds);
  const std::string pastDeadline =
      "the answer was not complete within " + std::to_string(totalSeconds) + " s";

  Bytes ownBody;
  Bytes& body = options.body != nullptr ? *options.body : ownBody;
  RequestTarget target = TargetOf(address);
  std::set<std::string> secureHosts;  // hosts this request reached over https
  // The http hop this request made on its way, for the store of https hosts.
  std::string httpHost;
  int httpPort = 0;
  Received received;
  bool failed = false;
  bool unreadable = false;
  std::string failure;
  for (long hop = 0;; ++hop) {
    const auto timeLeft = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (timeLeft.count() <= 0) {
      failed = true;
      failure = pastDeadline;
      break;
    }
    if (!target.secure) {
      httpHost = target.host;
      httpPort = target.port;
      // A host that asked for https before is asked over https at once.
      if (const std::optional<int> port =
              SharedStrictTransport().Upgrade(target.host, target.port)) {
        target.secure = true;
        target.port = *port;
      }
    }
    std::vector<Text> hopLines = lines;
    if (!cookieGiven) {
      const std::string stored = SharedCookieJar().Header(target.host, target.path, target.secure);
      if (!stored.empty()) hopLines.push_back("Cookie: " + TextView(stored));
    }
    received = Received{};
    body.clear();  // its room stays for this answer
    received.body = &body;
    HopRequest request;
    request.target = &target;
    request.headerLines = &hopLines;
    request.userAgent = &userAgent;
    request.post = post;
    request.sendBody = sendBody;
    request.body = &postBody;
    request.options = &options;
    request.limits = &limits;
    request.timeLeft = timeLeft;
    Hop transfer(curl, request, received);
    const CURLcode code = transfer.Perform();
    if (TransferFailed(code, received)) {
      failed = true;
      failure = FailureWords(code, received, limits, transfer.ErrorText(),
                             Clock::now() + kClockSlack >= deadline, pastDeadline, &unreadable);
      break;
    }
    if (!cookieGiven) {
      for (const std::string& line : received.headers)
        if (StartsWithIgnoringAsciiCase(line, "Set-Cookie:"))
          SharedCookieJar().Store(target.host, target.path, line.substr(11));
    }
    if (target.secure) {
      // Only the first such line counts; one sent over http means nothing.
      for (const std::string& line : received.headers) {
        if (!StartsWithIgnoringAsciiCase(line, "Strict-Transport-Security:")) continue;
        SharedStrictTransport().Note(target.host, std::string_view(line).substr(26),
                                     httpHost == target.host ? httpPort : 0, target.port);
        break;
      }
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* next = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
    const bool redirect = status >= 300 && status < 400 && next != nullptr;
    if (!redirect || options.noRedirect.value_or(false)) break;
    if (hop >= limits.maxRedirects) {
      failed = true;
      failure = "more than " + std::to_string(limits.maxRedirects) + " redirects";
      break;
    }
    if (post && (status == 301 || status == 302 || status == 303)) {
      post = false;  // as browsers do, the redirected request is a plain GET
      sendBody = false;
    }
    if (target.secure) secureHosts.insert(target.host);
    // The address as the answer gave it, read as the program's text.
    RequestTarget redirected = TargetOf(TextView(std::string_view(next)));
    // A host reached over https is never left for plain http, whether or not
    // it asked for https only: the answer could be read and changed on the way.
    if (!redirected.secure && secureHosts.count(redirected.host) != 0) {
      failed = true;
      failure = "insecure redirect";
      break;
    }
    target = std::move(redirected);
  }

  const Text raw = failed ? Text(kRawHeaderCapacity, ' ') : RawHeaderText(received.headers);
  Text redirectTarget;
  Text newCookies;
  for (const Text& line : SplitText(raw, "\r\n")) {
    if (FindText(line, "Location:") > 0) redirectTarget = TextAfterColon(line);
    if (FindText(line, "Set-Cookie") > 0)
      newCookies += TrimBlanks(TextBetween(line, "Set-Cookie:", ";")) + "; ";
  }
  if (newCookies.size() >= 2) newCookies.resize(newCookies.size() - 2);
  if (cookieGiven) MergeCookies(*options.cookies, newCookies);
  if (redirectTarget.empty()) redirectTarget = raw;
  if (options.rawHeaders) *options.rawHeaders = raw;
  if (options.newCookies) *options.newCookies = newCookies;
  if (options.redirectTarget) *options.redirectTarget = redirectTarget;
  if (options.failure) *options.failure = failure;
  if (options.unreadable) *options.unreadable = unreadable;
  if (failed) body.clear();
  return options.body != nullptr ? Bytes() : std::move(ownBody);
}

}  // namespace fernwick
