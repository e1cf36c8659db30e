// The program-wide state: created before the main window opens and released
// when the program ends.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/worker_threads.h"
#include "check/checker.h"
#include "runtime/runtime.h"
#include "search/search.h"
#include "search/site_catalogue.h"

namespace fernwick::app {

using runtime::ControlRef;

// The custom domains' file beside the program, and the most of it that is read.
inline constexpr char kCustomSitesFile[] = "url.txt";
inline constexpr std::size_t kMaxCustomSitesBytes = std::size_t{1} << 20;

// Where a row of the result list came from, and the share it leads to.
struct RowOrigin {
  int siteIndex = 0;
  Text domain;
  std::string shareKey;  // empty when the address is no share link
  Text openAddress;      // the share's address with its code, where it takes one
  Text code;             // the row's extraction code, as its cell shows it
  check::State state = check::State::Unchecked;
};

// Answers of the checker waiting for the window's turn (share_checks.cc).
struct CheckInbox;

// The checks asked since a search last cleared the list, for the progress line.
struct CheckRound {
  int asked = 0;
  int answered = 0;
};

struct Program {
  // The custom domains separated by ";", as loaded from "url.txt".
  Text CustomSitesText;
  // Why "url.txt" was not read, when it is there but could not be (GBK).
  Text CustomSitesNote;
  // Entry k - 1 names the check box of site index k; filled when the main
  // window has been created.
  std::array<ControlRef, search::kPresetSiteCount> SiteCheckBoxTable;
  // Held by a search worker while it appends its rows; lives from the main
  // window's creation until no worker can take it any more.
  std::unique_ptr<std::mutex> ResultListLock;
  // Every search thread, so that none outlives what it touches.
  WorkerThreads SearchThreadTable;
  // The running row number of the result list.
  std::atomic<int> ResultSerial{0};
  // What the latest search's tasks did (user-interface thread only).
  std::shared_ptr<search::SearchReport> LastSearch;
  // The site of each row of the result list and of the filtered list, in
  // row order. Changed with the lists, on the window's side of the runtime.
  std::vector<RowOrigin> ResultOrigins;
  std::vector<RowOrigin> FilteredOrigins;
  // Checks whether the rows' shares are still there; made at the first check.
  std::unique_ptr<check::Checker> ShareChecker;
  // Where the checks go and where their answers are remembered.
  check::CheckerOptions CheckerSettings{.base = {}, .cacheFolder = check::DefaultCacheFolder()};
  CheckRound Checks;
  std::shared_ptr<CheckInbox> CheckAnswers;
  // Told apart from the answers of checks asked before the list was cleared.
  int CheckGeneration = 0;
  // Dead rows are hidden, not deleted ("隐藏失效").
  bool HideDead = false;
  // Where the searches go; the defaults unless replaced at start.
  Text EngineHost = search::kEngineHost;
  Text EngineUserAgent = search::kEngineUserAgent;
  Text StatusDocumentUrl = search::kStatusDocumentUrl;
  // How long one task may fetch pages before it gives up the rest.
  std::chrono::milliseconds TaskTime{60'000};
  // The search's clock; tests replace it.
  std::function<std::chrono::steady_clock::time_point()> Now = [] {
    return std::chrono::steady_clock::now();
  };
};

// Replaces the engine host, the engine's user agent and the status document's
// address from the environment (FERNWICK_ENGINE_HOST, FERNWICK_USER_AGENT,
// FERNWICK_STATUS_URL) when they are set.
void ApplyEnvironment(Program& program);

// Ends every search for good: the runtime shuts down first, so that workers'
// window calls return at once and their transfers fail; then every worker is
// joined, and only then the lock goes. Safe to call again.
void EndSearches(runtime::Runtime& runtime, Program& program);

}  // namespace fernwick::app
