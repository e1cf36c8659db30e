// The search threads of the program. A thread is kept until it has ended, so
// that the main window can wait for every one before it releases what they use.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fernwick::app {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  // Waits for the threads still running.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Starts `body` on a thread of its own.
  void Start(std::function<void()> body);
  // Waits until every thread has ended. The runtime must already be shutting
  // down, so that no thread waits for the caller.
  void JoinAll();
  // Threads started and not yet ended.
  int Running() const;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic_bool> ended;
  };
  // Joins the threads that have ended.
  void Reap();

  mutable std::mutex m_mutex;
  std::vector<Worker> m_workers;  // guarded by m_mutex
};

}  // namespace fernwick::app
