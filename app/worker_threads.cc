#include "app/worker_threads.h"

namespace fernwick::app {

WorkerThreads::~WorkerThreads() {
  JoinAll();
}

void WorkerThreads::Start(std::function<void()> body) {
  Reap();
  auto ended = std::make_shared<std::atomic_bool>(false);
  std::thread thread([body = std::move(body), ended] {
    body();
    ended->store(true, std::memory_order_release);
  });
  std::lock_guard lock(m_mutex);
  m_workers.push_back(Worker{std::move(thread), std::move(ended)});
}

void WorkerThreads::Reap() {
  std::vector<Worker> finished;
  {
    std::lock_guard lock(m_mutex);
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
    std::lock_guard lock(m_mutex);
    workers.swap(m_workers);
  }
  for (Worker& worker : workers) worker.thread.join();
}

int WorkerThreads::Running() const {
  std::lock_guard lock(m_mutex);
  int running = 0;
  for (const Worker& worker : m_workers) running += worker.ended->load() ? 0 : 1;
  return running;
}

}  // namespace fernwick::app
