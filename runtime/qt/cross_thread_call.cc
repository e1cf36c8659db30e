#include "runtime/qt/cross_thread_call.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QtCore/QThread>

#include <chrono>
#include <cstdint>

namespace fernwick::runtime {

// A call that the calling thread waits on. Either the queue's thread claims
// it (Pending -> Running -> Done) or the caller gives it up when the stop
// flag is set (Pending -> Abandoned); never both.
struct CallQueue::Pending {
  enum State { Waiting, Running, Done, Abandoned };
  const std::function<void()>* work = nullptr;
  std::function<void()> posted;  // a call nobody waits on holds its work
  const std::atomic_bool* stop = nullptr;
  Mutex mutex;
  Condition finished;
  State state GUARDED_BY(mutex) = Waiting;

  // Moves from Waiting to `next`; false when the other side came first.
  bool Claim(State next) {
    MutexLock lock(mutex);
    if (state != Waiting) return false;
    state = next;
    return true;
  }
  void Finish(State end) {
    {
      MutexLock lock(mutex);
      state = end;
    }
    finished.NotifyAll();
  }
};

CallQueue::CallQueue()
    : m_thread(QThread::currentThread()), m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (m_wake < 0) return;
  m_notifier = std::make_unique<QSocketNotifier>(m_wake, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                   [this] { RunWaiting(); });
}

CallQueue::~CallQueue() {
  m_notifier.reset();
  if (m_wake >= 0) ::close(m_wake);
}

bool CallQueue::OnItsThread() const {
  return QThread::currentThread() == m_thread;
}

bool CallQueue::Call(const std::atomic_bool& stop, const std::function<void()>& work) {
  if (OnItsThread()) {
    work();
    return true;
  }
  if (stop.load(std::memory_order_acquire) || m_wake < 0) return false;
  // Shared: an abandoned call may still be taken up after the caller left.
  auto call = std::make_shared<Pending>();
  call->work = &work;
  call->stop = &stop;
  Enqueue(call);
  MutexLock lock(call->mutex);
  for (;;) {
    if (call->state == Pending::Done) return true;
    if (call->state == Pending::Abandoned) return false;
    if (stop.load(std::memory_order_acquire)) {
      call->state = Pending::Abandoned;
      return false;
    }
    // Short slices: the stop flag is not signalled on this condition.
    call->finished.WaitFor(call->mutex, std::chrono::milliseconds(10),
                           [&]() REQUIRES(call->mutex) { return call->state >= Pending::Done; });
  }
}

bool CallQueue::Post(const std::atomic_bool& stop, std::function<void()> work) {
  if (stop.load(std::memory_order_acquire) || m_wake < 0) return false;
  auto call = std::make_shared<Pending>();
  call->posted = std::move(work);
  call->work = &call->posted;
  call->stop = &stop;
  Enqueue(std::move(call));
  return true;
}

void CallQueue::Enqueue(std::shared_ptr<Pending> call) {
  {
    MutexLock lock(m_mutex);
    m_waiting.push_back(std::move(call));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void CallQueue::RunWaiting() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
  // A burst of calls (rows of a fast search) takes a slice of the thread at a
  // time: the rest waits for the loop's next turn, so that the user's input
  // and the paints come between.
  constexpr std::chrono::milliseconds kSlice{4};
  const auto sliceEnd = std::chrono::steady_clock::now() + kSlice;
  for (bool first = true;; first = false) {
    std::shared_ptr<Pending> call;
    {
      MutexLock lock(m_mutex);
      if (m_waiting.empty()) return;
      if (!first && std::chrono::steady_clock::now() >= sliceEnd) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        return;
      }
      call = std::move(m_waiting.front());
      m_waiting.pop_front();
    }
    if (call->stop->load(std::memory_order_acquire)) {
      if (call->Claim(Pending::Abandoned)) call->finished.NotifyAll();
      continue;
    }
    if (!call->Claim(Pending::Running)) continue;  // the caller gave it up
    (*call->work)();
    call->Finish(Pending::Done);
  }
}

}  // namespace fernwick::runtime
