// What a worker holds and churns per page: the most heap a search holds at
// once, in pages, for one worker alone and per worker of 22; and the page
// faults and time a page costs in a long search, where a heap that gives a
// page's buffers back to the system and takes them again shows.
//
// The demo engine runs as a process of its own, so that only the search's
// memory is counted.
//
// usage: worker_memory
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "search/site_catalogue.h"
#include "tools/result_page.h"

namespace {

// Every allocation of the program counted, and the most held at once.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Count(long long bytes) {
  const long long now = g_live.fetch_add(bytes) + bytes;
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size + 16);
  if (memory == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(memory) = size;
  Count(static_cast<long long>(size));
  return static_cast<char*>(memory) + 16;
}
void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  char* start = static_cast<char*>(memory) - 16;
  Count(-static_cast<long long>(*reinterpret_cast<std::size_t*>(start)));
  std::free(start);
}
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}

namespace {

using namespace fernwick;

struct Search {
  double pages = 0;       // the pages asked
  long long peak = 0;     // bytes above what was held before
  long faults = 0;        // minor page faults
  double cpuSeconds = 0;  // the search's own, the engine's not counted
};

Search Run(const std::string& engineHost, int sites, int rounds) {
  runtime::HeadlessRuntime rt("/nonexistent");
  app::Program program;
  program.EngineHost = Text(engineHost);
  program.StatusDocumentUrl = Text("http://" + engineHost + "/992.txt");
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  for (const search::Site& site : search::SiteCatalogue)
    rt.SetChecked(main, site.checkBox, site.index <= sites);
  rt.Type(main, main_controls::kKeyword, "k");
  Search result;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const long long held = g_live.load();
  g_peak = held;
  for (int round = 0; round < rounds; ++round) {
    rt.Click(main, main_controls::kSearchButton);
    program.SearchThreadTable.JoinAll();
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  result.cpuSeconds = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                      seconds(before.ru_stime);
  result.peak = g_peak.load() - held;
  result.faults = after.ru_minflt - before.ru_minflt;
  result.pages = 11.0 * sites * rounds;
  rt.CloseWindow(main);
  return result;
}

// Starts the demo engine with pages of `padding` bytes; gives its host and
// its process.
std::string StartEngine(std::size_t padding, pid_t* process) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string size = std::to_string(padding);
  char* const argv[] = {const_cast<char*>(FERNWICK_DEMO_ENGINE),  // NOLINT
                        const_cast<char*>("--padding"), const_cast<char*>(size.c_str()), nullptr};
  const int spawned = posix_spawn(process, FERNWICK_DEMO_ENGINE, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string host;
  char c = 0;
  while (spawned == 0 && read(out[0], &c, 1) == 1 && c != '\n') host += c;
  close(out[0]);
  return host;
}

}  // namespace

int main() {
  InitNetwork();
  constexpr std::size_t kPadding = 150'000;
  pid_t engine = 0;
  const std::string host = StartEngine(kPadding, &engine);
  if (host.empty()) return 1;
  const double page =
      static_cast<double>(tools::ResultPage({"pan.baidu.com", "k", 1, 10, true, kPadding}).size());
  Run(host, 1, 1);  // the first transfers set up libcurl and TLS for good
  const Search alone = Run(host, 1, 1);
  const Search many = Run(host, 22, 1);
  const Search loop = Run(host, 1, 20);
  kill(engine, SIGTERM);
  waitpid(engine, nullptr, 0);
  std::printf("page %.0f KiB\n", page / 1024);
  std::printf("GOAL one worker alone holds at most: %.2f pages, goal <= 3 pages: %s\n",
              static_cast<double>(alone.peak) / page, alone.peak <= 3 * page ? "met" : "MISSED");
  std::printf("GOAL a worker of 22 holds at most: %.2f pages, goal <= 3 pages: %s\n",
              static_cast<double>(many.peak) / 22 / page,
              many.peak <= 3 * 22 * page ? "met" : "MISSED");
  std::printf(
      "pages in a loop: %.1f page faults and %.0f us of processor time a page over %.0f pages\n",
      static_cast<double>(loop.faults) / loop.pages, loop.cpuSeconds / loop.pages * 1e6,
      loop.pages);
  return 0;
}
