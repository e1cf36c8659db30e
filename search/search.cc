#include "search/search.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "net/web_request.h"
#include "search/main_controls.h"
#include "text/codec.h"
#include "text/regex_matcher.h"

namespace fernwick::search {
namespace {

namespace names = main_controls;
using runtime::Runtime;

// The program's own texts, as GBK once.
struct Texts {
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
  Text countPrefix = Gbk("资源数：");
  Text emptyKeyword = Gbk("请输入关键字！");
  Text statusFailure = Gbk("搜索系统出现故障，请联系官方QQ群解决!");
  Text notice = Gbk("提示");
};

const Texts& T() {
  static const Texts texts;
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
    m_matcher.Begin();
    Text page = Fetch(FirstPageAddress(m_context.engineHost, m_domain, Keyword()));
    const Text pattern = BlockPattern(m_domain);
    m_matcher.Search(pattern, page);
    std::lock_guard lock(*m_context.resultListLock);
    for (int i = 1; i <= m_matcher.MatchCount(); ++i) {
      YieldToInput();
      Block(i);
    }
    int offset = 1;
    if (FindText(page, T().nextPage) > 0) {
      YieldToInput();
      do {
        YieldToInput();
        offset += 10;
        page = Fetch(LaterPageAddress(m_context.engineHost, m_domain, Keyword(), offset));
        m_matcher.Search(pattern, page);
        for (int i = 1; i <= m_matcher.MatchCount(); ++i) Block(i);
      } while (FindText(page, T().nextPage) > 0 && offset < 100);
    }
    m_rt.Batch([&] {
      ShowCount();
      m_rt.SetDisabled(m_context.mainWindow, names::kFilter, false);
      m_rt.SetVisible(m_context.mainWindow, names::kFilterButton, true);
    });
    m_matcher.End();
  }

 private:
  // The keyword as typed now, encoded for the query.
  std::string Keyword() {
    return EncodeKeyword(m_rt.GetText(m_context.mainWindow, names::kKeyword));
  }

  // Fails at once when the window's runtime shuts down.
  Text Fetch(const Text& address) {
    WebRequestOptions options;
    options.cancel = &m_rt.ShutdownSwitch();
    return Utf8ToGbk(BytesToText(WebRequest(address, options)));
  }

  void ShowCount() {
    m_rt.SetText(
        m_context.mainWindow, names::kStatusLabel,
        T().countPrefix + DecimalText(m_rt.RowCount(m_context.mainWindow, names::kResults)));
  }

  // One result block, written as a row unless it carries the rejected phrase.
  void Block(int i) {
    const ResultBlock block = CutBlock(m_matcher.SubmatchText(i, 1), m_domain, m_index);
    if (block.rejected) {
      m_rt.ProcessEvents();
      return;
    }
    const int serial = ++*m_context.resultSerial;
    // The row's changes travel to the window as one call.
    m_rt.Batch([&] {
      m_rt.AppendRow(m_context.mainWindow, names::kResults,
                     {DecimalText(serial), block.name, block.address, block.downloads});
      m_rt.RepaintList(m_context.mainWindow, names::kResults);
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
  Text description = WithoutBold(TextBetween(capture, T().descriptionStart, T().descriptionEnd));
  if (FindText(description, T().rejected) > 0) {
    block.rejected = true;
    return block;
  }
  if (FindText(description, T().downloads) > 0) {
    block.downloads = TextBetween(description, T().downloadsStart, T().downloadsEnd);
    description = TextBefore(description, T().downloads);
  }
  if (domain == kPortalDomain)
    for (const Text& phrase : T().portalPhrases) description = ReplaceAll(description, phrase, "");
  block.name = NameSourceOf(index) == NameSource::Description
                   ? std::move(description)
                   : WithoutBold(TextBetween(capture, T().titleStart, T().titleEnd));
  block.address = ReplaceAll(TextBetween(capture, T().addressStart, T().addressEnd), "amp;", "");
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
  if (index > kPresetSiteCount) return LowerCopy(customDomain);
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
  runtime::SkinMessageBox(rt, context.worker.mainWindow, T().statusFailure, runtime::kBoxOkCancel,
                          T().notice);
  rt.EndProgram();
  return false;
}

void Launch(const LaunchContext& context) {
  Runtime& rt = *context.worker.runtime;
  const runtime::WindowId main = context.worker.mainWindow;
  if (!StatusCheck(context)) return;
  rt.DeleteAllRows(main, names::kResults);
  if (rt.GetText(main, names::kKeyword).empty()) {
    runtime::SkinMessageBox(rt, main, T().emptyKeyword, runtime::kBoxOk, T().notice);
    return;
  }
  const auto start = [&context](const Text& task) {
    context.worker.resultSerial->store(0);
    context.startTask(task);
  };
  for (int k = 1; k <= kPresetSiteCount; ++k) {
    const runtime::ControlRef& box = (*context.siteCheckBoxTable)[static_cast<std::size_t>(k) - 1];
    if (!rt.IsChecked(box.window, box.control)) continue;
    rt.SetDisabled(main, names::kFilter, true);
    rt.SetVisible(main, names::kFilterButton, false);
    start(DecimalText(k) + kTaskSeparator);
  }
  if (!rt.IsChecked(main, names::kCustomBox)) return;
  const std::vector<Text> pieces = SplitText(*context.customSitesText, ";");
  for (std::size_t j = 1; j <= pieces.size(); ++j)
    start(DecimalText(kCustomSiteBase + static_cast<long long>(j)) + kTaskSeparator +
          pieces[j - 1]);
}

void KeywordKeyDown(const LaunchContext& context, int keyCode) {
  if (keyCode == runtime::kKeyEnter) Launch(context);
}

}  // namespace fernwick::search
