#include "runtime/qt/cross_thread_call.h"

#include <QtCore/QObject>
#include <QtCore/QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace fernwick::runtime {
namespace {

// A queued call that the calling thread waits on. Either the target thread
// claims it (Pending -> Running -> Done) or the caller gives it up when the
// stop flag is set (Pending -> Abandoned); never both.
struct PendingCall {
  enum State { Pending, Running, Done, Abandoned };
  std::atomic<int> state{Pending};
  const std::function<void()>* work = nullptr;
  std::mutex mutex;
  std::condition_variable finished;

  void Finish(State end) {
    {
      std::lock_guard lock(mutex);
      state.store(end);
    }
    finished.notify_all();
  }
};

}  // namespace

bool CallOnThreadOf(QObject& context, const std::atomic_bool& stop,
                    const std::function<void()>& work) {
  if (QThread::currentThread() == context.thread()) {
    work();
    return true;
  }
  if (stop.load(std::memory_order_acquire)) return false;
  // Shared: an abandoned call may still be taken up after the caller left.
  auto call = std::make_shared<PendingCall>();
  call->work = &work;
  QMetaObject::invokeMethod(
      &context,
      [&stop, call] {
        int expected = PendingCall::Pending;
        if (stop.load(std::memory_order_acquire)) {
          if (call->state.compare_exchange_strong(expected, PendingCall::Abandoned))
            call->Finish(PendingCall::Abandoned);
          return;
        }
        if (!call->state.compare_exchange_strong(expected, PendingCall::Running)) return;
        (*call->work)();
        call->Finish(PendingCall::Done);
      },
      Qt::QueuedConnection);
  std::unique_lock lock(call->mutex);
  for (;;) {
    const int state = call->state.load();
    if (state == PendingCall::Done) return true;
    if (state == PendingCall::Abandoned) return false;
    int expected = PendingCall::Pending;
    if (stop.load(std::memory_order_acquire) &&
        call->state.compare_exchange_strong(expected, PendingCall::Abandoned))
      return false;
    // Short slices: the stop flag is not signalled on this condition.
    call->finished.wait_for(lock, std::chrono::milliseconds(10));
  }
}

}  // namespace fernwick::runtime
