#include "net/transfer.h"

#include "net/proxy.h"

namespace fernwick {
namespace {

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
    received->decoding = received->decoder->status();
    if (received->decoding != ContentDecoder::Status::Ok) return 0;  // a coding never offered
    // A page compressed beyond the cap is no page either, and what trails a
    // gzip stream is read even though it is ignored.
    if (received->raw.size() + n > received->cap) {
      received->tooLarge = true;
      return 0;  // fails the transfer
    }
    received->raw.append(data, n);
    return n;
  }
  if (!received->sized) {
    received->sized = true;
    // Room for the announced length at once: growing by appends would copy
    // the body over and over and could leave nearly as much again unused.
    curl_off_t length = -1;
    if (curl_easy_getinfo(received->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
            CURLE_OK &&
        length > 0 && static_cast<std::size_t>(length) <= received->cap)
      EmptyWithRoomFor(received->body->buffer(), static_cast<std::size_t>(length));
  }
  if (received->body->size() + n > received->cap) {
    received->tooLarge = true;
    return 0;  // fails the transfer
  }
  received->body->append(data, n);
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

// "8 MiB", "256 KiB" or "1000 bytes", for the failure's words.
std::string SizeText(std::size_t bytes) {
  if (bytes != 0 && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (std::size_t{1} << 10) == 0)
    return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Hop::Hop(CURL* curl, const HopRequest& request, Received& received)
    : m_curl(curl), m_cancel(request.options->cancel), m_trustedPem(TrustedCertificates()) {
  const RequestTarget& target = *request.target;
  const WebRequestOptions& options = *request.options;
  const NetworkLimits& limits = *request.limits;
  const auto add = [this](const std::string& line) {
    if (curl_slist* grown = curl_slist_append(m_headers, line.c_str())) m_headers = grown;
  };
  for (const Text& line : *request.headerLines) add(line.bytes());
  add("Expect:");  // no "100 Continue" round trip before a body

  received.curl = curl;
  received.decode = options.acceptCompressed;
  received.cap = limits.maxBodyBytes;
  received.headerCap = limits.maxHeaderBytes;
  // "http=" + proxy: the caller's proxy for http addresses only; else the
  // program's, or the environment's as ProxyFor reads it (libcurl is never
  // left to read it: the request line depends on it).
  const bool callersProxy = options.proxy && !target.secure;
  const std::string proxy =
      callersProxy ? options.proxy->bytes() : ProxyFor(target.host, target.secure);
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  // The path goes on the request line byte for byte, as given; to a proxy
  // that forwards an http request, after the origin it is meant for.
  const std::string origin = target.Origin() + "/";
  const std::string requestTarget =
      proxy.empty() || target.secure ? target.path : target.Origin() + target.path;
  curl_easy_setopt(curl, CURLOPT_URL, origin.c_str());
  curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, requestTarget.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent->c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
  if (request.sendBody) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body->c_str());
    if (!request.post) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (options.closeAfter) curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  // Requests and answers are small: no waiting to fill a segment.
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  m_trusted = {m_trustedPem.data(), m_trustedPem.size(), CURL_BLOB_NOCOPY};
  if (!m_trustedPem.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &m_trusted);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeLeft.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  // curl reads the switch only; the cast drops const for its void* slot.
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(m_cancel));  // NOLINT
  // The announced length is the body's as sent, compressed or not: too
  // large a one is refused before it is read.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorText);
  m_errorText[0] = '\0';
}

Hop::~Hop() {
  // Nothing of this hop may stay set on the handle: its buffers die here.
  curl_easy_reset(m_curl);
  curl_slist_free_all(m_headers);
}

CURLcode Hop::Perform() {
  return Cancelled(m_cancel) ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(m_curl);
}

bool TransferFailed(CURLcode code, Received& received) {
  if (code == CURLE_OK && received.decoder && !received.tooLarge) {
    ContentDecoder& decoder = *received.decoder;
    std::string& body = received.body->buffer();
    EmptyWithRoomFor(body, decoder.SizeHint(received.raw));
    received.decoding = decoder.Feed(received.raw, body);
    if (received.decoding == ContentDecoder::Status::Ok) received.decoding = decoder.Finish();
    if (received.decoding == ContentDecoder::Status::TooLarge) received.tooLarge = true;
  }
  return code != CURLE_OK || received.tooLarge || received.headersTooLarge ||
         received.decoding != ContentDecoder::Status::Ok;
}

std::string FailureWords(CURLcode code, const Received& received, const NetworkLimits& limits,
                         const char* errorText, bool pastDeadline, std::string_view deadlineWords,
                         bool* unreadable) {
  *unreadable = !received.tooLarge && received.decoding != ContentDecoder::Status::Ok;
  if (received.headersTooLarge)
    return "the answer's header and trailer lines are larger than " +
           SizeText(limits.maxHeaderBytes);
  if (received.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return "the answer is larger than " + SizeText(limits.maxBodyBytes);
  if (received.decoding == ContentDecoder::Status::Damaged) return "damaged compressed page";
  if (received.decoding == ContentDecoder::Status::Unknown)
    return "page compressed in a way that was not asked for";
  if (code == CURLE_ABORTED_BY_CALLBACK) return "cancelled";
  if (code == CURLE_OPERATION_TIMEDOUT && pastDeadline) return std::string(deadlineWords);
  // libcurl's words for one header line past its limit.
  if (code == CURLE_OUT_OF_MEMORY && !received.sized) return "header too large";
  // The connect timeout and the low-speed limit speak for themselves.
  return errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
}

}  // namespace fernwick
