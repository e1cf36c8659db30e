#include "tools/demo_engine.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <utility>

#include "sync/mutex.h"
#include "tools/result_page.h"
#include "tools/serving.h"

namespace fernwick::tools {
namespace {

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// A self-signed certificate for "localhost" and 127.0.0.1, made in memory:
// nothing to write, nothing to clean up.
bool MakeCertificate(X509Ptr& certificate, KeyPtr& key) {
  char curve[] = "P-256";  // the key generator takes it as a mutable vararg
  key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve));
  certificate.reset(X509_new());
  if (!key || !certificate) return false;
  X509* x = certificate.get();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 7L * 24 * 3600);
  X509_set_pubkey(x, key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                   std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) return false;
    X509_add_ext(x, extension, -1);
    X509_EXTENSION_free(extension);
  }
  return X509_sign(x, key.get(), EVP_sha256()) != 0;
}

std::string PemOf(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (bio == nullptr) return {};
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace

struct DemoEngine::State {
  DemoEngineOptions options;
  std::unique_ptr<httplib::Server> server;
  std::string certificatePem;
  std::thread thread;
  std::atomic<bool> listenEnded = false;
  int port = -1;
  int listener = -1;
  std::atomic<int> connections = 0;
  mutable Mutex mutex;
  Condition stopping;  // wakes the delays at Stop()
  bool stopped GUARDED_BY(mutex) = false;
  std::vector<std::string> requests GUARDED_BY(mutex);
  std::vector<httplib::Headers> headers GUARDED_BY(mutex);  // of each request

  // Keeps the request's target and headers.
  void Heard(const httplib::Request& request) {
    MutexLock lock(mutex);
    requests.push_back(request.target);
    headers.push_back(request.headers);
  }

  // Waits `ms`, or less when the engine stops meanwhile.
  void Delay(int ms) {
    if (ms <= 0) return;
    MutexLock lock(mutex);
    stopping.WaitFor(mutex, std::chrono::milliseconds(ms),
                     [this]() REQUIRES(mutex) { return stopped; });
  }
};

namespace {

// The server's pool, counting each accepted connection and holding it back
// for the connection delay before the server reads (or shakes hands) on it.
class CountingPool : public httplib::TaskQueue {
 public:
  CountingPool(std::atomic<int>& connections, std::function<void()> delay)
      : m_connections(connections), m_delay(std::move(delay)), m_pool(64) {}
  void enqueue(std::function<void()> fn) override {
    ++m_connections;
    m_pool.enqueue([this, fn = std::move(fn)] {
      m_delay();
      fn();
    });
  }
  void shutdown() override { m_pool.shutdown(); }

 private:
  std::atomic<int>& m_connections;
  std::function<void()> m_delay;
  httplib::ThreadPool m_pool;
};

// The domains of a custom-site list, in lower case as the program searches
// them; none when the file cannot be read.
std::set<std::string> DomainsOfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::set<std::string> domains;
  std::string domain;
  char c = 0;
  const auto take = [&] {
    if (!domain.empty()) domains.insert(std::exchange(domain, {}));
  };
  while (file.get(c)) {
    if (c == ';' || c == '\r' || c == '\n') {
      take();
    } else if (c != ' ' && c != '\t') {
      domain.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  take();
  return domains;
}

}  // namespace

bool MixedIsToday(std::string_view domain) {
  // FNV-1a: the same answer on every run and every platform.
  std::uint32_t hash = 2166136261u;
  for (const char c : domain) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return (hash & 1u) != 0;
}

DemoEngine::DemoEngine(DemoEngineOptions options) : m_state(std::make_unique<State>()) {
  m_state->options = std::move(options);
  State* const state = m_state.get();
  if (state->options.tls) {
    X509Ptr certificate;
    KeyPtr key;
    if (MakeCertificate(certificate, key)) {
      // The server takes its own references to both.
      state->server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
      state->certificatePem = PemOf(certificate.get());
    }
  } else {
    state->server = std::make_unique<httplib::Server>();
  }
  if (!state->server) return;  // Start() says so
  httplib::Server& server = *state->server;
  // Every task of a search asks at once: no answer may wait for a free thread.
  server.new_task_queue = [state] {
    return new CountingPool(state->connections,
                            [state] { state->Delay(state->options.connectionDelayMs); });
  };
  // A task asks its eleven pages on one connection, and may wait for the
  // result list's lock longer than the library's 5 s between two of them.
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(120);
  // Headers and body go out in two writes: without this the body waits for
  // the client's delayed acknowledgement, 40 ms an answer.
  server.set_tcp_nodelay(true);
  server.set_socket_options([state](int socket) {
    httplib::default_socket_options(socket);
    state->listener = socket;
  });
  server.set_pre_routing_handler(
      [state](const httplib::Request& request, httplib::Response& response) {
        if (state->options.redirectTo.empty()) return httplib::Server::HandlerResponse::Unhandled;
        state->Heard(request);
        response.set_redirect(state->options.redirectTo + request.target, 301);
        return httplib::Server::HandlerResponse::Handled;
      });
  server.set_post_routing_handler([state](const httplib::Request&, httplib::Response& response) {
    if (state->options.hstsSeconds > 0)
      response.set_header("Strict-Transport-Security",
                          "max-age=" + std::to_string(state->options.hstsSeconds));
  });
  server.Get("/search", [state](const httplib::Request& request, httplib::Response& response) {
    state->Heard(request);
    const DemoEngineOptions& settings = state->options;
    if (settings.onSearch) settings.onSearch(request.target);
    state->Delay(settings.delayMs);
    // q = "site:DOMAIN KEYWORD"
    const std::string q = request.get_param_value("q");
    std::string domain, keyword;
    if (q.rfind("site:", 0) == 0) {
      const std::size_t space = q.find(' ');
      domain = q.substr(5, space == std::string::npos ? std::string::npos : space - 5);
      if (space != std::string::npos) keyword = q.substr(space + 1);
    }
    if (const auto own = settings.siteDelayMs.find(domain); own != settings.siteDelayMs.end())
      state->Delay(own->second);
    int offset = 1;
    if (request.has_param("first"))
      offset = std::max(1, std::atoi(request.get_param_value("first").c_str()));
    if (settings.cutOff.contains(domain)) {
      // Promises a body and closes the connection without it.
      response.set_content_provider(
          1000, "text/html", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (settings.challenge.contains(domain)) {
      response.set_content(ChallengePage(keyword), "text/html; charset=utf-8");
      return;
    }
    const bool shares =
        settings.layout == PageLayout::Shares || settings.shares.contains(domain) ||
        (!settings.sharesFile.empty() && DomainsOfFile(settings.sharesFile).contains(domain));
    const bool today = shares || settings.layout == PageLayout::Today ||
                       (settings.layout == PageLayout::Mixed && MixedIsToday(domain));
    const int step = today ? kTodayPageStep : 10;
    const int page = settings.replay.contains(domain) ? 0 : (offset - 1) / step;
    // The engine's cookies come with its first page.
    if (!settings.cookie.empty() && !request.has_param("first"))
      response.set_header("Set-Cookie", settings.cookie);
    PageRequest wanted;
    wanted.domain = domain;
    wanted.keyword = keyword;
    wanted.offset = settings.replay.contains(domain) ? 1 : offset;
    wanted.results = settings.results;
    wanted.nextPage = page + 1 < settings.pages;
    wanted.padding = settings.padding;
    std::string body;
    if (today) {
      // Serials run on from page to page although the pager's offsets step by 9.
      wanted.offset = page * settings.results + 1;
      body = shares ? ShareResultPage(wanted, page * step + 1 + step)
                    : TodayResultPage(wanted, page * step + 1 + step);
    } else {
      body = ResultPage(wanted);
    }
    const auto trickle = settings.trickleBytesPerSecond.find(domain);
    if (trickle == settings.trickleBytesPerSecond.end() || trickle->second <= 0) {
      response.set_content(std::move(body), "text/html; charset=utf-8");
      return;
    }
    // A tenth of a second's bytes every tenth of a second, until the engine
    // stops.
    const std::size_t piece = std::max(1, trickle->second / 10);
    const std::size_t size = body.size();
    response.set_content_provider(
        size, "text/html; charset=utf-8",
        [state, piece, body = std::move(body)](std::size_t at, std::size_t length,
                                               httplib::DataSink& sink) {
          state->Delay(100);
          {
            MutexLock lock(state->mutex);
            if (state->stopped) return false;
          }
          const std::size_t n = std::min({piece, length, body.size() - at});
          return sink.write(body.data() + at, n);
        });
  });
  server.Get("/992.txt", [state](const httplib::Request& request, httplib::Response& response) {
    state->Heard(request);
    if (state->options.status)
      response.set_content(*state->options.status, "text/plain");
    else
      response.status = 404;
  });
}

DemoEngine::~DemoEngine() {
  Stop();
}

bool DemoEngine::Start() {
  State& s = *m_state;
  if (s.thread.joinable()) return true;
  if (!s.server || !s.server->is_valid()) return false;
  {
    MutexLock lock(s.mutex);
    s.stopped = false;
  }
  s.port = ServeInThread(*s.server, s.options.port, s.listener, s.thread, s.listenEnded);
  return s.port >= 0;
}

void DemoEngine::Stop() {
  {
    MutexLock lock(m_state->mutex);
    m_state->stopped = true;
  }
  m_state->stopping.NotifyAll();
  if (m_state->server) m_state->server->stop();
  if (m_state->thread.joinable()) m_state->thread.join();
}

int DemoEngine::Port() const {
  return m_state->port;
}

std::string DemoEngine::Host() const {
  return "127.0.0.1:" + std::to_string(m_state->port);
}

std::string DemoEngine::Origin() const {
  return (m_state->options.tls ? "https://" : "http://") + Host();
}

int DemoEngine::Connections() const {
  return m_state->connections;
}

std::string DemoEngine::CertificatePem() const {
  return m_state->certificatePem;
}

std::vector<std::string> DemoEngine::Requests() const {
  MutexLock lock(m_state->mutex);
  return m_state->requests;
}

std::vector<std::string> DemoEngine::HeaderOfEach(const std::string& name) const {
  MutexLock lock(m_state->mutex);
  std::vector<std::string> values;
  for (const httplib::Headers& headers : m_state->headers) {
    const auto found = headers.find(name);  // names compare without case
    values.push_back(found == headers.end() ? std::string() : found->second);
  }
  return values;
}

}  // namespace fernwick::tools
