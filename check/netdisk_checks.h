// How each netdisk is asked whether a share is still there, and how its
// answer reads: the request (or two) of one check and a classifier of each
// answer. Pure: no network here; the checker sends the requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/state.h"
#include "share/share_link.h"

namespace fernwick::check {

// One request as it goes on the wire: ASCII throughout (ids and codes are
// percent-encoded, JSON bodies escape what is not ASCII).
struct CheckRequest {
  bool post = false;
  std::string url;                   // the netdisk's own address
  std::vector<std::string> headers;  // "Name: value"
  std::string cookie;                // the whole Cookie header's value; empty: none
  std::string body;                  // sent with a POST
  // Share pages may move between the netdisk's hosts; an API that redirects
  // is saying something, so its redirects are read, not followed.
  bool followRedirects = false;
};

// What came back for a request.
struct CheckAnswer {
  // Not empty: no answer that can be read (no connection, a timeout, a limit,
  // cancelled, a damaged body), in a few words.
  std::string failure;
  int status = 0;        // the final response's status; 0: no status line read
  std::string location;  // its Location header, as the netdisk's own address
  std::string body;      // the body, as the netdisk sent it (UTF-8 for all of them)
};

// The status of the status line that starts `rawHeaders`; 0 when there is none.
int StatusOf(std::string_view rawHeaders);
// The value of the first header line named `name` (ASCII case ignored), blanks
// trimmed; empty when there is none.
std::string HeaderValue(std::string_view rawHeaders, std::string_view name);

// The state of a share that is known without a request: 不支持 for the
// netdisks (and kinds of share) whose checks need signed tokens or encrypted
// payloads that we do not make.
std::optional<State> StateWithoutRequest(const share::ShareLink& link);

// `url` as it is sent when requests go to `base` instead of the netdisks:
// BASE/<KeyName of the netdisk>/<path and query of url>. An empty base
// leaves it as it is.
std::string RoutedUrl(std::string_view url, std::string_view base, share::Netdisk netdisk);
// The other way, for an address the answer names: one under BASE/<KeyName>/
// becomes the netdisk's own, on the scheme and host of `original` (the
// request's own address); others stay as they are.
std::string UnroutedUrl(std::string_view url, std::string_view base, share::Netdisk netdisk,
                        std::string_view original);

// The check of one share: the requests it makes in turn and the state their
// answers give. A check whose netdisk needs no request is finished from the
// start.
class ShareCheck {
 public:
  ShareCheck(const share::ShareLink& link, std::string code);

  bool Finished() const { return m_finished; }
  // The request to send now; only while not finished.
  const CheckRequest& Request() const { return m_request; }
  // Reads the answer to Request(): either the next request or the result.
  void Read(const CheckAnswer& answer);

  // Once finished.
  State Result() const { return m_result; }
  // What the deciding answer looked like, for a log line (a failure's words,
  // or the status and the start of the body); short and valid UTF-8.
  const std::string& Seen() const { return m_seen; }

 private:
  void Finish(State state, const CheckAnswer& answer);
  void ReadBaiduVerify(const CheckAnswer& answer);
  void ReadQuarkToken(const CheckAnswer& answer);

  share::ShareLink m_link;
  std::string m_code;
  int m_step = 0;
  // 百度: the code was refused for a reason we do not know; the list is asked
  // without it, to learn at least whether the share is gone.
  bool m_codeUnsettled = false;
  CheckRequest m_request;
  bool m_finished = false;
  State m_result = State::Unknown;
  std::string m_seen;
};

// The first `limit` bytes of `text` or fewer, cut where a UTF-8 character
// starts, as valid UTF-8 (U+FFFD for a sequence that is not), with line
// breaks, other control characters and text-direction marks as blanks.
std::string Excerpt(std::string_view text, std::size_t limit);

}  // namespace fernwick::check
