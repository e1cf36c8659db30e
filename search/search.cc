#include "search/search.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "net/web_request.h"
#include "search/system_texts.h"
#include "text/codec.h"
#include "text/regex_matcher.h"

namespace fernwick::search {
namespace {

using runtime::Runtime;

// The program's own texts, as GBK once.
struct SystemTexts {
  Text descriptionStart = Gbk("<div class=\"b_caption\"><p>");
  Text descriptionEnd = Gbk("</p>");
  Text titleStart = Gbk("\">");
  Text titleEnd = Gbk("</a></h2>");
  Text addressStart = Gbk("href=\"");
  Text addressEnd = Gbk("\" h=");
  Text rejected = Gbk("百度网盘为您提供");
  Text downloads = Gbk("下载次数");
  Text downloadsStart = Gbk("下载次数:");
  Text downloadsEnd = Gbk(" ..");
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
      : m_context(context), m_rt(*context.runtime), m_index(index), m_domain(std::move(domain)) {}

  void Run() {
    Text page = Fetch(FirstPageAddress(m_context.EngineHost, m_domain, Keyword()));
    const Text pattern = BlockPattern(m_domain);
    m_matcher.Search(pattern, page);
    // Held across the later pages' fetches on purpose: the rows of one task
    // form one unbroken run in the list, whatever the other tasks do.
    std::lock_guard lock(*m_context.ResultListLock);
    for (int i = 1; i <= m_matcher.MatchCount(); ++i) {
      YieldToInput();
      WriteMatch(i);
    }
    int offset = 1;
    if (FindText(page, Texts().nextPage) > 0) {
      YieldToInput();
      do {
        YieldToInput();
        offset += 10;
        page = Fetch(LaterPageAddress(m_context.EngineHost, m_domain, Keyword(), offset));
        m_matcher.Search(pattern, page);
        for (int i = 1; i <= m_matcher.MatchCount(); ++i) WriteMatch(i);
      } while (FindText(page, Texts().nextPage) > 0 && offset < 100);
    }
    m_rt.Batch([&] {
      ShowCount();
      m_rt.SetDisabled(View().window, View().filter, false);
      m_rt.SetVisible(View().window, View().filterButton, true);
    });
  }

 private:
  const ResultView& View() const { return m_context.view; }

  // The keyword as typed now, encoded for the query.
  std::string Keyword() { return EncodeKeyword(m_rt.GetText(View().window, View().keyword)); }

  // Fails at once when the window's runtime shuts down.
  Text Fetch(const Text& address) {
    WebRequestOptions options;
    options.cancel = &m_rt.ShutdownSwitch();
    return Utf8ToGbk(BytesToText(WebRequest(address, options)));
  }

  void ShowCount() {
    m_rt.SetText(View().window, View().countLabel,
                 Texts().countPrefix + DecimalText(m_rt.RowCount(View().window, View().list)));
  }

  // Match i's result block, written as a row unless it carries the rejected
  // phrase.
  void WriteMatch(int i) {
    const ResultBlock block = CutBlock(m_matcher.SubmatchText(i, 1), m_domain, m_index);
    if (block.rejected) {
      m_rt.ProcessEvents();
      return;
    }
    const int serial = ++*m_context.ResultSerial;
    // The row's changes travel to the window as one call.
    m_rt.Batch([&] {
      m_rt.AppendRow(View().window, View().list,
                     {DecimalText(serial), block.name, block.address, block.downloads});
      m_rt.RepaintList(View().window, View().list);
      ShowCount();
    });
  }

  const WorkerContext& m_context;
  Runtime& m_rt;
  const int m_index;
  const Text m_domain;
  RegexMatcher m_matcher;
};

}  // namespace

ResultBlock CutBlock(std::string_view capture, std::string_view domain, int index) {
  ResultBlock block;
  Text description =
      WithoutBold(TextBetween(capture, Texts().descriptionStart, Texts().descriptionEnd));
  if (FindText(description, Texts().rejected) > 0) {
    block.rejected = true;
    return block;
  }
  if (FindText(description, Texts().downloads) > 0) {
    block.downloads = TextBetween(description, Texts().downloadsStart, Texts().downloadsEnd);
    description = TextBefore(description, Texts().downloads);
  }
  if (domain == kPortalDomain)
    for (const Text& phrase : Texts().portalPhrases)
      description = ReplaceAll(description, phrase, "");
  block.name = NameSourceOf(index) == NameSource::Description
                   ? std::move(description)
                   : WithoutBold(TextBetween(capture, Texts().titleStart, Texts().titleEnd));
  block.address =
      ReplaceAll(TextBetween(capture, Texts().addressStart, Texts().addressEnd), "amp;", "");
  return block;
}

namespace {

// Everything a page's address has before its page suffix.
Text QueryStart(std::string_view engineHost, std::string_view domain,
                std::string_view encodedKeyword) {
  return "http://" + Text(engineHost) + "/search?q=site%3A" + Text(domain) + "%20" +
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
  const Text status =
      BytesToText(rt.HttpRead(address.empty() ? context.statusDocumentUrl : address));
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
  rt.DeleteAllRows(main, view.list);
  if (rt.GetText(main, view.keyword).empty()) {
    runtime::SkinMessageBox(rt, main, Texts().emptyKeyword, runtime::kBoxOk, Texts().notice);
    return;
  }
  const auto start = [&context](const Text& task) {
    context.worker.ResultSerial->store(0);
    context.startTask(task);
  };
  for (int k = 1; k <= kPresetSiteCount; ++k) {
    const runtime::ControlRef& box = (*context.siteCheckBoxTable)[static_cast<std::size_t>(k) - 1];
    if (!rt.IsChecked(box.window, box.control)) continue;
    rt.SetDisabled(main, view.filter, true);
    rt.SetVisible(main, view.filterButton, false);
    start(DecimalText(k) + kTaskSeparator);
  }
  if (!rt.IsChecked(main, context.customBox)) return;
  const std::vector<Text> pieces = SplitText(*context.customSitesText, ";");
  for (std::size_t j = 1; j <= pieces.size(); ++j)
    start(DecimalText(kCustomSiteBase + static_cast<long long>(j)) + kTaskSeparator +
          pieces[j - 1]);
}

void KeywordKeyDown(const LaunchContext& context, int keyCode) {
  if (keyCode == runtime::kKeyEnter) Launch(context);
}

}  // namespace fernwick::search
