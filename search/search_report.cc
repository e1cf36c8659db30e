/*
 * Keeps one launch's tally under one mutex. Expect sets how many tasks are awaited and drops
 * earlier reports, each ending task appends its report through Finish, and Now and Finished read
 * the count or a copy of the list. The free functions turn reports into words: the command-line
 * phrase, whether a task failed, and the window's GBK line that names each site with trouble.
 */
#include "search/search_report.h"

#include "text/codec.h"

namespace fernwick::search {

void SearchReport::Expect(int tasks) {
  MutexLock lock(m_mutex);
  m_expected = tasks;
  // Clearing here drops any report already in, so Expect must come before the first task can
  // Finish.
  m_finished.clear();
}

Progress SearchReport::Finish(TaskReport report) {
  MutexLock lock(m_mutex);
  m_finished.push_back(std::move(report));
  // Progress counts reports: after Expect(3) and two Finish calls it is 2/3, and Done only at 3/3.
  return {static_cast<int>(m_finished.size()), m_expected};
}

Progress SearchReport::Now() const {
  MutexLock lock(m_mutex);
  return {static_cast<int>(m_finished.size()), m_expected};
}

std::vector<TaskReport> SearchReport::Finished() const {
  MutexLock lock(m_mutex);
  // Returned by value, so the caller reads the list after the lock is released.
  return m_finished;
}

std::string OutcomeWords(const TaskReport& report) {
  switch (report.outcome) {
    case Outcome::Rows:
      return "ok " + std::to_string(report.rows) + (report.rows == 1 ? " row" : " rows") +
             (report.onePageOnly ? " (the engine answered as to a bot: one page only)" : "");
    case Outcome::NoResults: return "no results";
    case Outcome::Unreachable: return "unreachable: " + report.reason;
    case Outcome::Blocked: return "blocked";
    case Outcome::Unreadable:
      return report.reason.empty() ? "unreadable" : "unreadable: " + report.reason;
    case Outcome::NotStarted: return "not started: " + report.reason;
    case Outcome::TooSlow: return "too slow";
  }
  // Reached only for a value outside the enum; gives the empty text.
  return {};
}

bool Failed(const TaskReport& report) {
  return report.outcome != Outcome::Rows && report.outcome != Outcome::NoResults;
}

bool ReadNoPage(const TaskReport& report) {
  return Failed(report) && report.pages == 0;
}

namespace {

// Why a site gave nothing or less than it might, as the window says it
// (UTF-8); empty when it went well.
std::string Trouble(const TaskReport& report) {
  switch (report.outcome) {
    // A Rows outcome is trouble only when the engine gave one page; NoResults falls to the default
    // and is no trouble.
    case Outcome::Rows: return report.onePageOnly ? "引擎疑似限制：只返回一页" : "";
    case Outcome::Unreachable: return "无法连接（" + report.reason + "）";
    case Outcome::Blocked: return "被搜索引擎拦截（人机验证）";
    case Outcome::Unreadable:
      return report.reason.empty() ? "页面无法识别" : "页面无法识别（" + report.reason + "）";
    case Outcome::NotStarted: return "未能开始（" + report.reason + "）";
    case Outcome::TooSlow: return "太慢，已跳过其余页面";
    default: return {};
  }
}

}  // namespace

Text ProgressLine(const Progress& progress, const std::vector<TaskReport>& finished) {
  const std::string done =
      std::to_string(progress.finished) + "/" + std::to_string(progress.expected);
  // Until finished reaches expected, only the count shows.
  if (!progress.Done()) return Utf8ToGbk("搜索中：" + done + " 个网站已完成");
  std::string troubles;
  int failed = 0;
  for (const TaskReport& report : finished) {
    const std::string trouble = Trouble(report);
    if (trouble.empty()) continue;
    // Only Failed reports are counted. A one-page-only Rows site is named among the troubles but
    // not counted as failed, so one blocked site and one one-page site give a count of 1 with both
    // named.
    failed += Failed(report);
    if (!troubles.empty()) troubles += "；";
    // The domain is GBK like every program text; the rest is UTF-8 here.
    troubles +=
        (report.domain.empty() ? std::string("(空)") : GbkToUtf8(report.domain)) + " " + trouble;
  }
  std::string line = "已搜完 " + done + " 个网站";
  if (failed > 0) line += "，" + std::to_string(failed) + " 个失败";
  if (!troubles.empty()) line += "：" + troubles;
  return Utf8ToGbk(line);
}

}  // namespace fernwick::search
