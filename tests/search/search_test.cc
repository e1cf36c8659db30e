// The search from the main window's side, on the headless runtime against the
// demo engine on 127.0.0.1.
#include "search/search.h"

#include <gtest/gtest.h>

#include <set>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"
#include "tools/demo_engine.h"

namespace fernwick::search {
namespace {

using runtime::HeadlessRuntime;
using runtime::WindowId;

struct Row {
  std::string serial, name, address, downloads;  // UTF-8
};

class SearchTest : public testing::MainWindowTest<HeadlessRuntime> {
 protected:
  void Open(tools::DemoEngineOptions options = {}) {
    engine = std::make_unique<tools::DemoEngine>(options);
    ASSERT_TRUE(engine->Start());
    program.EngineHost = engine->Host();
    program.StatusDocumentUrl = "http://" + engine->Host() + "/992.txt";
    main = window.Open();
  }
  void Tick(std::set<int> sites, bool custom = false) {
    for (const Site& site : SiteCatalogue)
      rt.SetChecked(main, site.checkBox, sites.count(site.index) != 0);
    rt.SetChecked(main, main_controls::kCustomBox, custom);
  }
  // Types the keyword, presses the button and waits for every task.
  void Search(std::string_view keyword) {
    rt.Type(main, main_controls::kKeyword, Gbk(keyword));
    rt.Click(main, main_controls::kSearchButton);
    program.SearchThreadTable.JoinAll();
  }
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int r = 0; r < rt.RowCount(main, main_controls::kResults); ++r) {
      const auto cell = [&](int c) {
        return GbkToUtf8(rt.Cell(main, main_controls::kResults, r, c));
      };
      rows.push_back({cell(0), cell(1), cell(2), cell(3)});
    }
    return rows;
  }
  std::vector<std::string> Searches() {
    std::vector<std::string> searches;
    for (const std::string& target : engine->Requests())
      if (target.rfind("/search", 0) == 0) searches.push_back(target);
    return searches;
  }
  // The task texts a launch starts, without running them.
  std::vector<Text> Tasks() {
    std::vector<Text> tasks;
    LaunchContext context;
    context.worker.runtime = &rt;
    context.worker.view = app::MainResultView(main);
    context.worker.ResultSerial = &program.ResultSerial;
    context.customBox = main_controls::kCustomBox;
    context.siteCheckBoxTable = &program.SiteCheckBoxTable;
    context.customSitesText = &program.CustomSitesText;
    context.statusDocumentUrl = program.StatusDocumentUrl;
    context.startTask = [&](const Text& task) { tasks.push_back(task); };
    Launch(context);
    return tasks;
  }

  std::unique_ptr<tools::DemoEngine> engine;
};

TEST_F(SearchTest, AsksElevenPagesWithTheExactAddresses) {
  Open({.pages = 100, .results = 2});
  Tick({1});
  Search("电影");
  const std::vector<std::string> searches = Searches();
  ASSERT_EQ(searches.size(), 11u);
  const std::string query =
      "/search?q=site%3Apan.baidu.com%20%E7%94%B5%E5%BD%B1&go=%E6%8F%90%E4%BA%A4&qs=bs";
  EXPECT_EQ(searches[0], query + "&form=QBRE");
  for (int page = 1; page <= 10; ++page)
    EXPECT_EQ(searches[static_cast<std::size_t>(page)],
              query + "&&first=" + std::to_string(10 * page + 1));
  // Serials 1, 2, 11, 12 ... 101, 102; 21, 42 and 91 carry the rejected phrase.
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 19);
}

TEST_F(SearchTest, RowsOfTasksAreNumberedInOneRunAndNeverInterleave) {
  Open({.pages = 3, .results = 5, .delayMs = 5});
  Tick({1, 2, 3});
  Search("x");
  const std::vector<Row> rows = Rows();
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> hostsInOrder;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].serial, std::to_string(i + 1));
    const std::string host = rows[i].address.substr(7, rows[i].address.find("/s/") - 7);
    if (hostsInOrder.empty() || hostsInOrder.back() != host) hostsInOrder.push_back(host);
  }
  EXPECT_EQ(hostsInOrder.size(), 3u) << "a task's rows are one unbroken run";
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kStatusLabel)),
            "资源数：" + std::to_string(rows.size()));
}

TEST_F(SearchTest, TasksFollowTheSiteIndexThenTheCustomPieces) {
  Open();
  program.CustomSitesText = "a.com;B.com";
  Tick({12, 3}, true);
  rt.Type(main, main_controls::kKeyword, "k");
  EXPECT_EQ(Tasks(), (std::vector<Text>{"3.N.*", "12.N.*", "24.N.*a.com", "25.N.*B.com"}));
  program.CustomSitesText = "a.com;;b.com;";
  Tick({}, true);
  EXPECT_EQ(Tasks(), (std::vector<Text>{"24.N.*a.com", "25.N.*", "26.N.*b.com"}));
  program.CustomSitesText = "";
  EXPECT_EQ(Tasks(), std::vector<Text>{});
  Tick({}, false);
  program.CustomSitesText = "a.com";
  EXPECT_EQ(Tasks(), std::vector<Text>{});  // unticked: no custom task
}

TEST_F(SearchTest, CustomDomainsAreSearchedInLowerCaseAndShowTitles) {
  Open({.pages = 1, .results = 3});
  program.CustomSitesText = "ABC.Example.com;;" + Gbk("www.pc6.com");
  Tick({}, true);
  Search("k");
  std::set<std::string> domains;
  for (const std::string& target : Searches())
    domains.insert(target.substr(17, target.find("%20") - 17));
  EXPECT_EQ(domains, (std::set<std::string>{"abc.example.com", "", "www.pc6.com"}));
  // Titles for custom sites: "k WORD N".
  for (const Row& row : Rows()) EXPECT_EQ(row.name.rfind("k ", 0), 0u) << row.name;
  // The filter was never disabled by a custom-only launch, and is enabled.
  EXPECT_FALSE(rt.IsDisabled(main, main_controls::kFilter));
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFilterButton));
}

TEST_F(SearchTest, BlocksAreCutIntoNameAddressAndDownloads) {
  Open({.pages = 1, .results = 7});
  Tick({5, 22});
  Search("电影");
  const std::vector<Row> rows = Rows();
  // Serial 7 of each site carries the rejected phrase: 6 rows a site.
  ASSERT_EQ(rows.size(), 12u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].serial, std::to_string(i + 1));
  // Which task got the lock first is not fixed: take each site's run.
  const bool fiveFirst = rows[0].address.find("yunpan.cn") != std::string::npos;
  const Row* five = &rows[fiveFirst ? 0 : 6];
  const Row* good = &rows[fiveFirst ? 6 : 0];
  EXPECT_EQ(five[2].downloads, "21");  // serial 3: a description with a count
  EXPECT_EQ(five[2].name, "下载分享：电影 第3号文件，下载。");
  EXPECT_EQ(five[2].address, "http://yunpan.cn/s/3?from=share&id=3");
  EXPECT_EQ(five[0].downloads, "");
  EXPECT_EQ(five[0].name, "合集分享：电影 第1号文件，合集。");
  // Site 22 shows titles, without the bold tags.
  EXPECT_EQ(good[0].name, "电影 合集 1");
  EXPECT_EQ(good[2].downloads, "21");
  EXPECT_EQ(good[2].address, "http://goodisk.com/s/3?from=share&id=3");
}

TEST(CutBlock, Table) {
  const auto capture = [](std::string description) {
    return Gbk(
        "<a href=\"http://x/s?a=1&amp;b=2\" h=\"ID=1\"><strong>标</strong>题</a></h2>"
        "<div class=\"b_caption\"><p>" +
        description + "</p><div>");
  };
  struct Case {
    std::string description;
    std::string domain;
    int index;
    bool rejected;
    std::string name, downloads;
  } cases[] = {
      {"说明 <strong>粗</strong>体", "a.com", 21, false, "说明 粗体", ""},
      {"文字 下载次数:12 ..更多", "a.com", 1, false, "文字 ", "12"},
      {"文字 下载次数很多", "a.com", 1, false, "文字 ", ""},  // no ":" or " ..": no count
      {"百度网盘为您提供文件", "a.com", 1, true, "", ""},
      {"pc6官方下载为您提供好软件pc6主题下载站提供", "www.pc6.com", 24, false, "标题", ""},
      {"说明", "a.com", 22, false, "标题", ""},
      {"说明", "a.com", 30, false, "标题", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ResultBlock block = CutBlock(capture(c.description), c.domain, c.index);
    EXPECT_EQ(block.rejected, c.rejected);
    if (c.rejected) continue;
    EXPECT_EQ(GbkToUtf8(block.name), c.name);
    EXPECT_EQ(GbkToUtf8(block.downloads), c.downloads);
    EXPECT_EQ(block.address, "http://x/s?a=1&b=2");
  }
  // The portal's phrases leave the description, which a preset index would show.
  const ResultBlock portal = CutBlock(
      capture("pc6官方下载为您提供好pc6苹果网下载收集的软件pc6主题下载站提供"), "www.pc6.com", 5);
  EXPECT_EQ(GbkToUtf8(portal.name), "好软件");
  const ResultBlock other = CutBlock(capture("pc6官方下载为您提供好"), "www.pc6.com.cn", 5);
  EXPECT_EQ(GbkToUtf8(other.name), "pc6官方下载为您提供好");
  // Missing markers give empty cells.
  const ResultBlock bare = CutBlock("nothing here", "a.com", 1);
  EXPECT_FALSE(bare.rejected);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.address, "");
}

TEST_F(SearchTest, StatusDocumentDecidesWhetherToGoOn) {
  struct Case {
    std::optional<std::string> status;
    bool goesOn;
  } cases[] = {{"1", true},  {"", true},    {std::nullopt, true},  // 404: an empty body
               {"0", false}, {"1 ", false}, {"1\n", false},       {"word", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.value_or("(404)"));
    testing::TempDir here;
    HeadlessRuntime local(here.Str());
    app::Program state;
    app::MainWindow shown(local, state, skin);
    tools::DemoEngine status({.pages = 1, .results = 1, .status = c.status});
    ASSERT_TRUE(status.Start());
    state.EngineHost = status.Host();
    state.StatusDocumentUrl = "http://" + status.Host() + "/992.txt";
    const WindowId w = shown.Open();
    local.Type(w, main_controls::kKeyword, "k");
    local.Click(w, main_controls::kSearchButton);
    state.SearchThreadTable.JoinAll();
    EXPECT_EQ(local.ProgramEnded(), !c.goesOn);
    const auto messages = local.Messages();
    if (c.goesOn) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(local.RowCount(w, main_controls::kResults), 1);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, Gbk("搜索系统出现故障，请联系官方QQ群解决!"));
      EXPECT_EQ(messages[0].type, 1u);
      EXPECT_EQ(messages[0].title, Gbk("提示"));
    }
    if (local.WindowExists(w)) local.CloseWindow(w);
  }
  // An unreachable document lets the search go on.
  Open({.pages = 1, .results = 1});
  program.StatusDocumentUrl = "http://127.0.0.1:1/992.txt";
  Tick({1});
  Search("k");
  EXPECT_FALSE(rt.ProgramEnded());
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 1);
}

TEST_F(SearchTest, EmptyKeywordStillAsksTheStatusAndClearsTheList) {
  Open({.pages = 1, .results = 2});
  Tick({1});
  Search("k");
  ASSERT_EQ(rt.RowCount(main, main_controls::kResults), 2);
  const std::size_t before = engine->Requests().size();
  Search("");
  EXPECT_EQ(engine->Requests().size(), before + 1);
  EXPECT_EQ(engine->Requests().back(), "/992.txt");
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 0);
  const auto messages = rt.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Gbk("请输入关键字！"));
  EXPECT_EQ(messages[0].title, Gbk("提示"));
  EXPECT_EQ(messages[0].owner, main);
  // A keyword of spaces is not empty.
  Search(" ");
  EXPECT_EQ(rt.Messages().size(), 1u);
}

TEST_F(SearchTest, OnlyEnterInTheKeywordBoxLaunches) {
  Open({.pages = 1, .results = 1});
  Tick({1});
  rt.Type(main, main_controls::kKeyword, "k");
  rt.PressKey(main, main_controls::kKeyword, 'A');
  program.SearchThreadTable.JoinAll();
  EXPECT_TRUE(Searches().empty());
  rt.PressKey(main, main_controls::kKeyword, runtime::kKeyEnter);
  program.SearchThreadTable.JoinAll();
  EXPECT_EQ(Searches().size(), 1u);
}

TEST_F(SearchTest, APageWithoutBlocksGivesNoRowsAndTheCount) {
  Open({.pages = 1, .results = 0});
  Tick({1, 2});
  Search("k");
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 0);
  EXPECT_EQ(rt.GetText(main, main_controls::kStatusLabel), Gbk("资源数：0"));
  EXPECT_FALSE(rt.IsDisabled(main, main_controls::kFilter));
}

TEST_F(SearchTest, ClosingDuringASearchEndsEveryWorkerQuickly) {
  Open({.pages = 11, .results = 10, .delayMs = 200});
  Tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
  rt.Type(main, main_controls::kKeyword, "k");
  rt.Click(main, main_controls::kSearchButton);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  rt.CloseWindow(main);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(program.SearchThreadTable.Running(), 0);
  EXPECT_EQ(program.ResultListLock, nullptr);
}

TEST(SearchParts, TaskIndexAndDomain) {
  EXPECT_EQ(TaskIndex("5"), 5);
  EXPECT_EQ(TaskIndex("24"), 24);
  EXPECT_EQ(TaskIndex("-3.7"), -3);
  EXPECT_EQ(TaskIndex("2.9"), 2);
  EXPECT_EQ(TaskIndex("abc"), 0);
  EXPECT_EQ(TaskIndex("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(DomainOf(1, "x"), "pan.baidu.com");
  EXPECT_EQ(DomainOf(24, "Pan.X.COM"), "pan.x.com");
  EXPECT_EQ(DomainOf(0, "x"), "");
  EXPECT_EQ(DomainOf(-2, "x"), "");
}

}  // namespace
}  // namespace fernwick::search
