// A stand-in for the search engine on 127.0.0.1: "/search" answers any site
// restriction and keyword with deterministic result pages, "/992.txt" with
// the status document. For the run command and the tests.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fernwick::tools {

// How result pages are laid out: the layout the search worker was written
// for, the engine's current one, or each site in one of the two (fixed per
// domain).
enum class PageLayout { Legacy, Today, Mixed };

struct DemoEngineOptions {
  int port = 0;                             // 0: any free port
  int pages = 11;                           // pages carrying the next-page marker: all but the last
  int results = 10;                         // result blocks per page
  int delayMs = 0;                          // before each answer
  std::size_t padding = 0;                  // script and style bytes around the results
  std::optional<std::string> status = "1";  // "/992.txt"; none: 404
  PageLayout layout = PageLayout::Legacy;
  std::set<std::string> challenge = {};  // domains answered with a challenge page
  std::set<std::string> replay = {};     // domains whose later pages repeat the first
  std::set<std::string> cutOff = {};     // domains whose answers break off: a failed request
};

// Today's layout steps its pager by this many results, not by 10.
inline constexpr int kTodayPageStep = 9;

// Whether `domain` gets today's layout under PageLayout::Mixed.
bool MixedIsToday(std::string_view domain);

class DemoEngine {
 public:
  explicit DemoEngine(DemoEngineOptions options = {});
  ~DemoEngine();
  DemoEngine(const DemoEngine&) = delete;
  DemoEngine& operator=(const DemoEngine&) = delete;

  // Listens on 127.0.0.1 in a thread of its own and returns once it serves;
  // false when it cannot.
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
