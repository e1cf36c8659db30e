// The order in which the tasks of one launch write their rows into the list.
// Every task fetches its pages at once with the others; the list lock is held
// only to write. A task's rows form one unbroken run: a task writes its run
// once it has all of it, so that a slow site delays only its own rows, and
// the last task still to write streams its rows as they come, since no run
// can come between them any more.
#pragma once

#include "sync/mutex.h"

namespace fernwick::search {

class WritingTurns {
 public:
  explicit WritingTurns(int tasks) : m_unwritten(tasks) {}

  // Whether the asking task, not yet written, is the last one that is not:
  // it may write its rows as they come.
  bool IsLast() const {
    MutexLock lock(m_mutex);
    return m_unwritten <= 1;
  }
  // A task has written its whole run, or will write none (it did not start,
  // or its launch was stopped).
  void Written() {
    MutexLock lock(m_mutex);
    if (m_unwritten > 0) --m_unwritten;
  }

 private:
  mutable Mutex m_mutex;
  int m_unwritten GUARDED_BY(m_mutex);
};

}  // namespace fernwick::search
