// Rules that both runtime backends keep, run against each of them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/runtime.h"
#include "tests/support/test_form.h"

namespace fernwick::testing {

struct EventLog {
  std::vector<runtime::Event> events;
  runtime::EventHandler Handler() {
    return [this](runtime::WindowId, const runtime::Event& event) { events.push_back(event); };
  }
  int Count(runtime::EventKind kind) const {
    int n = 0;
    for (const runtime::Event& event : events) n += event.kind == kind ? 1 : 0;
    return n;
  }
};

// Properties and list rules; `rt` has just been made on this thread.
inline void CheckPropertiesAndLists(runtime::Runtime& rt) {
  EventLog log;
  const runtime::WindowId w = rt.CreateForm(TestForm(), log.Handler());
  ASSERT_NE(w, 0);
  ASSERT_EQ(log.Count(runtime::EventKind::Created), 1);

  EXPECT_EQ(rt.GetText(w, "标签"), Gbk("标签文字"));
  EXPECT_EQ(rt.GetText(w, "选择框"), Gbk("勾选"));
  EXPECT_TRUE(rt.IsChecked(w, "选择框"));
  EXPECT_FALSE(rt.IsVisible(w, "隐藏"));
  EXPECT_TRUE(rt.IsVisible(w, "编辑框"));
  EXPECT_FALSE(rt.IsDisabled(w, "编辑框"));

  // Writing a property raises no event.
  rt.SetText(w, "编辑框", Gbk("电影"));
  rt.SetChecked(w, "选择框", false);
  rt.SetDisabled(w, "编辑框", true);
  rt.SetVisible(w, "隐藏", true);
  EXPECT_EQ(rt.GetText(w, "编辑框"), Gbk("电影"));
  EXPECT_FALSE(rt.IsChecked(w, "选择框"));
  EXPECT_TRUE(rt.IsDisabled(w, "编辑框"));
  EXPECT_TRUE(rt.IsVisible(w, "隐藏"));
  EXPECT_EQ(log.events.size(), 1u);

  // Multi-line text reads back with CR LF line breaks.
  rt.SetText(w, "多行", "a.com;\r\nb.com");
  EXPECT_EQ(rt.GetText(w, "多行"), "a.com;\r\nb.com");

  // Report lists: rows from 0, missing rows and columns read as empty, no
  // selection is -1, the exact bytes come back.
  EXPECT_EQ(rt.RowCount(w, "列表"), 0);
  EXPECT_EQ(rt.Selection(w, "列表"), -1);
  EXPECT_EQ(rt.AppendRow(w, "列表"), 0);
  EXPECT_EQ(rt.AppendRow(w, "列表", {Gbk("一"), Gbk("名称")}), 1);
  // A cell is a text: it ends at its first zero byte; cells beyond the
  // columns are dropped.
  EXPECT_EQ(rt.AppendRow(w, "列表", {Text(std::string("ab\0cd", 5)), "b", "beyond"}), 2);
  EXPECT_EQ(rt.Cell(w, "列表", 2, 0), "ab");
  EXPECT_EQ(rt.Cell(w, "列表", 2, 2), "");
  rt.SetCell(w, "列表", 2, 1, Text(std::string("x\0y", 3)));
  EXPECT_EQ(rt.Cell(w, "列表", 2, 1), "x");
  rt.SetCell(w, "列表", 0, 1,
             "\x81\x40"
             "x");
  EXPECT_EQ(rt.Cell(w, "列表", 0, 1),
            "\x81\x40"
            "x");
  EXPECT_EQ(rt.Cell(w, "列表", 1, 0), Gbk("一"));
  EXPECT_EQ(rt.Cell(w, "列表", 5, 0), "");
  EXPECT_EQ(rt.Cell(w, "列表", 0, 7), "");
  EXPECT_EQ(rt.Cell(w, "列表", -1, 0), "");
  rt.SetCell(w, "列表", 9, 0, "ignored");
  EXPECT_EQ(rt.RowCount(w, "列表"), 3);
  rt.SetSelection(w, "列表", 1);
  EXPECT_EQ(rt.Selection(w, "列表"), 1);
  // A row's colour and whether it is hidden stay with the row, not its cells.
  rt.SetRowColour(w, "列表", 1, 0x2E7D32u);
  rt.SetRowHidden(w, "列表", 2, true);
  rt.SetCell(w, "列表", 1, 0, "changed");
  EXPECT_EQ(rt.RowColour(w, "列表", 1), 0x2E7D32u);
  EXPECT_EQ(rt.RowColour(w, "列表", 0), std::nullopt);
  EXPECT_TRUE(rt.IsRowHidden(w, "列表", 2));
  EXPECT_FALSE(rt.IsRowHidden(w, "列表", 1));
  EXPECT_EQ(rt.Cell(w, "列表", 2, 0), "ab");
  rt.SetRowHidden(w, "列表", 2, false);
  EXPECT_FALSE(rt.IsRowHidden(w, "列表", 2));
  rt.SetRowColour(w, "列表", 9, 0xFFFFFFu);  // no such row: ignored
  EXPECT_EQ(rt.RowColour(w, "列表", 9), std::nullopt);
  rt.SetRowColour(w, "列表", 1, std::nullopt);
  EXPECT_EQ(rt.RowColour(w, "列表", 1), std::nullopt);
  rt.DeleteAllRows(w, "列表");
  EXPECT_EQ(rt.RowCount(w, "列表"), 0);
  EXPECT_EQ(rt.Selection(w, "列表"), -1);

  // Unknown windows and controls read as empty and ignore writes.
  EXPECT_EQ(rt.GetText(w, "没有"), "");
  EXPECT_EQ(rt.AppendRow(w, "标签"), -1);
  EXPECT_EQ(rt.RowCount(999, "列表"), 0);
  rt.SetText(999, "编辑框", "x");

  rt.CloseWindow(w);
  EXPECT_EQ(log.Count(runtime::EventKind::WillBeDestroyed), 1);
}

// The program's box gives the answer of the button the user pressed, minus 1.
// `pressNext(answer)` makes the user press the button of `answer` (a
// MessageBoxAnswer) in the next box shown.
template <typename PressNext>
void CheckMessageBoxAnswers(runtime::Runtime& rt, runtime::WindowId owner, PressNext pressNext) {
  using namespace runtime;
  struct Case {
    unsigned type;
    int pressed;
    int expected;
  };
  const Case cases[] = {
      {kBoxOk, kAnswerOk, 0},
      {kBoxOkCancel, kAnswerOk, 0},
      {kBoxOkCancel, kAnswerCancel, 1},
      {kBoxAbortRetryIgnore, kAnswerAbort, 2},
      {kBoxAbortRetryIgnore, kAnswerRetry, 3},
      {kBoxAbortRetryIgnore, kAnswerIgnore, 4},
      {kBoxYesNoCancel, kAnswerYes, 5},
      {kBoxYesNoCancel, kAnswerNo, 6},
      {kBoxYesNoCancel, kAnswerCancel, 1},
      {kBoxYesNo, kAnswerNo, 6},
      {kBoxRetryCancel, kAnswerRetry, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << ", pressed " << c.pressed);
    pressNext(c.pressed);
    EXPECT_EQ(SkinMessageBox(rt, owner, "x", c.type, "t"), c.expected);
  }
}

// Several threads append at once; no row is lost or torn. `pump` runs on the
// calling (user-interface) thread until `done` returns true.
template <typename Pump>
void CheckAppendsFromThreads(runtime::Runtime& rt, Pump pump) {
  const runtime::WindowId w = rt.CreateForm(TestForm(), nullptr);
  constexpr int kThreads = 6;
  constexpr int kRows = 150;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRows; ++i) {
        const int row = rt.AppendRow(w, "列表", {DecimalText(t)});
        rt.SetCell(w, "列表", row, 1, DecimalText(t * 1000 + i));
      }
      ++finished;
    });
  }
  pump([&] { return finished.load() == kThreads; });
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(rt.RowCount(w, "列表"), kThreads * kRows);
  std::vector<int> seen(kThreads, 0);
  for (int row = 0; row < kThreads * kRows; ++row) {
    const int t = std::stoi(rt.Cell(w, "列表", row, 0).bytes());
    EXPECT_EQ(rt.Cell(w, "列表", row, 1), DecimalText(t * 1000 + seen[t]));
    ++seen[t];
  }
  rt.CloseWindow(w);
}

}  // namespace fernwick::testing
