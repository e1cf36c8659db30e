/*
 * Runs HTTP GETs through libcurl, collecting the body into a buffer capped at
 * network::kMaxBodyBytes and applying shared connect, stall, redirect and size limits. A
 * process-wide flag is checked before each transfer and by curl's progress callback during it, so
 * setting it makes transfers fail. The GBK address is converted to UTF-8 before curl sees it.
 */
#include "web/http_get.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "web/codec.h"
#include "web/network.h"

namespace fernwick {
namespace {

std::atomic_bool g_cancelled{false};

struct Body {
  Bytes bytes;
  bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  // The check comes before appending, so the buffer never grows past the cap.
  if (body->bytes.size() + n > network::kMaxBodyBytes) {
    body->tooLarge = true;
    return 0;  // makes curl fail the transfer
  }
  body->bytes.append(data, n);
  return n;
}

// A nonzero return aborts the running transfer.
int CheckCancel(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return network::Cancelled() ? 1 : 0;
}

}  // namespace

namespace network {

bool Cancelled() {
  return g_cancelled.load(std::memory_order_relaxed);
}

void ApplyLimits(CURL* curl) {
  // Keeps curl from using signals for its timeouts, which matters when transfers run on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  // Curl calls CheckCancel only while progress reporting is on.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
}

}  // namespace network

void InitNetwork() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CancelAllTransfers(bool cancel) {
  g_cancelled.store(cancel);
}

std::optional<Bytes> HttpGet(std::string_view address) {
  InitNetwork();
  if (network::Cancelled()) return std::nullopt;
  // Cleanup runs on every return path.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::nullopt;
  const std::string url = GbkToUtf8(address);
  Body body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  network::ApplyLimits(curl.get());
  if (curl_easy_perform(curl.get()) != CURLE_OK || body.tooLarge) return std::nullopt;
  return std::move(body.bytes);
}

}  // namespace fernwick
