#include "search/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "net/network.h"
#include "net/url.h"
#include "net/web_request.h"
#include "search/site_check.h"
#include "search/system_texts.h"
#include "search/today_reader.h"
#include "text/codec.h"
#include "text/regex_matcher.h"

namespace fernwick::search {
namespace {

using runtime::Runtime;

// A marker of the block cutting, as GBK with its quote placeholders expanded.
Text Marker(std::string_view utf8) {
  return ExpandQuotePlaceholder(Gbk(utf8));
}

// The program's own texts, as GBK once; the markers ready to cut with, so
// that no block converts or expands them again.
struct SystemTexts {
  Text descriptionStart = Marker("<div class=\"b_caption\"><p>");
  Text descriptionEnd = Marker("</p>");
  Text titleStart = Marker("\">");
  Text titleEnd = Marker("</a></h2>");
  Text addressStart = Marker("href=\"");
  Text addressEnd = Marker("\" h=");
  Text rejected = Gbk("百度网盘为您提供");
  Text downloads = Gbk("下载次数");
  Text downloadsStart = Marker("下载次数:");
  Text downloadsEnd = Marker(" ..");
  Text portalPhrases[3] = {Gbk("pc6官方下载为您提供"), Gbk("pc6苹果网下载收集的"),
                           Gbk("pc6主题下载站提供")};
  Text nextPage = Gbk("<div class=\"sw_next\">下一页</div>");
  Text countPrefix = Gbk(kCountPrefix);
  Text emptyKeyword = Gbk("请输入关键字！");
  Text statusFailure = Gbk("搜索系统出现故障，请联系官方QQ群解决!");
  Text notice = Gbk(kNoticeTitle);
};

const SystemTexts& Texts() {
  static const SystemTexts texts;
  return texts;
}

Text WithoutBold(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, "<strong>", ""), "</strong>", "");
}

Text BlockPattern(std::string_view domain) {
  return "<li class=\"b_algo\"><h2>(.*?)<cite><strong>" + Text(domain) + "</strong>";
}

// The worker of one task, with what it keeps from page to page.
class Worker {
 public:
  Worker(const WorkerContext& context, int index, Text domain)
      : m_context(context), m_rt(*context.runtime), m_index(index), m_domain(std::move(domain)) {
    m_report.siteIndex = index;
    m_report.domain = m_domain;
  }

  void Run() {
    const Text pattern = BlockPattern(m_domain);
    Page page = Fetch(FirstPageAddress(m_context.EngineHost, m_domain, Keyword()));
    m_matcher.Search(pattern, page.text);
    // Held across the later pages' fetches on purpose: the rows of one task
    // form one unbroken run in the list, whatever the other tasks do.
    std::lock_guard lock(*m_context.ResultListLock);
    // The others wait meanwhile: a task that keeps the list too long is ended.
    const auto deadline = std::chrono::steady_clock::now() + m_context.maxTimeUnderLock;
    Text next = WritePage(page, /*firstPage=*/true);
    // At most eleven pages: the first and ten more.
    for (int pages = 1; !next.empty() && pages < kMaxPages && !Stopped(); ++pages) {
      if (std::chrono::steady_clock::now() >= deadline) {
        m_report.outcome = Outcome::TooSlow;
        break;
      }
      YieldToInput();
      // A page fetched under the lock ends with the task's time there.
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(
          deadline - std::chrono::steady_clock::now());
      page = Fetch(next, std::max<long>(1, static_cast<long>(left.count()) + 1));
      m_matcher.Search(pattern, page.text);
      next = WritePage(page, /*firstPage=*/false);
    }
    // A launch that was stopped leaves the window to the one that stopped it.
    if (Stopped()) return;
    m_rt.Batch([&] {
      ShowCount();
      m_rt.SetDisabled(View().window, View().filter, false);
      m_rt.SetVisible(View().window, View().filterButton, true);
    });
    Report();
  }

 private:
  static constexpr int kMaxPages = 11;

  // A fetched page: the body as received, the same as program text, and why
  // the request failed.
  struct Page {
    Bytes body;
    Text text;
    std::string failure;
    bool unreadable = false;  // the failure was the answer's, not the network's
  };

  const ResultView& View() const { return m_context.view; }

  bool Stopped() const { return m_context.report && m_context.report->Stopped(); }

  // The keyword as typed now, encoded for the query.
  std::string Keyword() { return EncodeKeyword(m_rt.GetText(View().window, View().keyword)); }

  // Under the lock the page may take only the task's time left there.
  Page Fetch(const Text& address, std::optional<long> totalSeconds = std::nullopt) {
    Page page;
    WebRequestOptions options;
    if (totalSeconds && *totalSeconds < CurrentNetworkLimits().totalSeconds)
      options.totalSeconds = totalSeconds;
    // A new launch or the program's end stops the launch's transfers.
    options.cancel = m_context.report ? &m_context.report->StopSwitch() : &m_rt.ShutdownSwitch();
    options.acceptCompressed = true;
    options.failure = &page.failure;
    options.unreadable = &page.unreadable;
    page.body = BytesToText(WebRequest(address, options));
    page.text = Utf8ToGbk(page.body);
    return page;
  }

  // Writes the rows of a page whose blocks the matcher has searched, and
  // gives the next page's address (empty: no further page). A page the block
  // pattern finds nothing on is read in the engine's current layout.
  Text WritePage(const Page& page, bool firstPage) {
    if (m_matcher.MatchCount() > 0 || !page.failure.empty()) {
      if (!page.failure.empty())
        Note(page.unreadable ? Outcome::Unreadable : Outcome::Unreachable, page.failure);
      for (int i = 1; i <= m_matcher.MatchCount(); ++i) {
        if (firstPage) YieldToInput();
        WriteMatch(i);
      }
      if (m_matcher.MatchCount() > 0) Note(Outcome::Rows);
      return HasNextMarker(page.text) ? NextByOffset() : Text();
    }
    const TodayPage today = ReadTodayPage(page.body, m_domain, m_context.EngineHost);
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
      if (firstPage) YieldToInput();
      WriteBlock(CutFound(result, m_domain, m_index));
    }
    // The engine answers a bot with its first page again: nothing new, no
    // further pages.
    if (!firstPage && today.kind == PageKind::Results && added == 0) return {};
    if (!today.nextAddress.empty()) return today.nextAddress;
    // Without the pager's link, the older marker leads on as it always did.
    return today.hasLegacyNextMarker ? NextByOffset() : Text();
  }

  bool HasNextMarker(std::string_view page) const { return FindText(page, Texts().nextPage) > 0; }

  // The next page as the program asks for it: the keyword read again and the
  // offset ten further.
  Text NextByOffset() {
    m_offset += 10;
    return LaterPageAddress(m_context.EngineHost, m_domain, Keyword(), m_offset);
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

  void ShowCount() {
    m_rt.SetText(View().window, View().countLabel,
                 Texts().countPrefix + DecimalText(m_rt.RowCount(View().window, View().list)));
  }

  // Match i's result block, written as a row unless it carries the rejected
  // phrase.
  void WriteMatch(int i) { WriteBlock(CutBlock(m_matcher.SubmatchText(i, 1), m_domain, m_index)); }

  void WriteBlock(const ResultBlock& block) {
    if (Stopped()) return;
    if (block.rejected) {
      m_rt.ProcessEvents();
      return;
    }
    // The row's changes travel to the window as one call. A new launch stops
    // this one and clears the list on the window's side, so whether the row
    // still belongs in the list is decided there too.
    m_rt.Batch([&] {
      if (Stopped()) return;
      const int serial = ++*m_context.ResultSerial;
      ++m_report.rows;
      m_rt.AppendRow(View().window, View().list,
                     {DecimalText(serial), block.name, block.address, block.downloads});
      m_rt.RepaintList(View().window, View().list);
      ShowCount();
    });
  }

  // Adds the task's outcome to the launch's report and shows the progress,
  // or the summary when this was the last task.
  void Report() {
    if (!m_context.report) return;
    m_context.report->Finish(m_report);
    ShowProgress(m_rt, View(), *m_context.report);
  }

  const WorkerContext& m_context;
  Runtime& m_rt;
  const int m_index;
  const Text m_domain;
  RegexMatcher m_matcher;
  int m_offset = 1;
  TaskReport m_report;
  std::set<Text> m_written;  // addresses written from pages in the current layout
};

}  // namespace

namespace {

// The cells of a block from its description, title and address: the rejected
// phrase, the download count, the portal's phrases and the name by the site.
ResultBlock CutTexts(Text description, Text title, Text address, std::string_view domain,
                     int index) {
  ResultBlock block;
  if (FindText(description, Texts().rejected) > 0) {
    block.rejected = true;
    return block;
  }
  if (FindText(description, Texts().downloads) > 0) {
    block.downloads =
        TextBetweenExpanded(description, Texts().downloadsStart, Texts().downloadsEnd);
    description = TextBefore(description, Texts().downloads);
  }
  if (domain == kPortalDomain)
    for (const Text& phrase : Texts().portalPhrases)
      description = ReplaceAll(description, phrase, "");
  // A cell holds one line of plain text: a control character could split a
  // line of the export or speak to a terminal.
  block.name =
      ReplaceControls(NameSourceOf(index) == NameSource::Description ? description : title, ' ');
  block.downloads = ReplaceControls(block.downloads, ' ');
  block.address = std::move(address);
  return block;
}

}  // namespace

ResultBlock CutBlock(std::string_view capture, std::string_view domain, int index) {
  Text address = ReplaceAll(TextBetweenExpanded(capture, Texts().addressStart, Texts().addressEnd),
                            "amp;", "");
  // A block without an address still gives its row; one whose address leads
  // out of the site, or is no web address at all, gives none.
  if (!address.empty() && !RowAddressInSite(address, domain)) {
    ResultBlock block;
    block.rejected = true;
    return block;
  }
  return CutTexts(
      WithoutBold(TextBetweenExpanded(capture, Texts().descriptionStart, Texts().descriptionEnd)),
      WithoutBold(TextBetweenExpanded(capture, Texts().titleStart, Texts().titleEnd)),
      std::move(address), domain, index);
}

ResultBlock CutFound(const FoundResult& result, std::string_view domain, int index) {
  return CutTexts(result.description, result.title, result.address, domain, index);
}

void ShowProgress(Runtime& rt, const ResultView& view, const SearchReport& report) {
  // Worked out where it is shown, so that the last change shown is the
  // latest, however the tasks' ends interleave.
  rt.Batch([&] {
    rt.SetText(view.window, view.progressLabel, ProgressLine(report.Now(), report.Finished()));
  });
}

namespace {

// Everything a page's address has before its page suffix.
// The domain as it may stand in the query's value: a byte that would end the
// value, start another parameter or break the request line is escaped (a
// custom domain is the user's text, or whatever "url.txt" holds).
Text QueryDomain(std::string_view domain) {
  return EscapeForAddress(domain, "\"#%&+<>");
}

Text QueryStart(std::string_view engineHost, std::string_view domain,
                std::string_view encodedKeyword) {
  return "http://" + Text(engineHost) + "/search?q=site%3A" + QueryDomain(domain) + "%20" +
         Text(encodedKeyword) + "&go=%E6%8F%90%E4%BA%A4&qs=bs";
}

}  // namespace

Text FirstPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword) {
  return QueryStart(engineHost, domain, encodedKeyword) + "&form=QBRE";
}

Text LaterPageAddress(std::string_view engineHost, std::string_view domain,
                      std::string_view encodedKeyword, int offset) {
  return QueryStart(engineHost, domain, encodedKeyword) + "&&first=" + DecimalText(offset);
}

int TaskIndex(std::string_view piece) {
  const std::string text(piece);
  const double number = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(number)) return 0;
  const double cut = std::trunc(number);
  if (cut >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (cut <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(cut);
}

std::vector<Text> CustomDomains(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const auto trim = [&](std::string_view piece) {
    while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
    return TrimBlanks(piece);  // the full-width blank too
  };
  std::vector<Text> domains;
  // A text editor ends the file with a line break; it is no piece of its own.
  for (const Text& piece : SplitText(trim(text), ";")) {
    // Line breaks inside a piece separate domains written one per line; an
    // empty line between them is no domain.
    std::string_view rest = piece;
    bool first = true;
    while (true) {
      const std::size_t end = rest.find_first_of("\r\n");
      const Text domain = trim(rest.substr(0, end));
      if (!domain.empty() || first) domains.push_back(domain);
      first = false;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return domains;
}

Text DomainOf(int index, Text customDomain) {
  if (index >= 1 && index <= kPresetSiteCount) return Text(SiteAt(index).domain);
  if (index > kPresetSiteCount) return LowerAscii(customDomain);
  return {};
}

void SearchWorker(const WorkerContext& context, const Text& task) {
  const std::vector<Text> pieces = SplitText(task, kTaskSeparator);
  if (pieces.empty()) return;
  const int index = TaskIndex(pieces[0]);
  Worker worker(context, index, DomainOf(index, pieces.size() >= 2 ? pieces[1] : Text()));
  worker.Run();
}

bool StatusCheck(const LaunchContext& context, const Text& address) {
  Runtime& rt = *context.worker.runtime;
  const Text status = BytesToText(
      rt.HttpRead(address.empty() ? context.statusDocumentUrl : address, kStatusDocumentSeconds));
  // The window was closed while the answer was awaited: nothing more to do.
  if (rt.ShuttingDown()) return false;
  if (status.empty() || status == "1") return true;
  runtime::SkinMessageBox(rt, context.worker.view.window, Texts().statusFailure,
                          runtime::kBoxOkCancel, Texts().notice);
  rt.EndProgram();
  return false;
}

void Launch(const LaunchContext& context) {
  Runtime& rt = *context.worker.runtime;
  const ResultView& view = context.worker.view;
  const runtime::WindowId main = view.window;
  if (!StatusCheck(context)) return;
  // The earlier launch's tasks stop before the list is cleared, so that no
  // row of theirs lands in the new search's list.
  auto report = std::make_shared<SearchReport>();
  if (context.reportLaunch) context.reportLaunch(report);
  rt.DeleteAllRows(main, view.list);
  if (rt.GetText(main, view.keyword).empty()) {
    runtime::SkinMessageBox(rt, main, Texts().emptyKeyword, runtime::kBoxOk, Texts().notice);
    return;
  }
  std::vector<Text> tasks;
  for (int k = 1; k <= kPresetSiteCount; ++k) {
    const runtime::ControlRef& box = (*context.siteCheckBoxTable)[static_cast<std::size_t>(k) - 1];
    if (!rt.IsChecked(box.window, box.control)) continue;
    rt.SetDisabled(main, view.filter, true);
    rt.SetVisible(main, view.filterButton, false);
    tasks.push_back(DecimalText(k) + kTaskSeparator);
  }
  if (rt.IsChecked(main, context.customBox)) {
    const std::vector<Text> pieces = CustomDomains(*context.customSitesText);
    for (std::size_t j = 1; j <= pieces.size(); ++j)
      tasks.push_back(DecimalText(kCustomSiteBase + static_cast<long long>(j)) + kTaskSeparator +
                      pieces[j - 1]);
  }
  report->Expect(static_cast<int>(tasks.size()));
  rt.SetText(main, view.progressLabel, tasks.empty() ? Text() : ProgressLine(report->Now(), {}));
  // Once per launch, before the first task can write a row: a task's start
  // must not number rows that an earlier task of the launch has written.
  context.worker.ResultSerial->store(0);
  WorkerContext worker = context.worker;
  worker.report = report;
  int started = 0;
  for (const Text& task : tasks) {
    std::string reason;
    if (context.startTask(worker, task, &reason)) {
      ++started;
      continue;
    }
    // The task is skipped; the others go on, and the summary says why.
    const std::vector<Text> pieces = SplitText(task, kTaskSeparator);
    const int index = TaskIndex(pieces[0]);
    report->Finish({index, DomainOf(index, pieces.size() >= 2 ? pieces[1] : Text()),
                    Outcome::NotStarted, 0, 0, reason});
    ShowProgress(rt, view, *report);
  }
  if (started == 0 && !tasks.empty()) {  // no worker will give the filter back
    rt.SetDisabled(main, view.filter, false);
    rt.SetVisible(main, view.filterButton, true);
  }
}

void KeywordKeyDown(const LaunchContext& context, int keyCode) {
  if (keyCode == runtime::kKeyEnter) Launch(context);
}

}  // namespace fernwick::search
