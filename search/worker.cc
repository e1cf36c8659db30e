// The body of one task: the engine's result pages of its site, fetched in
// turn, read by whichever reader fits the page, and handed on as rows.
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "net/network.h"
#include "net/web_request.h"
#include "search/cutting.h"
#include "search/queries.h"
#include "search/search.h"
#include "search/today_reader.h"
#include "text/codec.h"
#include "text/regex_matcher.h"

namespace fernwick::search {
namespace {

// The worker of one task, with what it keeps from page to page.
class Worker {
 public:
  Worker(const TaskContext& context, const SearchTask& task)
      : m_context(context), m_task(task), m_sink(*context.sink) {
    m_report.siteIndex = task.siteIndex;
    m_report.domain = task.domain;
  }

  void Run() {
    const Text pattern = BlockPattern(m_task.domain);
    // Every page is fetched as soon as its address is known, whatever the
    // other tasks do; the rows wait here for the task's turn to write.
    const auto deadline = m_context.now() + m_context.taskTime;
    Page page = Fetch(FirstPageAddress(m_context.engineHost, m_task.domain, Keyword()));
    m_matcher.SearchPage(pattern, page.text);
    Text next = ReadPage(page, /*firstPage=*/true);
    // At most eleven pages: the first and ten more.
    for (int pages = 1; !next.empty() && pages < kMaxPages && !Stopped(); ++pages) {
      WriteIfLast();
      const auto left =
          std::chrono::duration_cast<std::chrono::seconds>(deadline - m_context.now());
      if (left.count() <= 0) {
        m_report.outcome = Outcome::TooSlow;
        break;
      }
      YieldToInput();
      // A page ends with the task's time.
      page = Fetch(next, static_cast<long>(left.count()));
      m_matcher.SearchPage(pattern, page.text);
      next = ReadPage(page, /*firstPage=*/false);
    }
    // A launch that was stopped leaves the window to the one that stopped it.
    if (Stopped()) {
      m_context.turns->Written();
      return;
    }
    {
      std::lock_guard lock(*m_context.resultListLock);
      WriteWaiting();
      m_context.turns->Written();
    }
    m_context.report->Finish(m_report);
    m_sink.TaskEnded(m_report);
  }

 private:
  static constexpr int kMaxPages = 11;

  // A fetched page: the body as received, read as text up to its first zero
  // byte, and why the request failed. The body lives in the worker's
  // buffer, whose room serves page after page.
  struct Page {
    std::string_view text;  // UTF-8
    std::string failure;
    bool unreadable = false;  // the failure was the answer's, not the network's
  };

  bool Stopped() const { return m_context.report->Stopped(); }

  // The keyword as typed now, encoded for the query.
  std::string Keyword() { return EncodeKeyword(m_sink.Keyword()); }

  // A page may take no longer than the task's time left.
  Page Fetch(const Text& address, std::optional<long> totalSeconds = std::nullopt) {
    Page page;
    WebRequestOptions options;
    if (totalSeconds && *totalSeconds < CurrentNetworkLimits().totalSeconds)
      options.totalSeconds = totalSeconds;
    // A new launch or the program's end stops the launch's transfers.
    options.cancel = &m_context.report->StopSwitch();
    options.acceptCompressed = true;
    options.userAgent = m_context.userAgent;
    options.body = &m_body;
    options.failure = &page.failure;
    options.unreadable = &page.unreadable;
    WebRequest(address, options);
    page.text = m_body.view().substr(0, m_body.find('\0'));
    return page;
  }

  // Reads the rows of a page whose blocks the matcher has searched, and
  // gives the next page's address (empty: no further page). A page the block
  // pattern finds nothing on is read in the engine's current layout.
  Text ReadPage(const Page& page, bool firstPage) {
    if (m_matcher.MatchCount() > 0 || !page.failure.empty()) {
      if (!page.failure.empty())
        Note(page.unreadable ? Outcome::Unreadable : Outcome::Unreachable, page.failure);
      for (int i = 1; i <= m_matcher.MatchCount(); ++i)
        Keep(CutBlock(m_matcher.SubmatchText(i, 1), m_task.domain, m_task.siteIndex));
      if (m_matcher.MatchCount() > 0) Note(Outcome::Rows);
      return HasNextMarkerUtf8(page.text) ? NextByOffset() : Text();
    }
    const TodayPage today = ReadTodayPage(page.text, m_task.domain, m_context.engineHost);
    switch (today.kind) {
      case PageKind::Blocked: Note(Outcome::Blocked); return {};
      case PageKind::Unreadable: Note(Outcome::Unreadable); break;
      case PageKind::NoResults: Note(Outcome::NoResults); break;
      case PageKind::Results: Note(Outcome::Rows); break;
    }
    int added = 0;
    for (const FoundResult& result : today.results) {
      // The engine repeats results across pages.
      if (!m_written.insert(result.address).second) continue;
      ++added;
      Keep(CutFound(result, m_task.domain, m_task.siteIndex));
    }
    // The engine answers a bot with its first page again: nothing new, no
    // further pages. Right after the first page, the user hears of it.
    if (!firstPage && today.kind == PageKind::Results && added == 0) {
      if (m_report.pages == 2) m_report.onePageOnly = true;
      return {};
    }
    if (!today.nextAddress.empty()) return today.nextAddress;
    // Without the pager's link, the older marker leads on as it always did.
    return today.hasLegacyNextMarker ? NextByOffset() : Text();
  }

  // The next page as the program asks for it: the keyword read again and the
  // offset ten further.
  Text NextByOffset() {
    m_offset += 10;
    return LaterPageAddress(m_context.engineHost, m_task.domain, Keyword(), m_offset);
  }

  // Keeps what a page showed: a page read counts, and a failure is kept only
  // while no page was read.
  void Note(Outcome outcome, std::string reason = {}) {
    const bool read = outcome == Outcome::Rows || outcome == Outcome::NoResults;
    if (read) ++m_report.pages;
    if (m_report.pages > 0 && !read) return;  // rows already read stay the outcome
    if (m_report.outcome == Outcome::Rows && outcome == Outcome::NoResults) return;
    m_report.outcome = outcome;
    m_report.reason = std::move(reason);
  }

  // A block's row, unless the block is rejected, to be written in turn.
  void Keep(const ResultBlock& block) {
    if (block.rejected) return;
    m_waiting.push_back({m_task.siteIndex, m_task.domain, block.name, block.address,
                         block.downloads, block.netdisk, block.shareKey, block.code,
                         block.openAddress, false, block.closed});
  }

  // The last task still to write need not wait for the end of its pages: no
  // other run can come between its rows any more.
  void WriteIfLast() {
    if (m_waiting.empty() || !m_context.turns->IsLast()) return;
    std::lock_guard lock(*m_context.resultListLock);
    WriteWaiting();
  }

  // Writes the rows that wait; the result-list lock is held.
  void WriteWaiting() {
    if (!m_waiting.empty() && !Stopped()) {
      YieldToInput();
      // Under the list lock, so that the first copy of a share written is
      // the first in the list.
      m_report.rows += m_context.shares->KeepFirstOfEachShare(m_waiting);
      m_sink.Rows(std::move(m_waiting));
    }
    m_waiting.clear();  // moved from: emptied for the next rows
  }

  const TaskContext& m_context;
  const SearchTask& m_task;
  SearchSink& m_sink;
  Bytes m_body;  // the page being read
  RegexMatcher m_matcher;
  int m_offset = 1;
  TaskReport m_report;
  std::set<Text> m_written;         // addresses read from pages in the current layout
  std::vector<FoundRow> m_waiting;  // rows read and not yet written
};

}  // namespace

void RunTask(const TaskContext& context, const SearchTask& task) {
  Worker(context, task).Run();
}

}  // namespace fernwick::search
