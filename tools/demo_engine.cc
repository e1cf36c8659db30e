#include "tools/demo_engine.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "tools/result_page.h"

namespace fernwick::tools {

struct DemoEngine::State {
  DemoEngineOptions options;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenEnded = false;
  int port = -1;
  mutable std::mutex mutex;
  std::vector<std::string> requests;  // guarded by mutex
};

bool MixedIsToday(std::string_view domain) {
  // FNV-1a: the same answer on every run and every platform.
  std::uint32_t hash = 2166136261u;
  for (const char c : domain) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return (hash & 1u) != 0;
}

DemoEngine::DemoEngine(DemoEngineOptions options) : m_state(std::make_unique<State>()) {
  m_state->options = std::move(options);
  // Every task of a search asks at once: no answer may wait for a free thread.
  m_state->server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  m_state->server.Get("/search", [state = m_state.get()](const httplib::Request& request,
                                                         httplib::Response& response) {
    {
      std::lock_guard lock(state->mutex);
      state->requests.push_back(request.target);
    }
    const DemoEngineOptions& settings = state->options;
    if (settings.delayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
    // q = "site:DOMAIN KEYWORD"
    const std::string q = request.get_param_value("q");
    std::string domain, keyword;
    if (q.rfind("site:", 0) == 0) {
      const std::size_t space = q.find(' ');
      domain = q.substr(5, space == std::string::npos ? std::string::npos : space - 5);
      if (space != std::string::npos) keyword = q.substr(space + 1);
    }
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
    const bool today = settings.layout == PageLayout::Today ||
                       (settings.layout == PageLayout::Mixed && MixedIsToday(domain));
    const int step = today ? kTodayPageStep : 10;
    const int page = settings.replay.contains(domain) ? 0 : (offset - 1) / step;
    PageRequest wanted;
    wanted.domain = domain;
    wanted.keyword = keyword;
    wanted.offset = settings.replay.contains(domain) ? 1 : offset;
    wanted.results = settings.results;
    wanted.nextPage = page + 1 < settings.pages;
    wanted.padding = settings.padding;
    if (today) {
      // Serials run on from page to page although the pager's offsets step by 9.
      wanted.offset = page * settings.results + 1;
      response.set_content(TodayResultPage(wanted, page * step + 1 + step),
                           "text/html; charset=utf-8");
    } else {
      response.set_content(ResultPage(wanted), "text/html; charset=utf-8");
    }
  });
  m_state->server.Get("/992.txt", [state = m_state.get()](const httplib::Request& request,
                                                          httplib::Response& response) {
    {
      std::lock_guard lock(state->mutex);
      state->requests.push_back(request.target);
    }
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
  s.port = s.options.port == 0
               ? s.server.bind_to_any_port("127.0.0.1")
               : (s.server.bind_to_port("127.0.0.1", s.options.port) ? s.options.port : -1);
  if (s.port < 0) return false;
  s.listenEnded = false;
  s.thread = std::thread([&s] {
    s.server.listen_after_bind();
    s.listenEnded = true;
  });
  // The server ignores stop() until its loop runs: a Stop() right after
  // Start() would be lost and its join would wait forever.
  while (!s.server.is_running()) {
    if (s.listenEnded) {
      s.thread.join();
      s.port = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

void DemoEngine::Stop() {
  m_state->server.stop();
  if (m_state->thread.joinable()) m_state->thread.join();
}

int DemoEngine::Port() const {
  return m_state->port;
}

std::string DemoEngine::Host() const {
  return "127.0.0.1:" + std::to_string(m_state->port);
}

std::vector<std::string> DemoEngine::Requests() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->requests;
}

}  // namespace fernwick::tools
