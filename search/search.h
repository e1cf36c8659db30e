// The search: one task per site, each asking the search engine for the
// keyword restricted to its site and turning the result pages into rows.
// What a task finds and how it ends goes out through a sink that the
// program's window implements; the search knows no window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_report.h"
#include "search/site_catalogue.h"
#include "search/writing_turns.h"
#include "search/written_shares.h"
#include "text/text.h"

namespace fernwick::search {

// Lets the calling thread's pending input be handled. A worker thread has no
// input queue of its own here, so there is nothing to do; the call stays to
// mark where a worker gives way to the window.
inline void YieldToInput() {}

// The search engine that answers "/search" (host, or host:port).
inline constexpr char kEngineHost[] = "cn.bing.com";
// The engine is asked as a current desktop browser asks it (Edge on Windows,
// current in December 2026): to an old browser's name it answers as to a
// bot, with its first page again or with nothing.
inline constexpr char kEngineUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/155.0.0.0 Safari/537.36 Edg/155.0.0.0";
// The download portal whose descriptions carry advertising phrases.
inline constexpr char kPortalDomain[] = "www.pc6.com";
// The status document asked before every search. The name cannot resolve
// (".invalid" is reserved), so that a machine without that server goes on at
// once, as an unreachable document allows.
inline constexpr char kStatusDocumentUrl[] = "http://status.fernwick.invalid/992.txt";
// The status document's answer is awaited this long at most.
inline constexpr long kStatusDocumentSeconds = 10;

// One site to search: a preset site's index (1..22) and domain, or custom
// domain j as index 23 + j with its domain in lower case.
struct SearchTask {
  int siteIndex = 0;
  Text domain;
};

// One result found by a task, cut into the cells of its row.
struct FoundRow {
  int siteIndex = 0;
  Text domain;
  Text name;  // the description or the title, by the site index
  Text address;
  Text downloads;
  // The share the row leads to: the netdisk's name (empty when the address
  // is no share link), the share's key ("baidu:1AbC", the same for every
  // link to one share), its extraction code (empty when the row gives none)
  // and the address that opens it, with the code where the netdisk takes it.
  Text netdisk;
  std::string shareKey;
  Text code;
  Text openAddress;
  // No row of its own: the code of the share written earlier under the same
  // key, which lacked one.
  bool codeOnly = false;
  // The address lies on a netdisk that has closed: its share is gone for
  // good, without asking.
  bool closed = false;
};

// Where a launch's tasks send what they find. Called from the tasks' own
// threads; a task's rows come while it holds the result-list lock, and the
// tasks take turns (WritingTurns), so the rows of one task reach the sink as
// one unbroken run.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  // The keyword as typed now: read again for every page, so that an edit
  // reaches the later pages.
  virtual Text Keyword() = 0;
  // Rows of one task, in order: the next piece of its run. The sink numbers
  // them, and drops those that come after the launch was stopped. A task
  // hands its rows over in few calls (its whole run, or a page at a time),
  // so that a window takes many rows at once.
  virtual void Rows(std::vector<FoundRow> rows) = 0;
  // A task has ended and its report is in the launch's report. Not called
  // for a task of a launch that was stopped.
  virtual void TaskEnded(const TaskReport& report) = 0;
};

// What a task shares with the others of its launch.
struct TaskContext {
  using Clock = std::chrono::steady_clock;

  Text engineHost = kEngineHost;
  // The user agent of the requests to the engine.
  Text userAgent = kEngineUserAgent;
  // The program's lock under which rows are written. It outlives every task
  // (the program waits for the tasks before it lets it go).
  std::mutex* resultListLock = nullptr;
  // The launch's report; never empty. Stopping it ends the task early.
  std::shared_ptr<SearchReport> report;
  std::shared_ptr<SearchSink> sink;
  // The launch's order of writing; never empty.
  std::shared_ptr<WritingTurns> turns;
  // The shares the launch has written; never empty.
  std::shared_ptr<WrittenShares> shares = std::make_shared<WrittenShares>();
  // How long a task may fetch pages: the pages it has not asked for by then
  // are given up, so that a launch ends within its slowest task's bound
  // whatever the engine does.
  std::chrono::milliseconds taskTime{60'000};
  // The time, for tests that cannot wait for it to pass.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The body of a task's thread.
void RunTask(const TaskContext& context, const SearchTask& task);

// --- Tasks -------------------------------------------------------------------

// The task of preset site `index` (1..22).
SearchTask PresetTask(int index);

// The tasks of the custom sites' text, in order (see CustomDomains).
std::vector<SearchTask> CustomTasks(TextView customSitesText);

// The custom domains of the custom sites' text, in order: pieces separated by
// ";" (an empty piece between two separators counts, a trailing one does
// not) or by line breaks, each trimmed of blanks and line breaks.
std::vector<Text> CustomDomains(TextView text);

// The domain a task searches: the catalogue's for 1..22, the lower-cased
// custom domain above, the empty text below 1.
Text DomainOf(int index, Text customDomain);

// Whether the status document's answer lets the search go on: nothing at
// all, or exactly "1".
bool StatusAllowsSearch(const Text& answer);

}  // namespace fernwick::search
