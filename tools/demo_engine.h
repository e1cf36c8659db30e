// A stand-in for the search engine on 127.0.0.1: "/search" answers any site
// restriction and keyword with deterministic result pages, "/992.txt" with
// the status document. Over http or https (a certificate of its own for
// "localhost" and 127.0.0.1), with delays that stand for a distant engine.
// For the run command, the tests and the benchmarks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fernwick::tools {

// How result pages are laid out: the layout the search worker was written
// for, the engine's current one, each site in one of the two (fixed per
// domain), or the current one with share links of today's netdisks in its
// results (ShareResultPage) for every site.
enum class PageLayout { Legacy, Today, Mixed, Shares };

struct DemoEngineOptions {
  int port = 0;                             // 0: any free port
  int pages = 11;                           // pages carrying the next-page marker: all but the last
  int results = 10;                         // result blocks per page
  int delayMs = 0;                          // before each answer of "/search"
  int connectionDelayMs = 0;                // after accepting a connection, as a handshake takes
  std::size_t padding = 0;                  // script and style bytes around the results
  std::optional<std::string> status = "1";  // "/992.txt"; none: 404
  PageLayout layout = PageLayout::Legacy;
  // Domains answered with share pages (ShareResultPage), whatever the layout.
  std::set<std::string> shares = {};
  // Not empty: a list of domains in the program's custom-site form (separated
  // by ";" or line breaks, blanks around them), read again at every search,
  // whose domains are answered with share pages too: the program's list can
  // change while the engine runs.
  std::string sharesFile = {};
  std::set<std::string> challenge = {};  // domains answered with a challenge page
  std::set<std::string> replay = {};     // domains whose later pages repeat the first
  std::set<std::string> cutOff = {};     // domains whose answers break off: a failed request
  // Not empty: a cookie ("NAME=VALUE; path=/") that each first page of a
  // search sets, as the engine sets its own.
  std::string cookie = {};
  bool tls = false;     // https with a self-signed certificate
  int hstsSeconds = 0;  // not 0: every answer asks for https that long
  // Not empty: every request is answered with a permanent redirect to this
  // origin ("https://localhost:443") and the same path and query.
  std::string redirectTo = {};
  // Before answering a search, as the domain's own delay (added to delayMs),
  // and in the domain's own pace: its answers trickle at this many bytes a
  // second.
  std::map<std::string, int> siteDelayMs = {};
  std::map<std::string, int> trickleBytesPerSecond = {};
  // Told of every search's request target, on the engine's thread, before it
  // is answered.
  std::function<void(const std::string& target)> onSearch = {};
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
  // Returns once its threads have ended, which waits for any connection a
  // client still keeps open to close or idle out (up to 120 s): clients close
  // theirs first, as threads do when they end.
  void Stop();
  int Port() const;
  // "127.0.0.1:port", as the engine host.
  std::string Host() const;
  // "http://127.0.0.1:port" or "https://...".
  std::string Origin() const;
  // The request targets (path and query, as sent) of every request so far.
  std::vector<std::string> Requests() const;
  // The value of header `name` in every request so far, in the order of
  // Requests(); empty where a request had none.
  std::vector<std::string> HeaderOfEach(const std::string& name) const;
  // Connections accepted so far.
  int Connections() const;
  // The engine's certificate (PEM) when it speaks https, for clients to trust;
  // empty otherwise.
  std::string CertificatePem() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace fernwick::tools
