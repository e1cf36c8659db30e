// A search in the real window (offscreen) against the demo engine.
#include <gtest/gtest.h>
#include <QtGui/QBrush>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <chrono>
#include <optional>
#include <set>

#include "app/main_form.h"
#include "app/main_window.h"
#include "app/share_checks.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "tools/demo_engine.h"
#include "tools/demo_netdisk.h"

namespace fernwick::app {
namespace {

using runtime::QtRuntime;
using runtime::WindowId;
using testing::PumpUntil;

class SearchWindowTest : public testing::MainWindowTest<QtRuntime> {
 protected:
  void Open(tools::DemoEngineOptions options) {
    engine = std::make_unique<tools::DemoEngine>(options);
    ASSERT_TRUE(engine->Start());
    program.EngineHost = Text(engine->Host());
    program.StatusDocumentUrl = Text("http://" + engine->Host() + "/992.txt");
    main = window.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rt.WindowWidget(main)));
  }
  QTableView* Results() {
    return qobject_cast<QTableView*>(rt.ControlWidget(main, main_controls::kResults));
  }
  bool AllWorkersEnded() { return program.SearchThreadTable.Running() == 0; }

  std::unique_ptr<tools::DemoEngine> engine;
};

TEST_F(SearchWindowTest, ButtonFillsTheListWhileTheWindowStaysResponsive) {
  // 华为 answers slowly: the other site's run is written first, and 华为's
  // rows, the last still to come, show page by page.
  Open({.pages = 3, .results = 5, .siteDelayMs = {{"dl.vmall.com", 150}}});
  rt.SetChecked(main, "选择框_华为", true);
  auto* keyword = qobject_cast<QLineEdit*>(rt.ControlWidget(main, main_controls::kKeyword));
  QTest::keyClicks(keyword, QStringLiteral("movie"));
  QTest::mouseClick(rt.ControlWidget(main, main_controls::kSearchButton), Qt::LeftButton);
  // The filter is handed back only when the workers end.
  EXPECT_FALSE(rt.ControlWidget(main, main_controls::kFilter)->isEnabled());
  // Rows show as they come, and the window takes the user's typing meanwhile.
  ASSERT_TRUE(PumpUntil([&] { return Results()->model()->rowCount() > 0; }, 20000));
  ASSERT_FALSE(AllWorkersEnded());
  QTest::keyClicks(keyword, QStringLiteral("s"));
  EXPECT_EQ(keyword->text(), QStringLiteral("movies"));
  std::set<int> counts;
  ASSERT_TRUE(PumpUntil(
      [&] {
        counts.insert(Results()->model()->rowCount());
        return AllWorkersEnded();
      },
      20000));
  EXPECT_GE(counts.size(), 3u);  // at least one count per page, not all at the end
  // The view hears of the last rows by the next frame.
  const QAbstractItemModel* model = Results()->model();
  PumpUntil([&] { return model->rowCount() == 2 * 13; });
  ASSERT_EQ(model->rowCount(), 2 * 13);  // 15 serials a site, 7 and 14 rejected
  for (int row = 0; row < model->rowCount(); ++row)
    EXPECT_EQ(model->index(row, 0).data().toString(), QString::number(row + 1));
  EXPECT_EQ(qobject_cast<QLabel*>(rt.ControlWidget(main, main_controls::kStatusLabel))->text(),
            QStringLiteral("资源数：26"));
  EXPECT_TRUE(rt.ControlWidget(main, main_controls::kFilter)->isEnabled());
  EXPECT_TRUE(rt.ControlWidget(main, main_controls::kFilterButton)->isVisible());
}

TEST_F(SearchWindowTest, EnterInTheKeywordBoxSearches) {
  Open({.pages = 1, .results = 2});
  QWidget* keyword = rt.ControlWidget(main, main_controls::kKeyword);
  QTest::keyClicks(keyword, QStringLiteral("k"));
  QTest::keyClick(keyword, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return AllWorkersEnded() && Results()->model()->rowCount() == 2; }));
}

TEST_F(SearchWindowTest, AFailingStatusDocumentEndsTheProgram) {
  Open({.pages = 1, .results = 1, .status = "0"});
  QTest::keyClicks(rt.ControlWidget(main, main_controls::kKeyword), QStringLiteral("k"));
  QString text, title;
  testing::AnswerNextMessageBox(QMessageBox::Cancel, &text, &title);
  QTest::mouseClick(rt.ControlWidget(main, main_controls::kSearchButton), Qt::LeftButton);
  EXPECT_EQ(text, QStringLiteral("搜索系统出现故障，请联系官方QQ群解决!"));
  EXPECT_EQ(title, QStringLiteral("提示"));
  EXPECT_FALSE(rt.WindowExists(main));  // whichever button: the program ends
  EXPECT_EQ(program.ResultListLock, nullptr);
}

TEST_F(SearchWindowTest, TheWindowLivesWhileTheStatusDocumentIsAwaited) {
  Open({.pages = 1, .results = 1});
  // A status server that never answers.
  testing::RawHttpServer silent(
      [](const std::string&) { return std::string(testing::RawHttpServer::kNoAnswer); });
  program.StatusDocumentUrl = Text(silent.Base() + "/992.txt");
  rt.SetText(main, main_controls::kKeyword, "k");
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, &ticking, [&] { ++ticks; });
  ticking.start(10);
  // The user closes the window while the launch waits for the answer.
  QTimer::singleShot(300, [&] { rt.WindowWidget(main)->close(); });
  {
    testing::Watchdog watchdog("closing the window while the status document is awaited");
    QTest::mouseClick(rt.ControlWidget(main, main_controls::kSearchButton), Qt::LeftButton);
  }
  EXPECT_GT(ticks, 5);  // the window's events went on meanwhile
  EXPECT_FALSE(rt.WindowExists(main));
  EXPECT_EQ(program.SearchThreadTable.Running(), 0);
  EXPECT_EQ(engine->Requests().size(), 0u);  // no task was started
}

// Today's netdisks' share pages, checked against the demo netdisk.
class CheckWindowTest : public SearchWindowTest {
 protected:
  void SearchShares(int slowMs) {
    // No limits: the pauses a limit brings are the pacing tests' matter.
    netdisk = std::make_unique<tools::DemoNetdisk>(
        tools::DemoNetdiskOptions{.slowMs = slowMs, .limits = false});
    ASSERT_TRUE(netdisk->Start());
    program.CheckerSettings = {.base = netdisk->Base(), .cacheFolder = dir.Path() / "cache"};
    Open({.pages = 2, .results = 11, .layout = tools::PageLayout::Shares});
    // 百度网盘 is ticked from the start.
    program.CustomSitesText = "pan.quark.cn;123pan.com";
    rt.SetChecked(main, main_controls::kCustomBox, true);
    rt.SetText(main, main_controls::kKeyword, "k");
    QTest::mouseClick(rt.ControlWidget(main, main_controls::kSearchButton), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return AllWorkersEnded(); }, 20000));
    PumpUntil([&] { return false; }, 50);  // the last posted rows
    ASSERT_GT(Results()->model()->rowCount(), 20);
  }
  QString Progress() {
    return qobject_cast<QLabel*>(rt.ControlWidget(main, main_controls::kProgressLabel))->text();
  }
  std::unique_ptr<tools::DemoNetdisk> netdisk;
};

TEST_F(CheckWindowTest, StatesAndColoursReachTheListWhileTheWindowResponds) {
  SearchShares(300);
  CheckAll(rt, program, main);
  EXPECT_TRUE(Progress().startsWith(QStringLiteral("检测中：0/")));
  ASSERT_TRUE(PumpUntil([&] { return Progress().startsWith(QStringLiteral("检测完成")); }, 60000));
  const QAbstractItemModel* model = Results()->model();
  std::set<QString> states;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex cell = model->index(row, main_controls::kStateColumn);
    const QString state = cell.data().toString();
    states.insert(state);
    const auto at = static_cast<std::size_t>(row);
    const std::optional<std::uint32_t> colour = StateColour(program.ResultOrigins[at].state);
    const QVariant painted = cell.data(Qt::ForegroundRole);
    EXPECT_EQ(painted.isValid()
                  ? std::optional<std::uint32_t>(painted.value<QBrush>().color().rgb() & 0xFFFFFFu)
                  : std::nullopt,
              colour)
        << state.toStdString();
  }
  for (const char* state : {"有效", "需提取码", "已失效", "未知"})
    EXPECT_TRUE(states.contains(QString::fromUtf8(state))) << state;
  EXPECT_FALSE(states.contains(QStringLiteral("检测中")));
}

TEST_F(CheckWindowTest, ClosingMidCheckEndsEveryCheckAtOnce) {
  SearchShares(20000);  // slow shares stay unanswered until the end
  CheckAll(rt, program, main);
  ASSERT_TRUE(PumpUntil([&] { return program.Checks.answered > 0; }, 20000));
  const auto start = std::chrono::steady_clock::now();
  {
    testing::Watchdog watchdog("closing the window while shares are checked");
    rt.WindowWidget(main)->close();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(rt.WindowExists(main));
  EXPECT_LT(program.Checks.answered, program.Checks.asked);
}

}  // namespace
}  // namespace fernwick::app
