// The search: the launch that starts one task per ticked site, and the worker
// that turns the engine's result pages into numbered rows of the main window's
// result list.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/runtime.h"
#include "search/search_report.h"
#include "search/site_catalogue.h"
#include "search/today_reader.h"

namespace fernwick::search {

// Lets the calling thread's pending input be handled. A worker thread has no
// input queue of its own here, so there is nothing to do; the call stays to
// mark where a worker gives way to the window.
inline void YieldToInput() {}

// The search engine that answers "/search" (host, or host:port).
inline constexpr char kEngineHost[] = "cn.bing.com";
// The download portal whose descriptions carry advertising phrases.
inline constexpr char kPortalDomain[] = "www.pc6.com";
// The status document asked before every search. The name cannot resolve
// (".invalid" is reserved), so that a machine without that server goes on at
// once, as an unreachable document allows.
inline constexpr char kStatusDocumentUrl[] = "http://status.fernwick.invalid/992.txt";
// The status document's answer is awaited this long at most.
inline constexpr long kStatusDocumentSeconds = 10;
// Between the site index and a custom domain in a task's text.
inline constexpr char kTaskSeparator[] = ".N.*";

// The controls a search reads and writes, named by the window that owns them.
struct ResultView {
  runtime::WindowId window = 0;
  std::string keyword;        // read again for every page, so an edit reaches later pages
  std::string list;           // the rows go here
  std::string countLabel;     // shows the row count
  std::string filter;         // the filter box: disabled while a search runs
  std::string filterButton;   // the filter button: hidden while a search runs
  std::string progressLabel;  // how far the search is, then how it went
};

// What a worker touches besides its task text. The lock and the serial are
// the program's; they outlive every worker (the program waits for the workers
// before it lets them go).
struct WorkerContext {
  runtime::Runtime* runtime = nullptr;
  ResultView view;
  std::mutex* ResultListLock = nullptr;
  // The launch resets it, workers advance it under the lock.
  std::atomic<int>* ResultSerial = nullptr;
  Text EngineHost = kEngineHost;
  // The launch's report, which the worker adds its outcome to; none: nothing
  // is reported.
  std::shared_ptr<SearchReport> report;
  // How long a task may keep the list from the others before its remaining
  // pages are given up.
  std::chrono::milliseconds maxTimeUnderLock{60'000};
};

struct LaunchContext {
  WorkerContext worker;
  std::string customBox;  // ticked: the custom domains are searched too
  const std::array<runtime::ControlRef, kPresetSiteCount>* siteCheckBoxTable = nullptr;
  const Text* customSitesText = nullptr;
  Text statusDocumentUrl = kStatusDocumentUrl;
  // Starts a thread that runs SearchWorker with the given context and task
  // text; false, with the system's reason, when no thread could be had.
  std::function<bool(const WorkerContext& worker, const Text& task, std::string* reason)> startTask;
  // Receives each launch's report before its first task starts, and before
  // the list is cleared; the receiver stops the earlier launch's report.
  std::function<void(std::shared_ptr<SearchReport>)> reportLaunch;
};

// Asks the status document (`address`, or the context's when empty). Any
// content but nothing or exactly "1" shows the failure box and ends the
// program; then it gives false and the caller must return at once. False too
// when the program was ended while the answer was awaited.
bool StatusCheck(const LaunchContext& context, const Text& address = {});

// "给我搜": status check, list cleared, keyword checked, one task per ticked
// preset site in index order, then one per custom domain when "自定义" is
// ticked. Returns without waiting for the workers.
void Launch(const LaunchContext& context);

// The key handler of the keyword box: Enter launches.
void KeywordKeyDown(const LaunchContext& context, int keyCode);

// The body of a task's thread.
void SearchWorker(const WorkerContext& context, const Text& task);

// One result block cut into the cells of its row.
struct ResultBlock {
  // No row: the description carries the rejected phrase, or the address
  // leads out of the site.
  bool rejected = false;
  Text name;  // the description or the title, by the site index
  Text address;
  Text downloads;
};
ResultBlock CutBlock(std::string_view capture, std::string_view domain, int index);
// The same cuts for a result read from a page in the engine's current layout.
ResultBlock CutFound(const FoundResult& result, std::string_view domain, int index);

// Shows the launch's progress, or its summary once every task has ended.
void ShowProgress(runtime::Runtime& rt, const ResultView& view, const SearchReport& report);

// The first page's address and a later page's, as the engine is asked.
Text FirstPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword);
Text LaterPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword, int offset);

// The domain a task searches: the catalogue's for 1..22, the lower-cased
// custom domain above, the empty text below 1.
Text DomainOf(int index, Text customDomain);

// The custom domains of the custom sites' text, in order: pieces separated by
// ";" (an empty piece between two separators counts, a trailing one does
// not) or by line breaks, each trimmed of blanks and line breaks.
std::vector<Text> CustomDomains(std::string_view text);

// A task text's leading number, its fraction cut off toward zero.
int TaskIndex(std::string_view piece);

}  // namespace fernwick::search
