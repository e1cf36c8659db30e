// A stand-in for the search engine on 127.0.0.1: "/search" answers any site
// restriction and keyword with deterministic result pages, "/992.txt" with
// the status document. For the run command and the tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fernwick::tools {

struct DemoEngineOptions {
  int port = 0;                             // 0: any free port
  int pages = 11;                           // pages carrying the next-page marker: all but the last
  int results = 10;                         // result blocks per page
  int delayMs = 0;                          // before each answer
  std::size_t padding = 0;                  // script and style bytes around the results
  std::optional<std::string> status = "1";  // "/992.txt"; none: 404
};

class DemoEngine {
 public:
  explicit DemoEngine(DemoEngineOptions options = {});
  ~DemoEngine();
  DemoEngine(const DemoEngine&) = delete;
  DemoEngine& operator=(const DemoEngine&) = delete;

  // Listens on 127.0.0.1 in a thread of its own; false when it cannot.
  bool Start();
  void Stop();
  int Port() const;
  // "127.0.0.1:port", as the engine host.
  std::string Host() const;
  // The request targets (path and query, as sent) of every request so far.
  std::vector<std::string> Requests() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace fernwick::tools
