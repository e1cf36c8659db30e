// One hop of a request on libcurl: the options it is asked with, what it
// received (headers, the body decoded within its cap), and the words for why
// it failed. Internal to the web request.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/content_decoding.h"
#include "net/network.h"
#include "net/web_request.h"
#include "text/text.h"

namespace fernwick {

// This thread's easy handle, which keeps its connections between requests;
// nullptr when libcurl could make none.
CURL* HandleOfThisThread();

// The certificates that https answers must chain to (PEM); empty: the
// system's.
std::string TrustedCertificates();

// What one transfer received.
struct Received {
  CURL* curl = nullptr;
  std::size_t cap = 0;
  Bytes* body = nullptr;  // the caller's buffer, emptied for each answer
  bool sized = false;     // the body's room was chosen when its first bytes came
  bool tooLarge = false;
  // Compressed answers, when offered: decoded here rather than by libcurl,
  // which refuses a gzip of several members and takes one cut short. The
  // body is decoded once whole, into room for the length it announces.
  bool decode = false;
  std::unique_ptr<ContentDecoder> decoder;
  std::string raw;  // as received, before decoding
  ContentDecoder::Status decoding = ContentDecoder::Status::Ok;
  std::size_t headerCap = 0;
  std::size_t headerBytes = 0;  // every header and trailer line so far
  bool headersTooLarge = false;
  // The status line and header lines of the latest response.
  std::vector<std::string> headers;
};

// What a hop is asked with besides its target.
struct HopRequest {
  const RequestTarget* target = nullptr;
  const std::vector<Text>* headerLines = nullptr;  // the block's lines, no user agent
  const Text* userAgent = nullptr;
  bool post = false;
  bool sendBody = false;
  const Bytes* body = nullptr;
  const WebRequestOptions* options = nullptr;
  const NetworkLimits* limits = nullptr;
  std::chrono::milliseconds timeLeft{0};
};

// The options of one hop, set on a handle that was reset. `received`, the
// trusted certificates and the error buffer must outlive the transfer.
class Hop {
 public:
  Hop(CURL* curl, const HopRequest& request, Received& received);
  Hop(const Hop&) = delete;
  Hop& operator=(const Hop&) = delete;
  ~Hop();

  // Runs the transfer; a cancelled one does not start.
  CURLcode Perform();
  const char* ErrorText() const { return m_errorText; }

 private:
  CURL* m_curl;
  const std::atomic_bool* m_cancel;
  curl_slist* m_headers = nullptr;
  std::string m_trustedPem;
  curl_blob m_trusted{};
  char m_errorText[CURL_ERROR_SIZE];
};

// Why a transfer failed, naming the limit that ended it, else in libcurl's
// words; `pastDeadline` when the request's own deadline has come.
// `unreadable` tells an answer that came but cannot be read.
std::string FailureWords(CURLcode code, const Received& received, const NetworkLimits& limits,
                         const char* errorText, bool pastDeadline, std::string_view deadlineWords,
                         bool* unreadable);

// Whether a transfer failed: libcurl's code, or a bound the callbacks met.
// A compressed body must have ended where the answer did.
bool TransferFailed(CURLcode code, Received& received);

}  // namespace fernwick
