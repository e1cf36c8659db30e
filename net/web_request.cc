#include "net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "net/content_decoding.h"
#include "net/cookie_jar.h"
#include "net/cookies.h"
#include "net/network.h"
#include "net/strict_transport.h"
#include "net/url.h"

namespace fernwick {
namespace {

std::mutex g_limitsMutex;
NetworkLimits g_limits;    // guarded by g_limitsMutex
std::string g_trustedPem;  // guarded by g_limitsMutex

// DNS answers and TLS sessions are shared by every thread, so that a
// search's tasks resolve the engine once and resume its TLS session instead
// of a full handshake. Connections are not shared: each thread keeps its own
// (ThreadHandle), which is what one task fetching its pages in turn needs,
// and no thread ever waits for another's connection.
std::array<std::mutex, CURL_LOCK_DATA_LAST> g_shareLocks;

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
  g_shareLocks.at(static_cast<std::size_t>(data)).lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
  g_shareLocks.at(static_cast<std::size_t>(data)).unlock();
}

CURLSH* Share() {
  // Never cleaned up: handles of threads that end late still point at it.
  static CURLSH* const share = [] {
    CURLSH* made = curl_share_init();
    if (made == nullptr) return made;
    curl_share_setopt(made, CURLSHOPT_LOCKFUNC, &LockShare);
    curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    return made;
  }();
  return share;
}

// One easy handle per thread for all its requests: curl_easy_reset clears
// the options between requests but keeps the open connections, so the pages
// of one site, fetched in turn by one thread, travel on one connection.
struct ThreadHandle {
  CURL* curl = nullptr;
  ThreadHandle() {
    curl = curl_easy_init();
    if (curl != nullptr && Share() != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, Share());
  }
  ~ThreadHandle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
};

CURL* HandleOfThisThread() {
  thread_local ThreadHandle handle;
  return handle.curl;
}

using Clock = std::chrono::steady_clock;
// libcurl times a transfer on its own clock and may end it a moment before
// ours says that the deadline has come.
constexpr std::chrono::milliseconds kClockSlack{100};

// What one transfer received.
struct Received {
  CURL* curl = nullptr;
  std::size_t cap = 0;
  Bytes body;
  bool sized = false;  // the body's room was chosen when its first bytes came
  bool tooLarge = false;
  // Compressed answers, when offered: decoded here rather than by libcurl,
  // which refuses a gzip of several members and takes one cut short.
  bool decode = false;
  std::unique_ptr<ContentDecoder> decoder;
  std::size_t rawBytes = 0;  // as received, before decoding
  ContentDecoder::Status decoding = ContentDecoder::Status::Ok;
  std::size_t headerCap = 0;
  std::size_t headerBytes = 0;  // every header and trailer line so far
  bool headersTooLarge = false;
  // The status line and header lines of the latest response.
  std::vector<std::string> headers;
};

// The value of the latest response's header `name` ("Content-Encoding:").
std::string_view HeaderValue(const std::vector<std::string>& headers, std::string_view name) {
  for (const std::string& line : headers)
    if (StartsWithIgnoringAsciiCase(line, name)) return std::string_view(line).substr(name.size());
  return {};
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t n = size * count;
  if (!received->sized && received->decode) {
    const std::string_view coding = HeaderValue(received->headers, "Content-Encoding:");
    if (!coding.empty())
      received->decoder = std::make_unique<ContentDecoder>(coding, received->cap);
  }
  if (received->decoder) {
    received->sized = true;
    received->rawBytes += n;
    // A page compressed beyond the cap is no page either, and what trails a
    // gzip stream is read even though it is ignored.
    if (received->rawBytes > received->cap) {
      received->tooLarge = true;
      return 0;
    }
    received->decoding = received->decoder->Feed(std::string_view(data, n), received->body);
    if (received->decoding == ContentDecoder::Status::TooLarge) received->tooLarge = true;
    return received->decoding == ContentDecoder::Status::Ok ? n : 0;  // 0 fails the transfer
  }
  if (!received->sized) {
    received->sized = true;
    // Room for the announced length at once: growing by appends would copy
    // the body over and over and could leave nearly as much again unused.
    curl_off_t length = -1;
    if (curl_easy_getinfo(received->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK &&
        length > 0 && static_cast<std::size_t>(length) <= received->cap)
      received->body.reserve(static_cast<std::size_t>(length));
  }
  if (received->body.size() + n > received->cap) {
    received->tooLarge = true;
    return 0;  // fails the transfer
  }
  received->body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t n = size * count;
  // Trailers come here too, and a server may send them without end.
  received->headerBytes += n;
  if (received->headerBytes > received->headerCap) {
    received->headersTooLarge = true;
    return 0;  // fails the transfer
  }
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") received->headers.clear();  // a new response begins
  if (!line.empty()) received->headers.emplace_back(line);
  return n;
}

bool Cancelled(const std::atomic_bool* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return Cancelled(static_cast<const std::atomic_bool*>(cancel)) ? 1 : 0;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// "8 MiB", "256 KiB" or "1000 bytes", for the failure's words.
std::string SizeText(std::size_t bytes) {
  if (bytes != 0 && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (std::size_t{1} << 10) == 0)
    return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The raw header text as the system gives it: the status line and every
// header line, each ended by CR LF, then an empty line.
Text RawHeaderText(const std::vector<std::string>& headers) {
  Text raw;
  for (const std::string& line : headers) raw.append(line).append("\r\n");
  if (!raw.empty()) raw.append("\r\n");
  if (raw.empty() || raw.size() + 1 > kRawHeaderCapacity) return Text(kRawHeaderCapacity, ' ');
  return raw;
}

}  // namespace

void InitNetwork() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

NetworkLimits CurrentNetworkLimits() {
  std::lock_guard lock(g_limitsMutex);
  return g_limits;
}

void SetNetworkLimits(const NetworkLimits& limits) {
  std::lock_guard lock(g_limitsMutex);
  g_limits = limits;
}

void SetTrustedCertificates(std::string pem) {
  std::lock_guard lock(g_limitsMutex);
  g_trustedPem = std::move(pem);
}

std::string RequestTarget::Origin() const {
  return (secure ? "https://" : "http://") + host + ":" + std::to_string(port);
}

std::string RequestTarget::Url() const {
  return Origin() + path;
}

RequestTarget TargetOf(std::string_view address) {
  RequestTarget target;
  target.secure = StartsWithIgnoringAsciiCase(address, "https");
  target.host = UrlHost(address);
  target.port = UrlPort(address);
  target.path = UrlPath(address);
  return target;
}

Text UserAgentOf(std::string_view extraHeaders) {
  const int at = FindText(extraHeaders, "User-Agent:", 1, true);
  if (at < 0) return Text(kDefaultUserAgent);
  Text agent = TrimBlanks(TextBetween(extraHeaders, "User-Agent:", "\r\n"));
  // The last line has no line break after it: the rest of that line, not the
  // text after the first ":" of the whole block.
  if (agent.empty()) agent = TextAfterColon(extraHeaders.substr(static_cast<std::size_t>(at) - 1));
  // A line break inside would smuggle header lines onto the wire.
  return agent.substr(0, agent.find_first_of("\r\n"));
}

Text CompleteHeaders(std::string_view extraHeaders, std::string_view address,
                     std::string_view cookieText) {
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

Bytes WebRequest(std::string_view address, const WebRequestOptions& options) {
  InitNetwork();
  CURL* const curl = HandleOfThisThread();
  if (curl == nullptr) return {};
  // Nothing of this request may stay set on the handle once it returns: its
  // buffers and callbacks' data live on this stack.
  struct ResetAtEnd {
    CURL* curl;
    ~ResetAtEnd() { curl_easy_reset(curl); }
  } resetAtEnd{curl};
  const NetworkLimits limits = CurrentNetworkLimits();
  std::string trustedPem;
  {
    std::lock_guard lock(g_limitsMutex);
    trustedPem = g_trustedPem;
  }
  const int method = options.method.value_or(0);
  bool post = method == 1;
  const bool cookieGiven = options.cookies != nullptr;

  Text localHeaders;
  Text& extra = options.extraHeaders ? *options.extraHeaders : localHeaders;
  const Text userAgent = UserAgentOf(extra);
  extra = CompleteHeaders(extra, address, cookieGiven ? *options.cookies : Text());

  Bytes body;
  bool sendBody = method != 0;
  if (sendBody) {
    if (options.postBytes && !options.postBytes->empty()) {
      body = *options.postBytes;
    } else {
      body = BytesToText(options.postText.value_or(Text()));
      if (options.postBytes) *options.postBytes = body;
    }
  }

  // The block goes on the wire as it is, but the user agent travels in its
  // own option so that it stands trimmed where the client puts it.
  std::vector<Text> lines;
  for (Text& line : SplitText(extra, "\r\n"))
    if (!StartsWithIgnoringAsciiCase(line, "User-Agent:")) lines.push_back(std::move(line));

  // One deadline for the whole request, redirects included. Capped far
  // beyond any real use so that the clock arithmetic cannot overflow.
  const long totalSeconds =
      std::clamp(options.totalSeconds.value_or(limits.totalSeconds), 0L, 1L << 30);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(totalSeconds);
  const std::string pastDeadline =
      "the answer was not complete within " + std::to_string(totalSeconds) + " s";

  RequestTarget target = TargetOf(address);
  std::set<Text> secureHosts;  // hosts this request reached over https
  // The http hop this request made on its way, for the store of https hosts.
  Text httpHost;
  int httpPort = 0;
  Received received;
  bool failed = false;
  bool unreadable = false;
  std::string failure;
  char errorText[CURL_ERROR_SIZE];
  for (long hop = 0;; ++hop) {
    const auto timeLeft = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (timeLeft.count() <= 0) {
      failed = true;
      failure = pastDeadline;
      break;
    }
    curl_easy_reset(curl);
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
    Slist headerList;
    const auto add = [&headerList](const std::string& line) {
      curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
      if (grown) {
        (void)headerList.release();
        headerList.reset(grown);
      }
    };
    for (const Text& line : lines) add(line);
    if (options.acceptCompressed) add("Accept-Encoding: gzip, deflate");
    if (!cookieGiven) {
      const std::string stored = SharedCookieJar().Header(target.host, target.path, target.secure);
      if (!stored.empty()) add("Cookie: " + stored);
    }
    add("Expect:");  // no "100 Continue" round trip before a body

    received = Received{};
    received.curl = curl;
    received.decode = options.acceptCompressed;
    received.cap = limits.maxBodyBytes;
    received.headerCap = limits.maxHeaderBytes;
    // The path goes on the request line byte for byte, as given.
    const std::string origin = target.Origin() + "/";
    curl_easy_setopt(curl, CURLOPT_URL, origin.c_str());
    curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, target.path.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    // "http=" + proxy: a proxy for http addresses only; never one from the
    // environment.
    const bool viaProxy = options.proxy && !target.secure;
    curl_easy_setopt(curl, CURLOPT_PROXY, viaProxy ? options.proxy->c_str() : "");
    if (sendBody) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
      if (!post) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (options.closeAfter) curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // Requests and answers are small: no waiting to fill a segment.
    curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
    curl_blob trusted{trustedPem.data(), trustedPem.size(), CURL_BLOB_NOCOPY};
    if (!trustedPem.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &trusted);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLeft.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    // curl reads the switch only; the cast drops const for its void* slot.
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA,
                     const_cast<std::atomic_bool*>(options.cancel));  // NOLINT

    // The announced length is the body's as sent, compressed or not: too
    // large a one is refused before it is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    errorText[0] = '\0';
    const CURLcode code =
        Cancelled(options.cancel) ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    // A compressed body must have ended where the answer did.
    if (code == CURLE_OK && received.decoder) received.decoding = received.decoder->Finish();
    if (code != CURLE_OK || received.tooLarge || received.headersTooLarge ||
        received.decoding != ContentDecoder::Status::Ok) {
      failed = true;
      unreadable = !received.tooLarge && received.decoding != ContentDecoder::Status::Ok;
      if (received.headersTooLarge)
        failure = "the answer's header and trailer lines are larger than " +
                  SizeText(limits.maxHeaderBytes);
      else if (received.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        failure = "the answer is larger than " + SizeText(limits.maxBodyBytes);
      else if (received.decoding == ContentDecoder::Status::Damaged)
        failure = "damaged compressed page";
      else if (received.decoding == ContentDecoder::Status::Unknown)
        failure = "page compressed in a way that was not asked for";
      else if (code == CURLE_ABORTED_BY_CALLBACK)
        failure = "cancelled";
      else if (code == CURLE_OPERATION_TIMEDOUT && Clock::now() + kClockSlack >= deadline)
        failure = pastDeadline;
      else if (code == CURLE_OUT_OF_MEMORY && !received.sized)
        failure = "header too large";  // libcurl's words for one header line past its limit
      else  // the connect timeout and the low-speed limit speak for themselves
        failure = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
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
    RequestTarget redirected = TargetOf(next);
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
  if (failed) return {};
  return std::move(received.body);
}

}  // namespace fernwick
