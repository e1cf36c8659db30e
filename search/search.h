// The search: the launch that starts one task per ticked site, and the worker
// that turns the engine's result pages into numbered rows of the main window's
// result list.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/runtime.h"
#include "search/site_catalogue.h"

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
// Between the site index and a custom domain in a task's text.
inline constexpr char kTaskSeparator[] = ".N.*";

// The controls a search reads and writes, named by the window that owns them.
struct ResultView {
  runtime::WindowId window = 0;
  std::string keyword;       // read again for every page, so an edit reaches later pages
  std::string list;          // the rows go here
  std::string countLabel;    // shows the row count
  std::string filter;        // the filter box: disabled while a search runs
  std::string filterButton;  // the filter button: hidden while a search runs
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
};

struct LaunchContext {
  WorkerContext worker;
  std::string customBox;  // ticked: the custom domains are searched too
  const std::array<runtime::ControlRef, kPresetSiteCount>* siteCheckBoxTable = nullptr;
  const Text* customSitesText = nullptr;
  Text statusDocumentUrl = kStatusDocumentUrl;
  // Starts a thread that runs SearchWorker with the given task text.
  std::function<void(const Text& task)> startTask;
};

// Asks the status document (`address`, or the context's when empty). Any
// content but nothing or exactly "1" shows the failure box and ends the
// program; then it gives false and the caller must return at once.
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
  bool rejected = false;  // the description carries the rejected phrase
  Text name;              // the description or the title, by the site index
  Text address;
  Text downloads;
};
ResultBlock CutBlock(std::string_view capture, std::string_view domain, int index);

// The first page's address and a later page's, as the engine is asked.
Text FirstPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword);
Text LaterPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword, int offset);

// The domain a task searches: the catalogue's for 1..22, the lower-cased
// custom domain above, the empty text below 1.
Text DomainOf(int index, Text customDomain);

// A task text's leading number, its fraction cut off toward zero.
int TaskIndex(std::string_view piece);

}  // namespace fernwick::search
