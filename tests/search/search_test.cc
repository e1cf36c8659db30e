// The search from the main window's side, on the headless runtime against the
// demo engine on 127.0.0.1.
#include "search/search.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/main_form.h"
#include "app/main_window.h"
#include "app/results.h"
#include "app/search_launch.h"
#include "net/cookie_jar.h"
#include "net/network.h"
#include "net/web_request.h"
#include "runtime/headless/headless_runtime.h"
#include "search/cutting.h"
#include "search/queries.h"
#include "search/today_reader.h"
#include "search/written_shares.h"
#include "share/netdisk.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "text/codec.h"
#include "tools/demo_engine.h"
#include "tools/share_results.h"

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
    program.EngineHost = Text(engine->Host());
    program.StatusDocumentUrl = Text("http://" + engine->Host() + "/992.txt");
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
  // The tasks a launch would start now, as index and domain.
  std::vector<std::pair<int, std::string>> Tasks() {
    std::vector<std::pair<int, std::string>> tasks;
    for (const SearchTask& task : app::TickedTasks(rt, program, main))
      tasks.emplace_back(task.siteIndex, task.domain.bytes());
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
  using List = std::vector<std::pair<int, std::string>>;
  Open();
  program.CustomSitesText = "a.com;B.com";
  Tick({12, 3}, true);
  rt.Type(main, main_controls::kKeyword, "k");
  EXPECT_EQ(Tasks(), (List{{3, "kuai.xunlei.com"}, {12, "115.com"}, {24, "a.com"}, {25, "b.com"}}));
  program.CustomSitesText = "a.com;;b.com;";
  Tick({}, true);
  EXPECT_EQ(Tasks(), (List{{24, "a.com"}, {25, ""}, {26, "b.com"}}));
  program.CustomSitesText = "";
  EXPECT_EQ(Tasks(), List{});
  Tick({}, false);
  program.CustomSitesText = "a.com";
  EXPECT_EQ(Tasks(), List{});  // unticked: no custom task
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
  const auto capture = [](std::string description, std::string domain = "a.com",
                          std::string title = "<strong>标</strong>题") {
    return Gbk("<a href=\"http://" + domain + "/s?a=1&amp;b=2\" h=\"ID=1\">" + title +
               "</a></h2><div class=\"b_caption\"><p>" + description + "</p><div>");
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
      // A cell is one line of plain text.
      {"一\r\n二\t三\x1b[31m红\x07", "a.com", 1, false, "一  二 三 [31m红 ", ""},
      {"下载次数:1\x1b"
       "2 ..",
       "a.com", 1, false, "", "1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ResultBlock block = CutBlock(capture(c.description, c.domain), Text(c.domain), c.index);
    EXPECT_EQ(block.rejected, c.rejected);
    if (c.rejected) continue;
    EXPECT_EQ(GbkToUtf8(block.name), c.name);
    EXPECT_EQ(GbkToUtf8(block.downloads), c.downloads);
    EXPECT_EQ(block.address, Text("http://" + c.domain + "/s?a=1&b=2"));
  }
  // The portal's phrases leave the description, which a preset index would show.
  const ResultBlock portal = CutBlock(
      capture("pc6官方下载为您提供好pc6苹果网下载收集的软件pc6主题下载站提供", "www.pc6.com"),
      "www.pc6.com", 5);
  EXPECT_EQ(GbkToUtf8(portal.name), "好软件");
  const ResultBlock other =
      CutBlock(capture("pc6官方下载为您提供好", "www.pc6.com.cn"), "www.pc6.com.cn", 5);
  EXPECT_EQ(GbkToUtf8(other.name), "pc6官方下载为您提供好");
  // A title in bold with a control character, as a custom site shows it.
  EXPECT_EQ(
      GbkToUtf8(CutBlock(capture("d", "a.com", "<strong>标\x1b</strong>题"), "a.com", 23).name),
      "标 题");
  // Missing markers give empty cells, and the row is still written.
  const ResultBlock bare = CutBlock("nothing here", "a.com", 1);
  EXPECT_FALSE(bare.rejected);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.address, "");
  // An address that leads out of the site, or to no web page, gives no row.
  for (const char* href : {"http://evil.example/s/1", "http://a.com.evil.example/",
                           "javascript:alert(1)", "http://evil.example\\@a.com/"}) {
    SCOPED_TRACE(href);
    const Text block = Gbk("<a href=\"" + std::string(href) + "\" h=\"ID=1\">t</a></h2>");
    EXPECT_TRUE(CutBlock(block, "a.com", 1).rejected);
  }
}

TEST(CutBlock, ReadsTheShareOfTheRowWithItsCode) {
  // Both layouts' blocks: the address is the share, the texts give the code.
  const Text legacy =
      Gbk("<a href=\"https://pan.quark.cn/s/abcd1234efgh\" h=\"ID=1\">电影 合集</a></h2>"
          "<div class=\"b_caption\"><p>链接 pan.quark.cn/s/abcd1234efgh 提取码：Xy12</p><div>");
  const ResultBlock block = CutBlock(legacy, "pan.quark.cn", 1);
  EXPECT_EQ(GbkToUtf8(block.netdisk), "夸克网盘");
  EXPECT_EQ(block.shareKey, "quark:abcd1234efgh");
  EXPECT_EQ(block.code, "Xy12");
  EXPECT_EQ(block.openAddress, "https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12");
  FoundResult found;
  found.title = Gbk("资料 解压密码：1234");
  found.address = "https://pan.baidu.com/s/1_mkRctQ8foa13jaaof8Row";
  found.description = Gbk("没有提取码的分享");
  const ResultBlock today = CutFound(found, "pan.baidu.com", 1);
  EXPECT_EQ(GbkToUtf8(today.netdisk), "百度网盘");
  EXPECT_EQ(today.code, "");  // an archive's password is no extraction code
  EXPECT_EQ(today.openAddress, "https://pan.baidu.com/s/1_mkRctQ8foa13jaaof8Row");
  // An address that is no share link leaves the share cells empty.
  found.address = "http://a.com/s/1";
  const ResultBlock plain = CutFound(found, "a.com", 23);
  EXPECT_TRUE(plain.netdisk.empty() && plain.shareKey.empty() && plain.openAddress.empty());
}

TEST(WrittenShares, EachShareIsWrittenOnceAndALaterCodeIsKept) {
  const auto row = [](std::string key, std::string code) {
    FoundRow found;
    found.shareKey = std::move(key);
    found.code = Text(code);
    return found;
  };
  WrittenShares shares;
  // Two tasks' runs, one after the other, as the list lock orders them.
  std::vector<FoundRow> first = {row("baidu:1a", ""), row("", ""), row("quark:b", "q1w2"),
                                 row("baidu:1a", ""), row("", "")};
  EXPECT_EQ(shares.KeepFirstOfEachShare(first), 4);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].shareKey, "baidu:1a");
  EXPECT_EQ(first[2].shareKey, "quark:b");
  std::vector<FoundRow> second = {row("quark:b", "zzzz"),   // the first had a code
                                  row("baidu:1a", "i9vz"),  // the first had none
                                  row("baidu:1a", "abcd"),  // it is filled already
                                  row("aliyun:c", "")};
  EXPECT_EQ(shares.KeepFirstOfEachShare(second), 1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_TRUE(second[0].codeOnly);
  EXPECT_EQ(second[0].code, "i9vz");
  EXPECT_FALSE(second[1].codeOnly);
  EXPECT_EQ(second[1].shareKey, "aliyun:c");
}

TEST_F(SearchTest, EachShareIsOneRowWithItsCodeAndOpensWithIt) {
  // Three hosts of two netdisks: alipan.com and aliyundrive.com serve the
  // same shares, which a launch writes once.
  const std::vector<std::string> domains = {"pan.quark.cn", "alipan.com", "aliyundrive.com"};
  Open({.pages = 2, .results = 11, .layout = tools::PageLayout::Shares});
  Tick({}, true);
  program.CustomSitesText = "pan.quark.cn;alipan.com;aliyundrive.com";
  Search("电影");
  std::vector<tools::ServedShare> listed;
  std::set<std::string> keys;
  const int rows = rt.RowCount(main, main_controls::kResults);
  ASSERT_EQ(program.ResultOrigins.size(), static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const auto cell = [&](int column) {
      return GbkToUtf8(rt.Cell(main, main_controls::kResults, row, column));
    };
    EXPECT_EQ(cell(main_controls::kSerialColumn), std::to_string(row + 1));  // no gaps
    const app::RowOrigin& origin = program.ResultOrigins[static_cast<std::size_t>(row)];
    if (origin.shareKey.empty()) {
      EXPECT_EQ(cell(main_controls::kNetdiskColumn), "");
      continue;
    }
    EXPECT_TRUE(keys.insert(origin.shareKey).second) << origin.shareKey << " twice";
    const std::string code = cell(main_controls::kCodeColumn);
    const share::Netdisk netdisk =
        origin.shareKey.rfind("quark:", 0) == 0 ? share::Netdisk::Quark : share::Netdisk::Aliyun;
    EXPECT_EQ(cell(main_controls::kNetdiskColumn), share::ChineseName(netdisk));
    listed.push_back({netdisk, origin.shareKey, code});
    // 夸克 opens with its code in the address; 阿里 takes none there.
    const std::string open = GbkToUtf8(origin.openAddress);
    if (netdisk == share::Netdisk::Quark && !code.empty()) {
      EXPECT_NE(open.find("pwd=" + code), std::string::npos) << open;
    }
    if (netdisk == share::Netdisk::Aliyun) {
      EXPECT_EQ(open.find("pwd="), std::string::npos) << open;
    }
  }
  std::sort(listed.begin(), listed.end(),
            [](const auto& a, const auto& b) { return a.key < b.key; });
  std::vector<tools::ServedShare> served = tools::SharesOfSearch(domains, 22);
  std::sort(served.begin(), served.end(),
            [](const auto& a, const auto& b) { return a.key < b.key; });
  EXPECT_EQ(listed, served);
  // The copy carries the code; one netdisk's rows on their own; the CSV.
  int quark = 0;  // the first row of 夸克, whichever task wrote first
  while (quark < rows &&
         program.ResultOrigins[static_cast<std::size_t>(quark)].shareKey.rfind("quark:", 0) != 0)
    ++quark;
  ASSERT_LT(quark, rows);
  rt.SetSelection(main, main_controls::kResults, quark);
  const std::string code =
      GbkToUtf8(rt.Cell(main, main_controls::kResults, quark, main_controls::kCodeColumn));
  const std::string copied = GbkToUtf8(app::ShareText(rt, main));
  EXPECT_EQ(copied, GbkToUtf8(rt.Cell(main, main_controls::kResults, quark, 2)) +
                        (code.empty() ? "" : " 提取码: " + code));
  app::OnlyThisNetdisk(rt, program, main);
  const int quarkRows = rt.RowCount(main, main_controls::kFiltered);
  EXPECT_EQ(quarkRows,
            static_cast<int>(std::count_if(listed.begin(), listed.end(), [](const auto& s) {
              return s.netdisk == share::Netdisk::Quark;
            })));
  const std::string csv = app::CsvText(rt, main);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), rows + 1);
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
    state.EngineHost = Text(status.Host());
    state.StatusDocumentUrl = Text("http://" + status.Host() + "/992.txt");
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

TEST_F(SearchTest, SerialsOfATwentyTwoSiteSearchNeverRepeat) {
  Open({.pages = 2, .results = 10});  // answers at once: tasks race for the lock
  Tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
  for (int round = 0; round < 3; ++round) {
    Search("k");
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 22u * 18u);  // serials 1 to 20 a site, 7 and 14 rejected
    for (std::size_t i = 0; i < rows.size(); ++i)
      ASSERT_EQ(rows[i].serial, std::to_string(i + 1)) << "round " << round;
  }
}

TEST_F(SearchTest, ATaskWithoutAThreadIsSkippedAndSaid) {
  Open({.pages = 1, .results = 2});
  Tick({1, 3});
  Search("k");  // the engine's own threads are all up now
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 4);
  // No thread can be had while every new thread asks for a stack larger than
  // the address space.
  pthread_attr_t saved;
  ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
  pthread_attr_t huge;
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  rt.Click(main, main_controls::kSearchButton);
  pthread_setattr_default_np(&saved);
  pthread_attr_destroy(&huge);
  pthread_attr_destroy(&saved);
  program.SearchThreadTable.JoinAll();

  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 0);
  ASSERT_TRUE(program.LastSearch);
  const std::vector<TaskReport> tasks = program.LastSearch->Finished();
  ASSERT_EQ(tasks.size(), 2u);
  for (const TaskReport& task : tasks) {
    EXPECT_EQ(task.outcome, Outcome::NotStarted);
    EXPECT_FALSE(task.reason.empty());
  }
  const std::string line = GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel));
  EXPECT_EQ(line.rfind("已搜完 2/2 个网站，2 个失败：pan.baidu.com 未能开始（", 0), 0u) << line;
  // No worker will hand the filter back, so the launch did.
  EXPECT_FALSE(rt.IsDisabled(main, main_controls::kFilter));
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFilterButton));
  // The next search runs as usual.
  Search("k");
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 4);
}

// The tasks' reports by domain.
std::map<std::string, TaskReport> ByDomain(const app::Program& program) {
  std::map<std::string, TaskReport> reports;
  for (TaskReport& report : program.LastSearch->Finished())
    reports[report.domain.bytes()] = std::move(report);
  return reports;
}

TEST_F(SearchTest, TodaysLayoutFollowsThePagerAndSaysHowEachTaskEnded) {
  Open({.pages = 4,
        .results = 5,
        .layout = tools::PageLayout::Today,
        .challenge = {"kuai.xunlei.com"},
        .replay = {"yunpan.cn"},
        .cutOff = {"115.com"}});
  Tick({1, 3, 5, 12});
  Search("k");
  // The pager's own offsets, not the program's +10.
  std::vector<std::string> baidu;
  for (const std::string& target : Searches())
    if (target.find("pan.baidu.com") != std::string::npos) baidu.push_back(target);
  ASSERT_EQ(baidu.size(), 4u);
  EXPECT_NE(baidu[0].find("&form=QBRE"), std::string::npos);
  for (std::size_t page = 1; page < baidu.size(); ++page)
    EXPECT_NE(baidu[page].find("&first=" + std::to_string(1 + 9 * page) + "&"), std::string::npos)
        << baidu[page];

  const std::vector<Row> rows = Rows();
  std::set<std::string> addresses;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].serial, std::to_string(i + 1));
    EXPECT_TRUE(addresses.insert(rows[i].address).second) << "written twice: " << rows[i].address;
    EXPECT_EQ(rows[i].address.rfind("http://", 0), 0u) << rows[i].address;  // unwrapped
  }
  const std::map<std::string, TaskReport> reports = ByDomain(program);
  ASSERT_EQ(reports.size(), 4u);
  // Serials 1 to 20, 7 and 14 rejected.
  EXPECT_EQ(reports.at("pan.baidu.com").outcome, Outcome::Rows);
  EXPECT_EQ(reports.at("pan.baidu.com").rows, 18);
  EXPECT_EQ(reports.at("pan.baidu.com").pages, 4);
  // Page 2 came back as page 1: nothing new, no page 3, and the user hears
  // why the site gave one page only.
  EXPECT_EQ(reports.at("yunpan.cn").outcome, Outcome::Rows);
  EXPECT_EQ(reports.at("yunpan.cn").rows, 5);
  EXPECT_TRUE(reports.at("yunpan.cn").onePageOnly);
  EXPECT_FALSE(reports.at("pan.baidu.com").onePageOnly);
  EXPECT_EQ(OutcomeWords(reports.at("yunpan.cn")),
            "ok 5 rows (the engine answered as to a bot: one page only)");
  EXPECT_EQ(OutcomeWords(reports.at("pan.baidu.com")), "ok 18 rows");
  EXPECT_EQ(reports.at("kuai.xunlei.com").outcome, Outcome::Blocked);
  EXPECT_EQ(reports.at("115.com").outcome, Outcome::Unreachable);
  EXPECT_FALSE(reports.at("115.com").reason.empty());
  EXPECT_EQ(rows.size(), 23u);
  // The failed sites in the order they ended, each with why.
  const std::string line = GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel));
  EXPECT_EQ(line.rfind("已搜完 4/4 个网站，2 个失败：", 0), 0u) << line;
  EXPECT_NE(line.find("kuai.xunlei.com 被搜索引擎拦截（人机验证）"), std::string::npos) << line;
  EXPECT_NE(line.find("yunpan.cn 引擎疑似限制：只返回一页"), std::string::npos) << line;
  EXPECT_NE(line.find("115.com 无法连接（" + reports.at("115.com").reason + "）"),
            std::string::npos)
      << line;
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kStatusLabel)), "资源数：23");
}

TEST_F(SearchTest, AnEngineThatAnswersAsToABotIsNamedWithoutAFailure) {
  Open({.pages = 3, .results = 2, .layout = tools::PageLayout::Today, .replay = {"yunpan.cn"}});
  Tick({1, 5});
  Search("k");
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel)),
            "已搜完 2/2 个网站：yunpan.cn 引擎疑似限制：只返回一页");
}

// The engine is asked as a current browser asks it, and its cookies go with
// the later pages, while every site fetches at once over kept connections.
TEST_F(SearchTest, TheEngineIsAskedAsACurrentBrowserWithItsOwnCookies) {
  SharedCookieJar().Clear();
  Open({.pages = 3, .results = 2, .layout = tools::PageLayout::Today, .cookie = "MUID=m1; path=/"});
  Tick({1, 3, 5, 12});
  Search("k");
  const std::vector<std::string> targets = engine->Requests();
  const std::vector<std::string> agents = engine->HeaderOfEach("User-Agent");
  const std::vector<std::string> cookies = engine->HeaderOfEach("Cookie");
  ASSERT_EQ(targets.size(), 13u);  // the status document and 4 x 3 pages
  for (std::size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(targets[i]);
    const bool search = targets[i].rfind("/search", 0) == 0;
    EXPECT_EQ(agents[i], search ? std::string(kEngineUserAgent) : kDefaultUserAgent.bytes());
    if (targets[i].find("first=") != std::string::npos) {
      EXPECT_EQ(cookies[i], "MUID=m1");
    }
  }
  EXPECT_LT(engine->Connections(), 13);  // pages came over kept connections

  // The user's own name for the browser.
  ::setenv("FERNWICK_USER_AGENT", "Probe/1.0 (test)", 1);
  app::ApplyEnvironment(program);
  ::unsetenv("FERNWICK_USER_AGENT");
  Search("k");
  EXPECT_EQ(engine->HeaderOfEach("User-Agent").back(), "Probe/1.0 (test)");
}

// Beside the user agent, a request to the engine is byte for byte what it
// always was; the status document's request keeps its own user agent.
TEST_F(SearchTest, OnlyTheEnginesUserAgentChanged) {
  const testing::RawHttpServer server([](const std::string& request) {
    const std::string body = request.rfind("GET /992.txt", 0) == 0 ? "1" : "<html></html>";
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  });
  program.EngineHost = Text(server.Base().substr(7));
  program.StatusDocumentUrl = Text(server.Base() + "/992.txt");
  main = window.Open();
  Tick({1});
  Search("k");
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto lines = [](const std::string& request) {
    return SplitBytes(request.substr(0, request.find("\r\n\r\n")), "\r\n");
  };
  const std::string host = "Host: " + server.Base().substr(7);
  const std::string status = server.Base() + "/992.txt";
  EXPECT_EQ(lines(requests[0]),
            (std::vector<std::string>{"GET /992.txt HTTP/1.1", host,
                                      "User-Agent: " + std::string(kDefaultUserAgent.bytes()),
                                      "Referer: " + status, "Accept: */*", "Accept-Language: zh-cn",
                                      "Content-Type: application/x-www-form-urlencoded"}));
  const std::string target =
      "/search?q=site%3Apan.baidu.com%20k&go=%E6%8F%90%E4%BA%A4&qs=bs&form=QBRE";
  EXPECT_EQ(
      lines(requests[1]),
      (std::vector<std::string>{
          "GET " + target + " HTTP/1.1", host, "User-Agent: " + std::string(kEngineUserAgent),
          "Referer: " + server.Base() + target, "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Accept-Encoding: gzip, deflate"}));
}

TEST_F(SearchTest, MixedLayoutsAreEachReadByTheirReader) {
  Open({.pages = 2, .results = 5, .layout = tools::PageLayout::Mixed});
  std::set<int> legacy, today;
  for (const Site& site : SiteCatalogue)
    (tools::MixedIsToday(site.domain) ? today : legacy).insert(site.index);
  ASSERT_FALSE(legacy.empty());
  ASSERT_FALSE(today.empty());
  Tick({*legacy.begin(), *today.begin()});
  Search("k");
  for (const auto& [domain, report] : ByDomain(program)) {
    SCOPED_TRACE(domain);
    EXPECT_EQ(report.outcome, Outcome::Rows);
    EXPECT_EQ(report.pages, 2);
    EXPECT_EQ(report.rows, 9);  // serials 1 to 10, 7 rejected
  }
}

TEST_F(SearchTest, AnUnreachableEngineIsSaidWithItsReason) {
  Open({.pages = 1, .results = 1});
  program.EngineHost = "127.0.0.1:1";  // nothing listens there
  Tick({1, 22});
  Search("k");
  const std::map<std::string, TaskReport> reports = ByDomain(program);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& [domain, report] : reports) {
    EXPECT_EQ(report.outcome, Outcome::Unreachable);
    EXPECT_FALSE(report.reason.empty());
    EXPECT_TRUE(ReadNoPage(report));
  }
  const std::string line = GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel));
  EXPECT_EQ(line.rfind("已搜完 2/2 个网站，2 个失败：", 0), 0u) << line;
  EXPECT_NE(line.find("pan.baidu.com 无法连接（"), std::string::npos) << line;
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kStatusLabel)), "资源数：0");
}

TEST_F(SearchTest, ANewSearchEndsTheEarlierOne) {
  Open({.pages = 11, .results = 10, .delayMs = 30});
  Tick({1, 2, 3, 4, 5});
  rt.Type(main, main_controls::kKeyword, Gbk("甲"));
  rt.Click(main, main_controls::kSearchButton);
  ASSERT_TRUE(rt.WaitUntil([&] { return rt.RowCount(main, main_controls::kResults) >= 5; }));
  const std::shared_ptr<SearchReport> first = program.LastSearch;
  Search("乙");  // pressed again while the first search runs
  EXPECT_TRUE(first->Stopped());
  // Only the second search's rows, numbered from 1 without a gap.
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 5u * 95u);  // serials 1 to 110 a site, 15 multiples of 7 rejected
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].serial, std::to_string(i + 1));
    EXPECT_NE(rows[i].name.find("乙"), std::string::npos) << rows[i].name;
  }
  EXPECT_TRUE(program.LastSearch->Now().Done());
}

TEST_F(SearchTest, ATaskOutOfTimeGivesUpItsRemainingPages) {
  // The task's time runs out the moment its third page is asked for.
  std::atomic_bool late{false};
  Open({.pages = 11, .results = 2, .onSearch = [&](const std::string& target) {
          if (target.find("first=21") != std::string::npos) late = true;
        }});
  program.Now = [&] {
    return std::chrono::steady_clock::now() +
           (late ? std::chrono::hours(1) : std::chrono::hours(0));
  };
  Tick({1});
  Search("k");
  const TaskReport report = ByDomain(program).at("pan.baidu.com");
  EXPECT_EQ(report.outcome, Outcome::TooSlow);
  EXPECT_EQ(report.pages, 3);
  EXPECT_EQ(report.rows, 5);  // its pages' rows are written: 1, 2, 11, 12, 22
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 5);
  const std::string line = GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel));
  EXPECT_NE(line.find("太慢"), std::string::npos) << line;
}

TEST_F(SearchTest, EverySiteFetchesAtOnceAndASlowSiteDelaysOnlyItsOwnRows) {
  // Site 1 answers each page after 300 ms, the others at once; every site
  // has 5 pages of 3 rows.
  std::atomic<int> fastPagesWhenSlowAsked{-1};
  std::atomic<int> fastPages{0};
  Open({.pages = 5,
        .results = 3,
        .siteDelayMs = {{"pan.baidu.com", 300}},
        .onSearch = [&](const std::string& target) {
          if (target.find("pan.baidu.com") == std::string::npos)
            ++fastPages;
          else if (target.find("first=41") != std::string::npos)
            fastPagesWhenSlowAsked = fastPages.load();
        }});
  Tick({1, 2, 3, 4});
  rt.Type(main, main_controls::kKeyword, "k");
  rt.Click(main, main_controls::kSearchButton);
  // The three fast sites' rows are in the list while the slow one still
  // fetches (13 rows a site: serials 1 to 43 of 5 pages, 21 and 42 rejected).
  ASSERT_TRUE(rt.WaitUntil([&] { return rt.RowCount(main, main_controls::kResults) >= 3 * 13; }));
  EXPECT_FALSE(program.LastSearch->Now().Done());
  for (int row = 0; row < 3 * 13; ++row)
    EXPECT_EQ(GbkToUtf8(rt.Cell(main, main_controls::kResults, row, 2)).find("pan.baidu.com"),
              std::string::npos);
  program.SearchThreadTable.JoinAll();
  // The fast sites did not wait for the slow one's pages.
  EXPECT_EQ(fastPagesWhenSlowAsked.load(), 15);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 4u * 13u);
  std::vector<std::string> hostsInOrder;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].serial, std::to_string(i + 1));
    const std::string host = rows[i].address.substr(7, rows[i].address.find("/s/") - 7);
    if (hostsInOrder.empty() || hostsInOrder.back() != host) hostsInOrder.push_back(host);
  }
  ASSERT_EQ(hostsInOrder.size(), 4u) << "a task's rows are one unbroken run";
  EXPECT_EQ(hostsInOrder.back(), "pan.baidu.com");
}

TEST_F(SearchTest, TricklingSitesFetchSideBySideAndAStopEndsThemAtOnce) {
  // Three sites whose answers trickle in, about a second a page: each asks
  // its next page as soon as it has read one, whatever the others do.
  Mutex mutex;
  std::vector<std::string> asked;  // the sites' pages in the order asked
  const std::map<std::string, int> trickle = {
      {"pan.baidu.com", 4000}, {"dl.vmall.com", 4000}, {"kuai.xunlei.com", 4000}};
  Open({.pages = 11,
        .results = 3,
        .trickleBytesPerSecond = trickle,
        .onSearch = [&](const std::string& target) {
          MutexLock lock(mutex);
          asked.push_back(target);
        }});
  Tick({1, 2, 3});
  rt.Type(main, main_controls::kKeyword, "k");
  rt.Click(main, main_controls::kSearchButton);
  const auto count = [&](std::string_view page) {
    MutexLock lock(mutex);
    return std::count_if(asked.begin(), asked.end(), [&](const std::string& target) {
      return target.find(page) != std::string::npos;
    });
  };
  ASSERT_TRUE(rt.WaitUntil([&] { return count("first=21") > 0; }, std::chrono::seconds(60)));
  EXPECT_EQ(count("first=11"), 3) << "every site asked its second page before any its third";
  // A new launch stops this one mid-page: every transfer ends at once.
  const std::shared_ptr<SearchReport> first = program.LastSearch;
  first->Stop();
  {
    testing::Watchdog watchdog("the stopped launch's transfers", std::chrono::seconds(2));
    program.SearchThreadTable.JoinAll();
  }
  EXPECT_LT(rt.RowCount(main, main_controls::kResults), 3 * 30);
}

TEST_F(SearchTest, HundredsOfCustomSitesRunAFewAtATime) {
  Open({.pages = 1, .results = 1});
  Text sites;
  for (int j = 0; j < 300; ++j) sites.append("s").append(DecimalText(j)).append(".com;");
  program.CustomSitesText = sites;
  Tick({}, true);
  // Fewer open files than tasks: only a bounded number may fetch at once.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  Search("k");
  ::setrlimit(RLIMIT_NOFILE, &saved);
  const std::vector<TaskReport> tasks = program.LastSearch->Finished();
  ASSERT_EQ(tasks.size(), 300u);
  for (const TaskReport& task : tasks)
    ASSERT_EQ(task.outcome, Outcome::Rows) << GbkToUtf8(task.domain) << " " << OutcomeWords(task);
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 300);
}

TEST(SearchParts, CustomDomainsAsPeopleWriteThem) {
  struct Case {
    std::string text;
    std::vector<Text> domains;
  } cases[] = {
      {"a.com;b.com", {"a.com", "b.com"}},
      {"a.com;;b.com;", {"a.com", "", "b.com"}},  // an empty piece between separators counts
      {"a.com;b.com\n", {"a.com", "b.com"}},      // as a text editor saves the file
      {"a.com\r\nb.com\r\n", {"a.com", "b.com"}},
      {"a.com\n\n  b.com \n", {"a.com", "b.com"}},
      {"pan.baidu.com\r\n;x.com", {"pan.baidu.com", "x.com"}},  // Enter in the window
      {" a.com ;\tb.com", {"a.com", "b.com"}},
      {"\r\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CustomDomains(Text(c.text)), c.domains);
  }
}

TEST(SearchParts, TheDomainCannotBreakTheRequest) {
  const std::string start = "http://e/search?q=site%3A";
  EXPECT_EQ(FirstPageAddress("e", "a.com/s-1_x~y", "k"),
            Text(start + "a.com/s-1_x~y%20k&go=%E6%8F%90%E4%BA%A4&qs=bs&form=QBRE"));
  const Text hostile = "evil.com\r\nX-Injected: yes\r\n\r\nGET /smuggled #?&+<>\"%\x7F\xB0\xA1";
  const Text address = LaterPageAddress("e", hostile, "k", 11);
  EXPECT_EQ(
      address,
      Text(start + "evil.com%0D%0AX-Injected:%20yes%0D%0A%0D%0AGET%20/smuggled%20%23?%26%2B%3C%3E"
                   "%22%25%7F%B0%A1%20k&go=%E6%8F%90%E4%BA%A4&qs=bs&&first=11"));
  EXPECT_EQ(address.find_first_of(" \r\n"), Text::npos);
}

TEST(SearchParts, DomainOfAnIndex) {
  EXPECT_EQ(DomainOf(1, "x"), "pan.baidu.com");
  EXPECT_EQ(DomainOf(24, "Pan.X.COM"), "pan.x.com");
  EXPECT_EQ(DomainOf(0, "x"), "");
  EXPECT_EQ(DomainOf(-2, "x"), "");
}

}  // namespace
}  // namespace fernwick::search
