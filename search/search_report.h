// What the tasks of one launch did: how many were meant to run, which have
// ended and how. The launch and its workers share one report.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "sync/mutex.h"
#include "text/text.h"

namespace fernwick::search {

enum class Outcome {
  Rows,         // result pages read (rows may be 0 when every block lay outside the site)
  NoResults,    // a result page without results
  Unreachable,  // the request failed
  Blocked,      // a challenge page instead of results
  Unreadable,   // a page that is no result page
  NotStarted,   // the system gave no thread for the task
  TooSlow,      // the task held the list too long and let the others go
};

struct TaskReport {
  int siteIndex = 0;
  Text domain;
  Outcome outcome = Outcome::NoResults;
  int rows = 0;
  int pages = 0;       // pages read as result pages
  std::string reason;  // why, for Unreachable, NotStarted and some Unreadable (UTF-8)
  // The engine answered as to a bot: its second page repeated the first.
  bool onePageOnly = false;
};

struct Progress {
  int finished = 0;
  int expected = 0;
  bool Done() const { return finished >= expected; }
};

class SearchReport {
 public:
  // The number of tasks the launch is about to start; before the first one.
  void Expect(int tasks);
  // A task's end; gives the progress after it.
  Progress Finish(TaskReport report);
  Progress Now() const;
  // The reports of the tasks that have ended, in the order they ended.
  std::vector<TaskReport> Finished() const;

  // Ends the launch's tasks early (a new launch, the program's end): they
  // write no further row and their transfers fail.
  void Stop() { m_stopped.store(true, std::memory_order_release); }
  bool Stopped() const { return m_stopped.load(std::memory_order_acquire); }
  // The cancel switch of the tasks' transfers.
  const std::atomic_bool& StopSwitch() const { return m_stopped; }

 private:
  std::atomic_bool m_stopped{false};
  mutable Mutex m_mutex;
  int m_expected GUARDED_BY(m_mutex) = 0;
  std::vector<TaskReport> m_finished GUARDED_BY(m_mutex);
};

// The task's outcome in the words of the command-line front end: "ok N rows"
// (followed by " (the engine answered as to a bot: one page only)" when its
// second page repeated the first), "no results", "unreachable: REASON",
// "blocked", "unreadable" (with ": REASON" when an answer came but could not
// be read), "not started: REASON".
std::string OutcomeWords(const TaskReport& report);

// The window's line (GBK): while tasks run, how many sites have finished of
// how many started; at the end, a summary that names the sites that failed
// and why, and those the engine answered as a bot.
Text ProgressLine(const Progress& progress, const std::vector<TaskReport>& finished);

// True when the task did not end with its pages read: unreachable, blocked,
// unreadable, not started or too slow.
bool Failed(const TaskReport& report);
// True when the task failed before it read any page.
bool ReadNoPage(const TaskReport& report);

}  // namespace fernwick::search
