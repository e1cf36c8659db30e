#include "app/search_launch.h"

#include <atomic>
#include <memory>

#include "app/main_controls.h"
#include "app/share_checks.h"
#include "search/system_texts.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::Runtime;
using runtime::WindowId;
namespace controls = main_controls;

void ShowCount(Runtime& rt, WindowId main) {
  rt.SetText(main, controls::kStatusLabel,
             Gbk(search::kCountPrefix) + DecimalText(rt.RowCount(main, controls::kResults)));
}

void GiveFilterBack(Runtime& rt, WindowId main) {
  rt.SetDisabled(main, controls::kFilter, false);
  rt.SetVisible(main, controls::kFilterButton, true);
}

// Shows the launch's progress, or its summary once every task has ended.
void ShowProgress(Runtime& rt, WindowId main, const search::SearchReport& report) {
  // Worked out where it is shown, so that the last change shown is the
  // latest, however the tasks' ends interleave.
  rt.Batch([&] {
    rt.SetText(main, controls::kProgressLabel,
               search::ProgressLine(report.Now(), report.Finished()));
  });
}

// A later copy of a share gave the code its row lacked.
void FillCode(Runtime& rt, Program& program, WindowId main, const search::FoundRow& copy) {
  for (std::size_t row = 0; row < program.ResultOrigins.size(); ++row) {
    RowOrigin& origin = program.ResultOrigins[row];
    if (origin.shareKey != copy.shareKey) continue;
    rt.SetCell(main, controls::kResults, static_cast<int>(row), controls::kCodeColumn, copy.code);
    origin.openAddress = copy.openAddress;
    origin.code = copy.code;
    return;
  }
}

// Writes one launch's rows into the result list, from the tasks' threads.
class ResultListSink final : public search::SearchSink {
 public:
  ResultListSink(Runtime& rt, Program& program, WindowId main,
                 std::shared_ptr<const search::SearchReport> report)
      : m_rt(rt), m_program(program), m_main(main), m_report(std::move(report)) {}

  Text Keyword() override { return m_rt.GetText(m_main, controls::kKeyword); }

  // The rows posted and not yet in the list have reached the window.
  ~ResultListSink() override {
    m_rt.Batch([] {});
  }

  void Rows(std::vector<search::FoundRow> rows) override {
    // The rows travel to the window as one call that the task does not wait
    // for; the calls keep their order, so a run stays unbroken. A new launch
    // stops this one and clears the list on the window's side, so whether a
    // row still belongs in the list is decided there too. The list is
    // repainted and the count shown once for the rows that arrived together.
    ++*m_unshown;
    m_rt.Post([&rt = m_rt, &program = m_program, main = m_main, report = m_report,
               unshown = m_unshown, rows = std::move(rows)] {
      const bool lastToArrive = --*unshown == 0;
      if (report->Stopped()) return;
      for (const search::FoundRow& row : rows) {
        if (row.codeOnly) {
          FillCode(rt, program, main, row);
          continue;
        }
        const int serial = ++program.ResultSerial;
        RowOrigin origin{
            row.siteIndex, row.domain,
            row.shareKey,  row.openAddress,
            row.code,      row.closed ? check::State::Closed : check::State::Unchecked};
        const int at = rt.AppendRow(main, controls::kResults,
                                    {DecimalText(serial), row.name, row.address, row.downloads,
                                     row.netdisk, row.code, StateCell(origin)});
        ShowRowState(rt, program, main, controls::kResults, at, origin);
        program.ResultOrigins.push_back(std::move(origin));
      }
      if (!lastToArrive) return;
      rt.RepaintList(main, controls::kResults);
      ShowCount(rt, main);
    });
  }

  void TaskEnded(const search::TaskReport&) override {
    m_rt.Batch([&] {
      ShowCount(m_rt, m_main);
      GiveFilterBack(m_rt, m_main);
    });
    ShowProgress(m_rt, m_main, *m_report);
  }

 private:
  Runtime& m_rt;
  Program& m_program;  // outlives the tasks: the program joins them first
  const WindowId m_main;
  const std::shared_ptr<const search::SearchReport> m_report;
  const std::shared_ptr<std::atomic_int> m_unshown = std::make_shared<std::atomic_int>(0);
};

// Asks the status document. Any content but nothing or exactly "1" shows the
// failure box and ends the program; then, or when the program was ended
// while the answer was awaited, the search does not go on.
bool StatusCheck(Runtime& rt, const Program& program, WindowId main) {
  const Text status =
      BytesToText(rt.HttpRead(program.StatusDocumentUrl, search::kStatusDocumentSeconds));
  // The window was closed while the answer was awaited: nothing more to do.
  if (rt.ShuttingDown()) return false;
  if (search::StatusAllowsSearch(status)) return true;
  runtime::SkinMessageBox(rt, main, Gbk("搜索系统出现故障，请联系官方QQ群解决!"),
                          runtime::kBoxOkCancel, Gbk(search::kNoticeTitle));
  rt.EndProgram();
  return false;
}

}  // namespace

std::vector<search::SearchTask> TickedTasks(Runtime& rt, const Program& program, WindowId main) {
  std::vector<search::SearchTask> tasks;
  for (int k = 1; k <= search::kPresetSiteCount; ++k) {
    const runtime::ControlRef& box = program.SiteCheckBoxTable[static_cast<std::size_t>(k) - 1];
    if (rt.IsChecked(box.window, box.control)) tasks.push_back(search::PresetTask(k));
  }
  if (rt.IsChecked(main, controls::kCustomBox)) {
    for (search::SearchTask& task : search::CustomTasks(program.CustomSitesText))
      tasks.push_back(std::move(task));
  }
  return tasks;
}

void LaunchSearch(Runtime& rt, Program& program, WindowId main) {
  if (!StatusCheck(rt, program, main)) return;
  // The earlier launch's tasks stop before the list is cleared, so that no
  // row of theirs lands in the new search's list.
  auto report = std::make_shared<search::SearchReport>();
  if (program.LastSearch) program.LastSearch->Stop();
  program.LastSearch = report;
  rt.Batch([&] {
    rt.DeleteAllRows(main, controls::kResults);
    program.ResultOrigins.clear();
    // Answers of earlier checks still find rows of their share, but no
    // longer count in the progress line.
    ++program.CheckGeneration;
    program.Checks = {};
  });
  if (rt.GetText(main, controls::kKeyword).empty()) {
    runtime::SkinMessageBox(rt, main, Gbk("请输入关键字！"), runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
    return;
  }
  const std::vector<search::SearchTask> tasks = TickedTasks(rt, program, main);
  // The filter waits for the preset sites' tasks; custom ones leave it be.
  for (const search::SearchTask& task : tasks) {
    if (task.siteIndex > search::kPresetSiteCount) break;
    rt.SetDisabled(main, controls::kFilter, true);
    rt.SetVisible(main, controls::kFilterButton, false);
  }
  report->Expect(static_cast<int>(tasks.size()));
  rt.SetText(main, controls::kProgressLabel,
             tasks.empty() ? Text() : search::ProgressLine(report->Now(), {}));
  // Once per launch, before the first task can write a row: a task's start
  // must not number rows that an earlier task of the launch has written.
  program.ResultSerial.store(0);
  search::TaskContext context;
  context.engineHost = program.EngineHost;
  context.userAgent = program.EngineUserAgent;
  context.resultListLock = program.ResultListLock.get();
  context.report = report;
  context.sink = std::make_shared<ResultListSink>(rt, program, main, report);
  context.turns = std::make_shared<search::WritingTurns>(static_cast<int>(tasks.size()));
  context.taskTime = program.TaskTime;
  context.now = program.Now;
  int started = 0;
  for (const search::SearchTask& task : tasks) {
    std::string reason;
    if (program.SearchThreadTable.Start([context, task] { search::RunTask(context, task); },
                                        &reason)) {
      ++started;
      continue;
    }
    // The task is skipped; the others go on, and the summary says why.
    context.turns->Written();
    report->Finish({task.siteIndex, task.domain, search::Outcome::NotStarted, 0, 0, reason});
    ShowProgress(rt, main, *report);
  }
  if (started == 0 && !tasks.empty()) GiveFilterBack(rt, main);  // no task will
}

void KeywordKeyDown(Runtime& rt, Program& program, WindowId main, int keyCode) {
  if (keyCode == runtime::kKeyEnter) LaunchSearch(rt, program, main);
}

}  // namespace fernwick::app
