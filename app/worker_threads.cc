/*
 * Runs tasks on at most m_maxRunning threads. Start spawns a thread while fewer tasks are busy and
 * queues the task otherwise. Each thread's Serve loop drains the queue before it decrements m_busy
 * and sets its ended flag. The next Start joins the flagged threads through Reap, and JoinAll or
 * the destructor joins the rest.
 */
#include "app/worker_threads.h"

namespace fernwick::app {

WorkerThreads::WorkerThreads(int maxRunning) : m_maxRunning(maxRunning) {}

WorkerThreads::~WorkerThreads() {
  JoinAll();
}

bool WorkerThreads::Start(std::function<void()> body, std::string* reason) {
  Reap();
  try {
    MutexLock lock(m_mutex);
    if (m_busy >= m_maxRunning) {
      m_queued.push_back(std::move(body));
      return true;
    }
    auto ended = std::make_shared<std::atomic_bool>(false);
    // Room first: a thread that started must be kept, or it could never be
    // joined.
    m_workers.reserve(m_workers.size() + 1);
    // `ended` is set only after Serve has given up its busy slot, so Reap joins a thread that is
    // only finishing its lambda.
    std::thread thread([this, body = std::move(body), ended]() mutable {
      Serve(std::move(body));
      ended->store(true, std::memory_order_release);
    });
    m_workers.push_back(Worker{std::move(thread), std::move(ended)});
    ++m_busy;
    return true;
  } catch (const std::exception& error) {  // no thread or no memory for one
    if (reason != nullptr) *reason = error.what();
    return false;
  }
}

void WorkerThreads::Serve(std::function<void()> body) {
  for (;;) {
    body();
    MutexLock lock(m_mutex);
    if (m_queued.empty()) {
      // The decrement and the empty-queue check share one lock, so nothing is queued onto a thread
      // that is leaving.
      --m_busy;
      return;
    }
    body = std::move(m_queued.front());
    m_queued.pop_front();
  }
}

void WorkerThreads::Reap() {
  std::vector<Worker> finished;
  {
    MutexLock lock(m_mutex);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
      if (it->ended->load(std::memory_order_acquire)) {
        finished.push_back(std::move(*it));
        it = m_workers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Worker& worker : finished) worker.thread.join();
}

void WorkerThreads::JoinAll() {
  std::vector<Worker> workers;
  {
    // The threads run the queued tasks before they end.
    MutexLock lock(m_mutex);
    // Threads that were swapped out still take queued tasks under m_mutex until the queue is
    // empty.
    workers.swap(m_workers);
  }
  for (Worker& worker : workers) worker.thread.join();
}

int WorkerThreads::Running() const {
  MutexLock lock(m_mutex);
  // For example, 32 busy and 5 queued gives 37.
  return m_busy + static_cast<int>(m_queued.size());
}

}  // namespace fernwick::app
