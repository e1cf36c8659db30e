// One complete HTTP exchange: a GET or POST with the program's default
// headers, the body of the final response, its raw headers, the redirect
// target and the cookies it set. What is kept between calls: the shared
// cookie store (used when the caller gives no cookie text), the hosts that
// asked for https only, and, to spare a handshake per page, each thread's
// open connections and the process's DNS answers and TLS sessions.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace fernwick {

// The user agent of every request that names no other.
inline constexpr TextView kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; ZW3KT; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
// The raw-header buffer: headers that do not fit leave it full of blanks.
inline constexpr std::size_t kRawHeaderCapacity = 5000;

// The arguments after the address; each one left empty was not given. The
// pointers are the caller's variables that the request reads and rewrites.
struct WebRequestOptions {
  std::optional<int> method;       // 1 POST, else GET; not 0 sends a body
  std::optional<Text> postText;    //
  Text* cookies = nullptr;         // in/out: sent instead of the shared store
  Text* newCookies = nullptr;      // out
  Text* extraHeaders = nullptr;    // in/out: lines separated by "\r\n"
  Text* redirectTarget = nullptr;  // out
  std::optional<bool> noRedirect;  //
  Bytes* postBytes = nullptr;      // in/out
  std::optional<Text> proxy;       // a proxy for http addresses
  // In place of kDefaultUserAgent; a "User-Agent:" line of the extra
  // headers still comes first.
  std::optional<Text> userAgent;
  Text* rawHeaders = nullptr;  // out
  // Once set, the transfer fails at once (the owner is shutting down).
  const std::atomic_bool* cancel = nullptr;
  // Offer gzip and deflate; the body comes back decoded and the body limit
  // applies to the decoded bytes.
  bool acceptCompressed = false;
  // This request's deadline in seconds, in place of the default one
  // (NetworkLimits::totalSeconds).
  std::optional<long> totalSeconds;
  // Close the connection after this request instead of keeping it for the
  // thread's next one.
  bool closeAfter = false;
  // out: why the request failed, naming the limit that ended it or in
  // libcurl's words (UTF-8); emptied when it did not fail.
  std::string* failure = nullptr;
  // out: the body goes here instead of the result, the buffer's room kept
  // from request to request (emptied on a failure), so that a worker's
  // pages do not take memory from the system and give it back page by page.
  Bytes* body = nullptr;
  // out: the failure was the answer itself, which came but cannot be read
  // (a damaged compressed body), not the network or a limit.
  bool* unreadable = nullptr;
};

// The body of the final response; empty when the request failed (no answer,
// a limit reached, cancelled).
Bytes WebRequest(TextView address, const WebRequestOptions& options = {});

// Where a request for `address` goes.
// Host and path as they go on the wire (an address of the program is ASCII
// once it is a request's).
struct RequestTarget {
  bool secure = false;  // the address starts with "https"
  std::string host;
  int port = 80;
  std::string path;
  std::string Origin() const;  // scheme, host and port
  std::string Url() const;
};
RequestTarget TargetOf(TextView address);

// The header block sent with every request: the extra headers completed with
// the default lines that they lack, and the cookie text when not empty.
Text CompleteHeaders(TextView extraHeaders, TextView address, TextView cookieText);

// The user agent the extra headers ask for, else `fallback`; cut at a line
// break either way.
Text UserAgentOf(TextView extraHeaders, TextView fallback = kDefaultUserAgent);

}  // namespace fernwick
