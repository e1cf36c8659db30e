#include "runtime/qt/qt_runtime.h"

#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <chrono>

#include "tests/runtime/runtime_contract.h"
#include "tests/support/qt_helpers.h"

namespace fernwick::runtime {
namespace {

using testing::EventLog;
using testing::PumpUntil;
using testing::TestForm;

TEST(QtRuntime, KeepsThePropertyAndListRules) {
  QtRuntime rt("/nonexistent");
  testing::CheckPropertiesAndLists(rt);
}

TEST(QtRuntime, AppendsFromSeveralThreadsLoseNoRow) {
  QtRuntime rt("/nonexistent");
  testing::CheckAppendsFromThreads(rt, [](auto done) { ASSERT_TRUE(PumpUntil(done, 20000)); });
}

TEST(QtRuntime, BuildsWidgetsFromTheDescription) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  QWidget* window = rt.WindowWidget(w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("测试"));
  EXPECT_EQ(window->size(), QSize(300, 200));
  auto* box = qobject_cast<QCheckBox*>(rt.ControlWidget(w, "选择框"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(5, 55, 100, 16));
  EXPECT_EQ(box->text(), QStringLiteral("勾选"));
  auto* list = qobject_cast<QTableView*>(rt.ControlWidget(w, "列表"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("乙"));
  EXPECT_EQ(list->horizontalHeader()->sectionSize(1), 120);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->isSortingEnabled());
  rt.CloseWindow(w);
}

TEST(QtRuntime, UserInputRaisesEvents) {
  QtRuntime rt("/nonexistent");
  EventLog log;
  const WindowId w = rt.CreateForm(TestForm(), log.Handler());
  rt.ShowWindow(w);
  auto* edit = qobject_cast<QLineEdit*>(rt.ControlWidget(w, "编辑框"));
  QTest::keyClicks(edit, QStringLiteral("ab"));
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::mouseClick(rt.ControlWidget(w, "选择框"), Qt::LeftButton, {}, QPoint(8, 8));
  auto* list = qobject_cast<QTableView*>(rt.ControlWidget(w, "列表"));
  rt.AppendRow(w, "列表", {"1"});
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  ASSERT_GE(log.events.size(), 7u);
  EXPECT_EQ(log.Count(EventKind::TextChanged), 2);
  int enter = 0;
  for (const Event& event : log.events)
    enter += event.kind == EventKind::KeyDown && event.keyCode == kKeyEnter ? 1 : 0;
  EXPECT_EQ(enter, 1);
  EXPECT_EQ(log.Count(EventKind::KeyDown), 3);  // "a", "b", Enter
  EXPECT_EQ(log.Count(EventKind::Clicked), 1);
  EXPECT_FALSE(rt.IsChecked(w, "选择框"));
  EXPECT_EQ(log.Count(EventKind::LeftDoubleClick), 1);
  EXPECT_EQ(rt.GetText(w, "编辑框"), "ab");
  rt.CloseWindow(w);
}

TEST(QtRuntime, PopupMenuShowsTheItemsInOrderAndRaisesTheChoice) {
  QtRuntime rt("/nonexistent");
  EventLog log;
  const WindowId w = rt.CreateForm(TestForm(), log.Handler());
  rt.ShowWindow(w);
  rt.PopupMenu(w, "菜单");
  auto* menu = rt.WindowWidget(w)->findChild<QMenu*>(QStringLiteral("菜单"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("第一项"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("第二项"));
  EXPECT_EQ(menu->pos(), QCursor::pos() + QPoint(3, 3));
  menu->actions()[1]->trigger();
  EXPECT_EQ(log.events.back().kind, EventKind::MenuSelected);
  EXPECT_EQ(log.events.back().control, "二");
  rt.CloseWindow(w);
}

TEST(QtRuntime, MessageBoxAnswers) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  QString text, title;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  EXPECT_EQ(SkinMessageBox(rt, w, Gbk("复制成功！"), kBoxOk, Gbk("提示")), 0);
  EXPECT_EQ(text, QStringLiteral("复制成功！"));
  EXPECT_EQ(title, QStringLiteral("提示"));
  testing::AnswerNextMessageBox(QMessageBox::NoButton);  // closed: as OK
  EXPECT_EQ(SkinMessageBox(rt, w, "x", kBoxOk, "t"), 0);
  testing::AnswerNextMessageBox(QMessageBox::Ok);
  EXPECT_EQ(SkinMessageBox(rt, w, "x", kBoxOkCancel, "t"), 0);
  testing::AnswerNextMessageBox(QMessageBox::Cancel);
  EXPECT_EQ(SkinMessageBox(rt, w, "x", kBoxOkCancel, "t"), 1);
  testing::AnswerNextMessageBox(QMessageBox::NoButton);  // closed: as Cancel
  EXPECT_EQ(SkinMessageBox(rt, w, "x", kBoxOkCancel, "t"), 1);
  EXPECT_EQ(SkinMessageBox(rt, w, "x", 0xE, "t"), -1);  // not a box type
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  SystemMessageBox(rt, Gbk("请不用分号结尾！"));
  EXPECT_EQ(title, QStringLiteral("信息："));
  rt.CloseWindow(w);
}

TEST(QtRuntime, ClipboardHoldsTheTextConvertedFromGbk) {
  QtRuntime rt("/nonexistent");
  rt.SetClipboardText(Gbk("电影 a.com"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("电影 a.com"));
  EXPECT_EQ(rt.ClipboardText(), Gbk("电影 a.com"));
}

TEST(QtRuntime, ShutdownReleasesAWorkerWaitingForTheUserInterfaceThread) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  std::atomic<int> appended{0};
  std::atomic_bool stop{false};
  std::thread worker([&] {
    while (!rt.ShuttingDown() || !stop) {
      if (rt.AppendRow(w, "列表") >= 0) ++appended;
      if (rt.ShuttingDown()) stop = true;
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return appended.load() > 10; }));
  // The user-interface thread stops processing events and joins: the worker's
  // pending call must not keep it waiting.
  const auto start = std::chrono::steady_clock::now();
  rt.BeginShutdown();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  const int rows = rt.RowCount(w, "列表");
  EXPECT_EQ(rows, appended.load());
  std::thread late([&] { EXPECT_EQ(rt.AppendRow(w, "列表"), -1); });
  late.join();
  EXPECT_EQ(rt.RowCount(w, "列表"), rows);
}

}  // namespace
}  // namespace fernwick::runtime
