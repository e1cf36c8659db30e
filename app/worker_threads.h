// The search threads of the program. At most a fixed number of them run at
// once; further tasks wait their turn and run on the first thread that comes
// free, so that a search of thousands of sites neither runs out of threads
// nor of open files. A thread is kept until it has ended, so that the main
// window can wait for every one before it releases what they use.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sync/mutex.h"

namespace fernwick::app {

class WorkerThreads {
 public:
  static constexpr int kMaxRunning = 32;

  explicit WorkerThreads(int maxRunning = kMaxRunning);
  // Waits for the threads still running.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs `body` on a thread of its own, or queues it when the most threads
  // already run. False, with the system's reason, when the system gives no
  // thread; nothing else changes then.
  bool Start(std::function<void()> body, std::string* reason = nullptr);
  // Waits until every task, queued ones included, has ended. At the end of
  // the program the runtime must already be shutting down, so that no thread
  // waits for the caller (and the tasks still queued end at once).
  void JoinAll();
  // Tasks started or queued and not yet ended.
  int Running() const;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic_bool> ended;
  };
  // Runs `body`, then the queued tasks, until none is left.
  void Serve(std::function<void()> body);
  // Joins the threads that have ended.
  void Reap();

  const int m_maxRunning;
  mutable Mutex m_mutex;
  std::vector<Worker> m_workers GUARDED_BY(m_mutex);
  std::deque<std::function<void()>> m_queued GUARDED_BY(m_mutex);
  int m_busy GUARDED_BY(m_mutex) = 0;  // tasks running
};

}  // namespace fernwick::app
