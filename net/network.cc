// What every transfer of the program shares: libcurl's start, the limits,
// the trusted certificates, the DNS answers and TLS sessions, and each
// thread's handle with its open connections.
#include <curl/curl.h>

#include <array>
#include <mutex>

#include "net/network.h"
#include "net/transfer.h"
#include "sync/mutex.h"

namespace fernwick {
namespace {

Mutex g_limitsMutex;
NetworkLimits g_limits GUARDED_BY(g_limitsMutex);
std::string g_trustedPem GUARDED_BY(g_limitsMutex);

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

// libcurl's start (TLS, the resolver) costs milliseconds that a program
// starting its window need not spend: it happens with the first transfer.
// Before 7.84 starting was not safe beside other threads, so there it
// happens when InitNetwork is called, before any thread runs.
void StartCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartIsThreadSafe() {
  const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
  return version != nullptr && (version->features & CURL_VERSION_THREADSAFE) != 0;
}

// One easy handle per thread for all its requests: curl_easy_reset clears
// the options between requests but keeps the open connections, so the pages
// of one site, fetched in turn by one thread, travel on one connection.
struct ThreadHandle {
  CURL* curl = nullptr;
  ThreadHandle() {
    StartCurl();
    curl = curl_easy_init();
    if (curl != nullptr && Share() != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, Share());
  }
  ~ThreadHandle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
};

}  // namespace

CURL* HandleOfThisThread() {
  thread_local ThreadHandle handle;
  return handle.curl;
}

void InitNetwork() {
  static const bool later = StartIsThreadSafe();
  if (!later) StartCurl();
}

NetworkLimits CurrentNetworkLimits() {
  MutexLock lock(g_limitsMutex);
  return g_limits;
}

void SetNetworkLimits(const NetworkLimits& limits) {
  MutexLock lock(g_limitsMutex);
  g_limits = limits;
}

void SetTrustedCertificates(std::string pem) {
  MutexLock lock(g_limitsMutex);
  g_trustedPem = std::move(pem);
}

std::string TrustedCertificates() {
  MutexLock lock(g_limitsMutex);
  return g_trustedPem;
}

}  // namespace fernwick
