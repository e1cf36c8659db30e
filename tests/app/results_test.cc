// The result actions, the filter, the export and the custom sites window, on
// the headless runtime.
#include "app/results.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "app/custom_sites.h"
#include "app/main_form.h"
#include "app/main_window.h"
#include "app/share_checks.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "share/share_link.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"
#include "tools/demo_engine.h"
#include "tools/demo_netdisk.h"
#include "tools/share_results.h"

namespace fernwick::app {
namespace {

using runtime::HeadlessRuntime;
using runtime::MessageBoxLook;
using runtime::WindowId;

// Opens the main window before each test; rt, program, window, dir and main come from
// MainWindowTest.
class ResultsTest : public testing::MainWindowTest<HeadlessRuntime> {
 protected:
  void SetUp() override { main = window.Open(); }
  // Rows of the first list: (name, address) in UTF-8.
  void Fill(const std::vector<std::pair<std::string, std::string>>& rows) {
    // Row i gets serial i+1 and a download count of 10*i, so copied columns can be told apart; the
    // third row, for example, has serial 3 and count 20.
    for (std::size_t i = 0; i < rows.size(); ++i)
      rt.AppendRow(main, main_controls::kResults,
                   {DecimalText(static_cast<long long>(i) + 1), Gbk(rows[i].first),
                    Gbk(rows[i].second), DecimalText(static_cast<long long>(i) * 10)});
  }
  // Reads column 1, the name, of every row back as UTF-8.
  std::vector<std::string> Names(const char* list) {
    std::vector<std::string> out;
    for (int r = 0; r < rt.RowCount(main, list); ++r)
      out.push_back(GbkToUtf8(rt.Cell(main, list, r, 1)));
    return out;
  }
  // Returns the text of the most recent message box, or empty text when none has been shown.
  std::string LastMessage() {
    const auto messages = rt.Messages();
    return messages.empty() ? "" : GbkToUtf8(messages.back().text);
  }
};

// Right clicks on either list pop up the same result menu, and every action reads the first list's
// selection. The filtered row holds another address, yet copy gives the first list's. Four right
// clicks give four popups, the last one on an empty list.
TEST_F(ResultsTest, MenuOfEitherListActsOnTheFirstListsSelection) {
  Fill({{"甲", "http://a/1"}, {"乙", "http://a/2"}});
  rt.AppendRow(main, main_controls::kFiltered, {"1", Gbk("乙"), "http://filtered/", ""});
  rt.SetSelection(main, main_controls::kResults, 0);
  rt.SetSelection(main, main_controls::kFiltered, 0);
  rt.RightClick(main, main_controls::kFiltered);
  EXPECT_EQ(rt.LastPopupMenu(), main_controls::kResultMenu);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kCopyAddressItem));
  EXPECT_EQ(rt.ClipboardText(), "http://a/1");
  EXPECT_EQ(LastMessage(), "复制成功！");
  EXPECT_EQ(rt.Messages().back().title, Gbk("提示"));
  rt.RightClick(main, main_controls::kResults);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kCopyTitleItem));
  EXPECT_EQ(rt.ClipboardText(), Gbk("甲"));
  rt.RightClick(main, main_controls::kFiltered);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kOpenItem));
  EXPECT_EQ(rt.OpenedTargets(), std::vector<Text>{"http://a/1"});
  // An empty list still shows the menu.
  rt.DeleteAllRows(main, main_controls::kResults);
  rt.RightClick(main, main_controls::kResults);
  EXPECT_EQ(rt.PopupCount(), 4);
}

// With rows but no selection, copy puts empty text on the clipboard and still reports success,
// while open and double click start nothing.
TEST_F(ResultsTest, NoSelectionGivesEmptyTextAndOpensNothing) {
  Fill({{"甲", "http://a/1"}});
  CopyName(rt, main);
  EXPECT_EQ(rt.ClipboardText(), "");
  EXPECT_EQ(LastMessage(), "复制成功！");
  OpenAddress(rt, program, main);
  rt.DoubleClick(main, main_controls::kResults);
  EXPECT_TRUE(rt.OpenedTargets().empty());
}

TEST_F(ResultsTest, OnlyWebAddressesAreOpened) {
  const std::pair<std::string, bool> cases[] = {{"http://pan.baidu.com/s/1", true},
                                                {"HTTPS://a.com/", true},
                                                {"file:///etc/passwd", false},
                                                {"/tmp/x", false},
                                                {"javascript:alert(1)", false},
                                                {"", false},
                                                {"httpx://a", false},
                                                {" http://a", false}};
  // Fill restarts its serials on every call but still appends, so row i holds case i.
  for (const auto& [address, opened] : cases) Fill({{"n", address}});
  int expected = 0;
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    rt.SetSelection(main, main_controls::kResults, row);
    rt.DoubleClick(main, main_controls::kResults);
    // Running count of opens that should have happened so far; each refused row must leave it
    // unchanged.
    expected += cases[row].second ? 1 : 0;
    EXPECT_EQ(static_cast<int>(rt.OpenedTargets().size()), expected) << cases[row].first;
  }
  // The filtered list has no double-click action.
  rt.AppendRow(main, main_controls::kFiltered, {"1", "n", "http://a/", ""});
  rt.SetSelection(main, main_controls::kFiltered, 0);
  rt.DoubleClick(main, main_controls::kFiltered);
  EXPECT_EQ(static_cast<int>(rt.OpenedTargets().size()), expected);
}

// Matching is case-sensitive and works on whole GBK characters. The split-character case matches
// nothing, and an empty filter copies every row whose name is not empty.
TEST_F(ResultsTest, FilterMatchesCaseAndCharactersExactly) {
  Fill({{"ABC 电影", "u1"}, {"abc", "u2"}, {"", "u3"}, {"x电影y", "u4"}});
  struct Case {
    Text filter;  // as typed
    std::vector<std::string> names;
  } cases[] = {
      {"abc", {"abc"}},
      {"ABC", {"ABC 电影"}},
      {Gbk("电影"), {"ABC 电影", "x电影y"}},
      {"\xE7\xD3", {}},  // the trail of 电 and the lead of 影: not a character here
      {"", {"ABC 电影", "abc", "x电影y"}},  // every non-empty name
  };
  // Each case retypes the filter and presses the button, so the filtered list is rebuilt from the
  // first list every time rather than narrowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    rt.Type(main, main_controls::kFilter, c.filter);
    rt.Click(main, main_controls::kFilterButton);
    EXPECT_EQ(Names(main_controls::kFiltered), c.names);
  }
  // The copy renumbers and keeps the other columns.
  EXPECT_EQ(rt.Cell(main, main_controls::kFiltered, 2, 0), "3");
  // Row 2 of the last filtering is the fourth original row: its serial drops from 4 to 3, while
  // its address u4 and count 30 stay.
  EXPECT_EQ(rt.Cell(main, main_controls::kFiltered, 2, 2), "u4");
  EXPECT_EQ(rt.Cell(main, main_controls::kFiltered, 2, 3), "30");
}

// A filter with matches hides the first list, shows the filtered one and writes the match count to
// the keyword label. A filter with no match empties the filtered list and keeps it shown, but
// leaves the label at the earlier count of 2.
TEST_F(ResultsTest, FilterSwitchesListsAndKeepsThePreviousCountWithoutAMatch) {
  Fill({{"电影一", "u1"}, {"电视", "u2"}, {"电影二", "u3"}});
  EXPECT_EQ(LastMessage(), "");
  rt.Type(main, main_controls::kFilter, Gbk("电影"));
  rt.Click(main, main_controls::kFilterButton);
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFiltered));
  EXPECT_FALSE(rt.IsVisible(main, main_controls::kResults));
  EXPECT_EQ(rt.GetText(main, main_controls::kKeywordLabel), Gbk("结果：2"));
  rt.Type(main, main_controls::kFilter, Gbk("没有"));
  rt.Click(main, main_controls::kFilterButton);
  EXPECT_EQ(rt.RowCount(main, main_controls::kFiltered), 0);
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFiltered));
  EXPECT_EQ(rt.GetText(main, main_controls::kKeywordLabel), Gbk("结果：2"));
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 3);  // the first list never changes
}

// Typing alone never filters. Only emptying the filter box switches back to the first list and
// rewrites the status label with the first list's row count.
TEST_F(ResultsTest, RestoreOnlyWhenTheFilterBoxBecomesEmpty) {
  Fill({{"电影", "u1"}});
  rt.Type(main, main_controls::kFilter, Gbk("电影"));
  rt.Click(main, main_controls::kFilterButton);
  rt.SetText(main, main_controls::kStatusLabel, "old");
  rt.Type(main, main_controls::kFilter, Gbk("电"));
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFiltered));
  EXPECT_EQ(rt.GetText(main, main_controls::kStatusLabel), "old");
  rt.Type(main, main_controls::kFilter, "");
  EXPECT_FALSE(rt.IsVisible(main, main_controls::kFiltered));
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kResults));
  EXPECT_EQ(rt.GetText(main, main_controls::kStatusLabel), Gbk("资源数：1"));
}

// Each row is written as its name, six spaces and its address, then two CR LF. The marker line
// follows the first list's rows, and the filtered list's rows come after it in the same form. The
// file is named by the keyword plus a fixed suffix, lies in the program directory and is shown
// after writing.
TEST_F(ResultsTest, ExportFileBytes) {
  Fill({{"A", "u1"}, {"B", "u2"}});
  rt.Type(main, main_controls::kKeyword, Gbk("电影"));
  rt.RightClick(main, main_controls::kResults);
  rt.ChooseMenuItem(main_controls::kExportItem);
  const Text expected = "A      u1\r\n\r\nB      u2\r\n\r\n" + Gbk("筛选后：") + "\r\n\r\n";
  EXPECT_EQ(dir.Read("电影资源列表.txt"), expected.bytes());  // named in UTF-8 on disk
  EXPECT_EQ(LastMessage(), "导出成功！");
  EXPECT_EQ(rt.ShownFiles(),
            std::vector<Text>{rt.ProgramDirectory() + "/" + Gbk("电影资源列表.txt")});

  // After a filter every matching row is written twice.
  rt.Type(main, main_controls::kFilter, "B");
  rt.Click(main, main_controls::kFilterButton);
  Export(rt, main);
  EXPECT_EQ(Text(dir.Read("电影资源列表.txt")),
            "A      u1\r\n\r\nB      u2\r\n\r\n" + Gbk("筛选后：") + "\r\n\r\nB      u2\r\n\r\n");

  // Empty lists and an empty keyword: only the marker, in "资源列表.txt".
  rt.DeleteAllRows(main, main_controls::kResults);
  rt.DeleteAllRows(main, main_controls::kFiltered);
  rt.SetText(main, main_controls::kKeyword, "");
  Export(rt, main);
  EXPECT_EQ(Text(dir.Read("资源列表.txt")), Gbk("筛选后：") + "\r\n\r\n");
}

// The C++ literal holds two backslashes. The file on disk keeps both, while the path passed on to
// be shown holds one.
TEST_F(ResultsTest, ExportPathsFromUnusualKeywords) {
  Fill({{"A", "u1"}});
  rt.SetText(main, main_controls::kKeyword, "a\\\\b");
  Export(rt, main);
  EXPECT_EQ(Text(dir.Read("a\\\\b资源列表.txt")),
            "A      u1\r\n\r\n" + Gbk("筛选后：") + "\r\n\r\n");
  EXPECT_EQ(rt.ShownFiles().back(), rt.ProgramDirectory() + "/a\\b" + Gbk("资源列表.txt"));

  // A "/" would leave the program's directory: nothing is written, the user
  // is told, and no file manager starts.
  for (const char* keyword : {"../escape", "sub/x", "/tmp/abs"}) {
    SCOPED_TRACE(keyword);
    // Shown-file count before the attempt; a failed export must not add to it.
    const std::size_t shown = rt.ShownFiles().size();
    rt.SetText(main, main_controls::kKeyword, Text(std::string(keyword)));
    Export(rt, main);
    // Starts-with check: the failure message begins with its heading and CR LF, followed by a
    // reason this test does not pin down.
    EXPECT_EQ(LastMessage().rfind("导出失败！\r\n", 0), 0u) << LastMessage();
    EXPECT_EQ(rt.ShownFiles().size(), shown);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape资源列表.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs资源列表.txt"));

  // Control characters of the keyword become "_" in the name.
  rt.SetText(main, main_controls::kKeyword, "a\r\nb\tc\x1b");
  Export(rt, main);
  EXPECT_EQ(LastMessage(), "导出成功！");
  EXPECT_EQ(Text(dir.Read("a__b_c_资源列表.txt")),
            "A      u1\r\n\r\n" + Gbk("筛选后：") + "\r\n\r\n");
  EXPECT_EQ(rt.ShownFiles().back(), rt.ProgramDirectory() + "/a__b_c_" + Gbk("资源列表.txt"));
}

// The limit is 128 KB of path. The first address has 131072 path characters after its scheme and
// host and is refused with a message. The second has 100000 and is opened.
TEST_F(ResultsTest, AnAddressTooLongToHandOverIsSaidSo) {
  const std::string path(128 << 10, 'a');
  Fill({{"long", "http://a.com/" + path}, {"just", "http://a.com/" + path.substr(0, 100'000)}});
  rt.SetSelection(main, main_controls::kResults, 0);
  rt.DoubleClick(main, main_controls::kResults);
  EXPECT_TRUE(rt.OpenedTargets().empty());
  EXPECT_EQ(LastMessage(), "打开失败！\r\n地址太长（超过 128 KB），无法交给浏览器");
  rt.SetSelection(main, main_controls::kResults, 1);
  rt.DoubleClick(main, main_controls::kResults);
  EXPECT_EQ(rt.OpenedTargets().size(), 1u);
}

// Rows with their shares, as a search writes them: (name, address, netdisk,
// code, open address) in UTF-8.
struct ShareRow {
  // The fields are UTF-8. An empty netdisk marks a row that is no share, and open is the address
  // the open action should use.
  std::string name, address, netdisk, code, open;
};

class ShareResultsTest : public ResultsTest {
 protected:
  // Appends each row with the next serial and pushes a matching origin, so ResultOrigins stays
  // aligned by index with the first list's rows. The share key is the address only for rows that
  // have a netdisk.
  void FillShares() {
    for (const ShareRow& row : shares) {
      const int serial = rt.RowCount(main, main_controls::kResults) + 1;
      rt.AppendRow(main, main_controls::kResults,
                   {DecimalText(serial), Gbk(row.name), Gbk(row.address), "", Gbk(row.netdisk),
                    Gbk(row.code)});
      RowOrigin origin;
      origin.siteIndex = 1;
      origin.domain = "a.com";
      origin.shareKey = row.netdisk.empty() ? "" : row.address;
      origin.openAddress = Gbk(row.open);
      program.ResultOrigins.push_back(origin);
    }
  }
  // Row 0 has a code its open address carries, row 1 a code the address does not carry, row 2 is
  // no share, and row 3 a share with no code.
  const std::vector<ShareRow> shares = {
      {"甲", "https://pan.baidu.com/s/1abc", "百度网盘", "i9vz",
       "https://pan.baidu.com/s/1abc?pwd=i9vz"},
      {"乙", "https://www.alipan.com/s/qLVg", "阿里云盘", "8b2k", "https://www.alipan.com/s/qLVg"},
      {"丙", "http://a.com/page", "", "", ""},
      {"丁", "https://pan.baidu.com/s/1def", "百度网盘", "", "https://pan.baidu.com/s/1def"},
  };
};

// Open uses the origin's open address. Copy adds the code label and code whenever the row has a
// code, even when the open address already carries it, as row 0 shows.
TEST_F(ShareResultsTest, OpenAndCopyCarryTheShareCode) {
  FillShares();
  struct Case {
    int row;
    std::string opened, copied;
  } cases[] = {
      {0, "https://pan.baidu.com/s/1abc?pwd=i9vz", "https://pan.baidu.com/s/1abc 提取码: i9vz"},
      // A netdisk that reads no code from the address: the code stays beside it.
      {1, "https://www.alipan.com/s/qLVg", "https://www.alipan.com/s/qLVg 提取码: 8b2k"},
      {2, "http://a.com/page", "http://a.com/page"},
      {3, "https://pan.baidu.com/s/1def", "https://pan.baidu.com/s/1def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    rt.SetSelection(main, main_controls::kResults, c.row);
    rt.RightClick(main, main_controls::kResults);
    ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kOpenItem));
    EXPECT_EQ(GbkToUtf8(rt.OpenedTargets().back()), c.opened);
    rt.RightClick(main, main_controls::kResults);
    ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kCopyShareItem));
    EXPECT_EQ(GbkToUtf8(rt.ClipboardText()), c.copied);
    EXPECT_EQ(LastMessage(), "复制成功！");
  }
}

// Filters on the selected row's netdisk. Row 3 shares its netdisk with row 0, so both are copied,
// renumbered 1 and 2, with their origins copied into FilteredOrigins. The netdisk name goes into
// the filter box and the count into the keyword label. Emptying the box restores the first list,
// and a row with no netdisk changes nothing.
TEST_F(ShareResultsTest, OnlyThisNetdiskFiltersUntilTheBoxIsEmptied) {
  FillShares();
  rt.SetSelection(main, main_controls::kResults, 3);
  rt.RightClick(main, main_controls::kResults);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kOnlyNetdiskItem));
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kFiltered));
  EXPECT_EQ(Names(main_controls::kFiltered), (std::vector<std::string>{"甲", "丁"}));
  // Renumbered, every column copied, the origins too.
  EXPECT_EQ(rt.Cell(main, main_controls::kFiltered, 1, main_controls::kSerialColumn), "2");
  EXPECT_EQ(rt.Cell(main, main_controls::kFiltered, 0, main_controls::kCodeColumn), "i9vz");
  ASSERT_EQ(program.FilteredOrigins.size(), 2u);
  EXPECT_EQ(program.FilteredOrigins[0].openAddress, "https://pan.baidu.com/s/1abc?pwd=i9vz");
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kFilter)), "百度网盘");
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kKeywordLabel)), "结果：2");
  rt.Type(main, main_controls::kFilter, "");
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kResults));
  EXPECT_FALSE(rt.IsVisible(main, main_controls::kFiltered));
  // A row that is no share has no netdisk to show: nothing changes.
  rt.SetSelection(main, main_controls::kResults, 2);
  OnlyThisNetdisk(rt, program, main);
  EXPECT_TRUE(rt.IsVisible(main, main_controls::kResults));
  EXPECT_EQ(rt.GetText(main, main_controls::kFilter), "");
}

// The CSV starts with a UTF-8 byte order mark and a header, then every column of every row in
// UTF-8 with CR LF line ends. A cell holding a comma, quote or line break is quoted, with its
// quotes doubled. A cell starting with = or - gets a leading apostrophe, and one needing both is
// quoted too, as row 5 shows.
TEST_F(ShareResultsTest, CsvHoldsEveryColumnAsUtf8WrittenWhole) {
  FillShares();
  // Cells a spreadsheet would split or compute stay one plain cell.
  rt.AppendRow(main, main_controls::kResults,
               {"5", Gbk("a,\"b\"\r\nc"), "=HYPERLINK(\"http://x\")", "-1", "", ""});
  rt.SetCell(main, main_controls::kResults, 0, main_controls::kStateColumn, Gbk("有效"));
  rt.Type(main, main_controls::kKeyword, Gbk("电影"));
  rt.RightClick(main, main_controls::kResults);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kExportCsvItem));
  EXPECT_EQ(LastMessage(), "导出成功！");
  EXPECT_EQ(rt.ShownFiles().back(), rt.ProgramDirectory() + "/" + Gbk("电影资源列表.csv"));
  EXPECT_EQ(dir.Read("电影资源列表.csv"),
            "\xEF\xBB\xBF序号,名称,地址,下载次数,网盘,提取码,状态\r\n"
            "1,甲,https://pan.baidu.com/s/1abc,,百度网盘,i9vz,有效\r\n"
            "2,乙,https://www.alipan.com/s/qLVg,,阿里云盘,8b2k,\r\n"
            "3,丙,http://a.com/page,,,,\r\n"
            "4,丁,https://pan.baidu.com/s/1def,,百度网盘,,\r\n"
            "5,\"a,\"\"b\"\"\r\nc\",\"'=HYPERLINK(\"\"http://x\"\")\",'-1,,,\r\n");
  // The text export beside it keeps its bytes: names and addresses only.
  Export(rt, main);
  // The text export still writes GBK, so its first line starts with the first name in GBK followed
  // by six spaces.
  EXPECT_EQ(Text(dir.Read("电影资源列表.txt")).bytes().rfind(Gbk("甲      https://").bytes(), 0),
            0u);
  // Nothing half-written is left when the file cannot be written.
  rt.SetText(main, main_controls::kKeyword, "sub/x");
  // A keyword containing a slash makes ExportCsv return false and report the failure.
  EXPECT_FALSE(ExportCsv(rt, main));
  EXPECT_EQ(LastMessage().rfind("导出失败！\r\n", 0), 0u);
}

// Hiding marks rows as hidden without deleting them. Rows whose origin is Dead or Closed are
// hidden, while Valid and unchecked rows stay, and the label counts the hidden rows. Choosing the
// item again, from either list, shows every row of both lists.
TEST_F(ShareResultsTest, HidingDeadRowsNeverDeletesThem) {
  FillShares();
  program.ResultOrigins[0].state = check::State::Dead;
  program.ResultOrigins[1].state = check::State::Valid;
  program.ResultOrigins[3].state = check::State::Closed;
  // Collects the indexes of the hidden rows of one list.
  const auto hidden = [&](const char* list) {
    std::vector<int> rows;
    for (int row = 0; row < rt.RowCount(main, list); ++row)
      if (rt.IsRowHidden(main, list, row)) rows.push_back(row);
    return rows;
  };
  rt.RightClick(main, main_controls::kResults);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kHideDeadItem));
  EXPECT_EQ(hidden(main_controls::kResults), (std::vector<int>{0, 3}));
  EXPECT_EQ(rt.RowCount(main, main_controls::kResults), 4);
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel)), "已隐藏失效：2");
  // A filtered list made meanwhile keeps them hidden too.
  rt.SetSelection(main, main_controls::kResults, 3);
  // The filtered list copies rows 0 and 3, both hidden in the first list, so both of its rows
  // start hidden.
  OnlyThisNetdisk(rt, program, main);
  EXPECT_EQ(hidden(main_controls::kFiltered), (std::vector<int>{0, 1}));
  rt.RightClick(main, main_controls::kFiltered);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kHideDeadItem));
  EXPECT_TRUE(hidden(main_controls::kResults).empty());
  EXPECT_TRUE(hidden(main_controls::kFiltered).empty());
  EXPECT_EQ(GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel)), "已显示全部");
}

// The checks of the rows' shares against the demo netdisk, as the menu asks
// them: every state a row can take, one request per share, answers
// remembered.
TEST_F(ResultsTest, CheckAllGivesEveryRowItsStateAndColour) {
  using share::Netdisk;
  using tools::DemoShareKind;
  // Port 0 lets the server take a free port; the address to use then comes from server.Base().
  tools::DemoNetdisk server({.port = 0, .slowMs = 200});
  ASSERT_TRUE(server.Start());
  // Checks go to the demo server, and remembered answers are kept in a cache folder under the test
  // directory.
  program.CheckerSettings = {.base = server.Base(), .cacheFolder = dir.Path() / "cache"};
  struct Case {
    std::string address;
    std::string code;
    std::string state;
    std::optional<std::uint32_t> colour;
  };
  const auto demo = [](Netdisk netdisk, DemoShareKind kind) {
    return tools::DemoShareAddress(netdisk, kind);
  };
  // The demo server's accepted code for a share; the wrong-code case instead passes CodeOfShare,
  // which the expected state shows is refused.
  const auto codeOf = [](const std::string& address) {
    return tools::DemoCodeOf(share::RecognizeAddress(address)->key);
  };
  const std::string needsCode = demo(Netdisk::Baidu, DemoShareKind::NeedsCode);
  const std::string wrongCode = demo(Netdisk::Quark, DemoShareKind::WrongCode);
  const std::string dead = demo(Netdisk::Aliyun, DemoShareKind::Dead);
  // Each case is one row with the state text and row colour it should end with; no colour means
  // none is set on the row.
  const Case cases[] = {
      {demo(Netdisk::Baidu, DemoShareKind::Valid), "", "有效", 0x2E7D32},
      {needsCode, "", "需提取码", 0xB26A00},
      {needsCode, codeOf(needsCode), "有效", 0x2E7D32},
      {wrongCode, tools::CodeOfShare(share::RecognizeAddress(wrongCode)->key), "提取码错误",
       0xB26A00},
      {dead, "", "已失效", 0x9E9E9E},
      {dead, "", "已失效", 0x9E9E9E},  // the same share again: asked once
      {demo(Netdisk::Tianyi, DemoShareKind::Limited), "", "受限", 0x1565C0},
      {demo(Netdisk::Lanzou, DemoShareKind::Challenge), "", "受限", 0x1565C0},
      {demo(Netdisk::Pan123, DemoShareKind::Malformed), "", "未知", std::nullopt},
      {demo(Netdisk::Ctfile, DemoShareKind::Slow), "", "有效", 0x2E7D32},
      {"https://pan.xunlei.com/s/VNabcdefghijklmnopqrstuv", "", "不支持", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<share::ShareLink> link = share::RecognizeAddress(c.address);
    ASSERT_TRUE(link) << c.address;
    rt.AppendRow(main, main_controls::kResults,
                 {"1", Gbk("甲"), Gbk(c.address), "", Gbk(share::ChineseName(link->netdisk)),
                  Gbk(c.code), Gbk("未检测")});
    // Origins pair with rows by index, so one is pushed for every row appended, including the two
    // extra rows below.
    RowOrigin origin;
    origin.shareKey = link->key;
    origin.code = Gbk(c.code);
    program.ResultOrigins.push_back(origin);
  }
  // A closed netdisk's row and a row that is no share are asked nothing.
  rt.AppendRow(main, main_controls::kResults,
               {"1", Gbk("乙"), "http://dbank.com/x", "", "", "", Gbk("已停服")});
  // A row whose origin is already Closed keeps its state text and is not asked.
  RowOrigin closed;
  closed.state = check::State::Closed;
  program.ResultOrigins.push_back(closed);
  rt.AppendRow(main, main_controls::kResults, {"1", Gbk("丙"), "http://a.com/page"});
  // An empty origin has no share key, so its row gets no state at all.
  program.ResultOrigins.push_back({});

  rt.RightClick(main, main_controls::kResults);
  ASSERT_TRUE(rt.ChooseMenuItem(main_controls::kCheckAllItem));
  // Polls up to 1000 times at 20 ms, about 20 s in all, reading program.Checks inside rt.Batch as
  // the cells are read below; it is done once answered reaches asked.
  const auto waitForAnswers = [&] {
    for (int tick = 0; tick < 1000; ++tick) {
      app::CheckRound round;
      rt.Batch([&] { round = program.Checks; });
      if (round.answered >= round.asked) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  ASSERT_TRUE(waitForAnswers());
  rt.Batch([&] {
    for (std::size_t row = 0; row < std::size(cases); ++row) {
      SCOPED_TRACE(cases[row].address + " " + cases[row].code);
      const int at = static_cast<int>(row);
      EXPECT_EQ(GbkToUtf8(rt.Cell(main, main_controls::kResults, at, main_controls::kStateColumn)),
                cases[row].state);
      EXPECT_EQ(rt.RowColour(main, main_controls::kResults, at), cases[row].colour);
    }
    const int closedRow = static_cast<int>(std::size(cases));
    EXPECT_EQ(
        GbkToUtf8(rt.Cell(main, main_controls::kResults, closedRow, main_controls::kStateColumn)),
        "已停服");
    EXPECT_EQ(rt.Cell(main, main_controls::kResults, closedRow + 1, main_controls::kStateColumn),
              "");
    // There are 11 share rows but only 10 requests, because the repeated dead share is asked once.
    EXPECT_EQ(program.Checks.asked, 10);
    // The summary counts by state. There are 3 valid, counting the right-code row and the slow
    // one, 2 dead counting the repeat, 2 limited from two netdisks, and the one closed row.
    EXPECT_EQ(
        GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel)),
        "检测完成：有效 3，需提取码 1，提取码错误 1，已失效 2，受限 2，未知 1，不支持 1，已停服 "
        "1");
  });
  const auto asked = [&](const std::string& part) {
    int count = 0;
    for (const tools::SeenRequest& request : server.Requests())
      count += request.target.find(part) != std::string::npos;
    return count;
  };
  // The server saw the dead share's id only once despite two rows, and nothing at all for the
  // closed row's host.
  EXPECT_EQ(asked(share::RecognizeAddress(dead)->id), 1);
  EXPECT_EQ(asked("dbank"), 0);
  // Asked again, every answer is still remembered: no request goes out.
  const std::size_t requests = server.Requests().size();
  rt.Batch([&] { CheckAll(rt, program, main); });
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(server.Requests().size(), requests);
}

// --- The custom sites window ---

TEST_F(ResultsTest, TickingOpensTheWindowAndUntickingNever) {
  // The modal driver plays the user inside the click. Ticking the custom box opens the dialog, and
  // cancelling keeps the tick and saves nothing. Unticking opens nothing, and ticking again opens
  // it once more.
  int opened = 0;
  Text shownText;
  rt.SetModalDriver([&](WindowId dialog) {
    ++opened;
    shownText = rt.GetText(dialog, custom_controls::kSites);
    EXPECT_EQ(rt.Form(dialog)->title, Gbk("设置-其他网盘"));
    rt.Click(dialog, custom_controls::kCancel);
    // Cancel must have closed the dialog before the driver returns.
    EXPECT_FALSE(rt.WindowExists(dialog));
  });
  program.CustomSitesText = "a.com;b.com";
  rt.Click(main, main_controls::kCustomBox);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(shownText, "a.com;b.com");
  EXPECT_TRUE(rt.IsChecked(main, main_controls::kCustomBox));  // stays ticked after cancel
  rt.Click(main, main_controls::kCustomBox);                   // unticked
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(rt.IsChecked(main, main_controls::kCustomBox));
  rt.Click(main, main_controls::kCustomBox);
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "url.txt"));  // cancel saves nothing
}

// Each attempt types into the box and presses OK. Empty text and text ending in a semicolon are
// refused with a message and leave the window open. The third ends in a space, so it is accepted,
// closes the window and is saved exactly as typed.
TEST_F(ResultsTest, OkChecksTheTextThenSavesIt) {
  std::vector<std::pair<Text, bool>> attempts = {
      {"", false},                                             // "请输入内容！"
      {"a.com;", false},                                       // "请不用分号结尾！"
      {"a.com;\r\n b.com ;;" + Gbk("中文.com") + "; ", true},  // only the last byte counts
  };
  std::vector<bool> stillOpen;
  rt.SetModalDriver([&](WindowId dialog) {
    for (const auto& [text, accepted] : attempts) {
      rt.Type(dialog, custom_controls::kSites, text);
      rt.Click(dialog, custom_controls::kOk);
      stillOpen.push_back(rt.WindowExists(dialog));
    }
  });
  rt.Click(main, main_controls::kCustomBox);
  EXPECT_EQ(stillOpen, (std::vector<bool>{true, true, false}));
  const auto messages = rt.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, Gbk("请输入内容！"));
  EXPECT_EQ(messages[0].title, Gbk("提示"));
  // The two refusals use different boxes: the first is skinned and owned by the dialog, the second
  // is a system box with owner 0.
  EXPECT_EQ(messages[0].look, MessageBoxLook::Skinned);
  EXPECT_NE(messages[0].owner, main);  // the custom sites window owns it
  EXPECT_EQ(messages[1].text, Gbk("请不用分号结尾！"));
  EXPECT_EQ(messages[1].title, Gbk("信息："));
  EXPECT_EQ(messages[1].look, MessageBoxLook::System);
  EXPECT_EQ(messages[1].owner, 0);
  EXPECT_EQ(program.CustomSitesText, attempts[2].first);
  EXPECT_EQ(dir.Read("url.txt"), attempts[2].first.bytes());  // the exact GBK bytes

  // A new start reads back the same text.
  HeadlessRuntime again(dir.Str());
  Program restarted;
  MainWindow reopened(again, restarted, skin);
  again.CloseWindow(reopened.Open());
  EXPECT_EQ(restarted.CustomSitesText, attempts[2].first);
}

TEST_F(ResultsTest, AFailedSaveKeepsTheWindowAndTheOldText) {
  // A folder named url.txt makes the save fail. The dialog stays open, CustomSitesText keeps the
  // old text, and the message gives the reason.
  std::filesystem::create_directory(dir.Path() / "url.txt");  // cannot be replaced
  program.CustomSitesText = "old.com";
  bool open = false;
  rt.SetModalDriver([&](WindowId dialog) {
    rt.Type(dialog, custom_controls::kSites, "new.com");
    rt.Click(dialog, custom_controls::kOk);
    open = rt.WindowExists(dialog);
  });
  rt.Click(main, main_controls::kCustomBox);
  EXPECT_TRUE(open);
  EXPECT_EQ(program.CustomSitesText, "old.com");
  EXPECT_EQ(LastMessage(), "保存失败！\r\n已有同名的文件夹");
}

// Installed where the user cannot write: the settings and the exports go to
// the user's folders, a list shipped beside the program still counts until
// the user saves one, and the messages say where the files are.
TEST(UserFolders, SettingsAndExportsLiveInTheUsersFolders) {
  testing::TempDir installed, home;
  // The program directory ships a list, while the settings and documents folders lie under a
  // separate home.
  installed.Write("url.txt", "shipped.com");
  const std::filesystem::path settings = home.Path() / "config" / "fernwick";
  const std::filesystem::path documents = home.Path() / "Documents";
  std::filesystem::create_directory(documents);
  skin_api::NoSkin skin;
  {
    HeadlessRuntime rt(installed.Str());
    // Points settings and exports at the user folders before the window opens.
    rt.UseUserFolders(settings.string(), documents.string());
    Program program;
    MainWindow window(rt, program, skin);
    const WindowId main = window.Open();
    // The settings folder holds no list yet, so the one shipped in the program directory is read.
    EXPECT_EQ(program.CustomSitesText, "shipped.com");
    rt.SetModalDriver([&](WindowId dialog) {
      rt.Type(dialog, custom_controls::kSites, "mine.com");
      rt.Click(dialog, custom_controls::kOk);
    });
    rt.Click(main, main_controls::kCustomBox);
    // Saving writes into the settings folder, whose config/fernwick path the test never made, and
    // leaves the shipped file as it was.
    EXPECT_EQ(home.Read("config/fernwick/url.txt"), "mine.com");
    EXPECT_EQ(installed.Read("url.txt"), "shipped.com");
    rt.CloseWindow(main);
  }
  // The next start reads the user's own list.
  HeadlessRuntime rt(installed.Str());
  rt.UseUserFolders(settings.string(), documents.string());
  Program program;
  MainWindow window(rt, program, skin);
  const WindowId main = window.Open();
  EXPECT_EQ(program.CustomSitesText, "mine.com");

  rt.Type(main, main_controls::kKeyword, Gbk("电影"));
  ASSERT_TRUE(Export(rt, main));
  EXPECT_TRUE(std::filesystem::exists(documents / "电影资源列表.txt"));
  const auto message = [&] {
    return rt.Messages().empty() ? std::string() : GbkToUtf8(rt.Messages().back().text);
  };
  // With user folders, the success message names the folder the file went to.
  EXPECT_EQ(message(), "导出成功！\r\n保存在：" + documents.string());
  // Nothing on the desktop can show the file: the message names it whole.
  rt.SetFileManagerFailure(Gbk("没有文件管理器"));
  ASSERT_TRUE(Export(rt, main));
  EXPECT_EQ(message(), "导出成功！\r\n保存在：" + documents.string() +
                           "\r\n无法显示文件（没有文件管理器），文件：" +
                           (documents / "电影资源列表.txt").string());
  rt.CloseWindow(main);
}

// WithTodaysNetdisks appends the current domain list and skips domains already present, ignoring
// letter case and the spaces and line breaks around them. A trailing semicolon and line break are
// dropped before joining with a single semicolon. The result never ends in a semicolon, and a
// second call changes nothing.
TEST_F(ResultsTest, TodaysNetdisksAreAppendedOnce) {
  const std::string today = "pan.baidu.com;pan.quark.cn;alipan.com";  // how the list begins
  struct Case {
    std::string before;
    std::string startsWith;
  } cases[] = {
      {"", today},
      {"a.com", "a.com;" + today},
      {"a.com;\r\n", "a.com;" + today},  // no empty piece, no ";" at the end
      {"PAN.BAIDU.COM ; b.com", "PAN.BAIDU.COM ; b.com;pan.quark.cn;alipan.com"},
      {"x.com\r\npan.quark.cn", "x.com\r\npan.quark.cn;pan.baidu.com;alipan.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const Text after = WithTodaysNetdisks(Text(c.before));
    EXPECT_EQ(after.bytes().rfind(c.startsWith, 0), 0u) << after.bytes();
    EXPECT_NE(after.back(), ';');
    // Pressed again, nothing more comes.
    EXPECT_EQ(WithTodaysNetdisks(after), after);
    const std::vector<Text> domains = search::CustomDomains(after);
    // Distinctness is checked on search::CustomDomains, so the pieces a search uses carry no
    // duplicates.
    EXPECT_EQ(std::set<Text>(domains.begin(), domains.end()).size(), domains.size());
  }
  // The button puts it into the box; OK saves it as any text.
  rt.SetModalDriver([&](WindowId dialog) {
    rt.Type(dialog, custom_controls::kSites, "a.com");
    rt.Click(dialog, custom_controls::kToday);
    rt.Click(dialog, custom_controls::kOk);
  });
  rt.Click(main, main_controls::kCustomBox);
  EXPECT_EQ(program.CustomSitesText, WithTodaysNetdisks("a.com"));
  EXPECT_NE(dir.Read("url.txt").find(";ilanzou.com;"), std::string::npos);
}

// The help button shows one message titled help. Its text splits at blank lines into four
// paragraphs, the second being the example domain on its own.
TEST_F(ResultsTest, HelpHasFourParagraphs) {
  rt.SetModalDriver([&](WindowId dialog) { rt.Click(dialog, custom_controls::kHelp); });
  rt.Click(main, main_controls::kCustomBox);
  const auto messages = rt.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, Gbk("帮助"));
  const std::vector<Text> paragraphs = SplitText(messages[0].text, "\r\n\r\n");
  ASSERT_EQ(paragraphs.size(), 4u);
  EXPECT_EQ(GbkToUtf8(paragraphs[0]),
            "只需写入网址 如：百度网盘的首页地址是：pan.baidu.com 在编辑框里面就是");
  EXPECT_EQ(paragraphs[1], "pan.baidu.com");
  EXPECT_EQ(GbkToUtf8(paragraphs[2]), "支持多个网址 每个网址之间请用英文分号隔开");
  EXPECT_EQ(GbkToUtf8(paragraphs[3]), "如：pan.baidu.com;www.ctdisk.com");
}

// OK updates CustomSitesText at once, so a search started right after it uses the new text. With
// the first site box unticked and a one-page demo engine, the second request searches the
// lowercased domain joined to the keyword, URL-encoded.
TEST_F(ResultsTest, ASearchRightAfterOkUsesTheNewText) {
  tools::DemoEngine engine({.pages = 1, .results = 1});
  ASSERT_TRUE(engine.Start());
  program.EngineHost = Text(engine.Host());
  program.StatusDocumentUrl = Text("http://" + engine.Host() + "/992.txt");
  rt.SetModalDriver([&](WindowId dialog) {
    rt.Type(dialog, custom_controls::kSites, "Fresh.com");
    rt.Click(dialog, custom_controls::kOk);
  });
  rt.Click(main, main_controls::kCustomBox);
  rt.SetChecked(main, "选择框_百度", false);
  rt.Type(main, main_controls::kKeyword, "k");
  rt.Click(main, main_controls::kSearchButton);
  // Waits for the search threads to end before reading the engine's requests.
  program.SearchThreadTable.JoinAll();
  const auto requests = engine.Requests();
  ASSERT_EQ(requests.size(), 2u);  // the status document and the one page
  EXPECT_NE(requests[1].find("site%3Afresh.com%20k"), std::string::npos) << requests[1];
}

}  // namespace
}  // namespace fernwick::app
