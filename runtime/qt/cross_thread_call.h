// Running work on the user-interface thread from any thread.
#pragma once

#include <QtCore/QSocketNotifier>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "sync/mutex.h"

class QThread;

namespace fernwick::runtime {

// Calls that other threads hand to the thread that made the queue, run there
// in the order they were handed over, the caller waiting or not. The calls
// travel through a queue of our own, and only a wake-up through an eventfd
// that the thread's event loop watches: every handoff is one that a race
// detector sees, which a call posted through Qt's own (uninstrumented) queue
// is not.
class CallQueue {
 public:
  // On the thread that is to run the calls; its event loop runs them.
  CallQueue();
  ~CallQueue();
  CallQueue(const CallQueue&) = delete;
  CallQueue& operator=(const CallQueue&) = delete;

  // Runs `work` on the queue's thread and returns when it is done; on that
  // thread it runs at once. Off it, once `stop` is set, it returns false
  // without running `work`, also while the call waits to be taken up, so that
  // a thread that stops taking up calls never keeps the caller waiting.
  bool Call(const std::atomic_bool& stop, const std::function<void()>& work);
  // Hands `work` to the queue's thread without waiting: it runs there after
  // every call handed over before it, unless `stop` is set first. From that
  // thread too it waits its turn. False, dropping it, once `stop` is set.
  bool Post(const std::atomic_bool& stop, std::function<void()> work);

  bool OnItsThread() const;

 private:
  struct Pending;
  void Enqueue(std::shared_ptr<Pending> call);
  // Runs the calls that are waiting (the queue's thread).
  void RunWaiting();

  QThread* m_thread;
  int m_wake = -1;  // an eventfd: readable while calls wait
  std::unique_ptr<QSocketNotifier> m_notifier;
  Mutex m_mutex;
  std::deque<std::shared_ptr<Pending>> m_waiting GUARDED_BY(m_mutex);
};

}  // namespace fernwick::runtime
