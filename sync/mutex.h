// Locks that clang's thread-safety analysis can check (-Wthread-safety):
// data named GUARDED_BY a mutex may be touched only while it is held, and
// functions say which locks they need or take. Other compilers read the
// annotations as nothing.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define FERNWICK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define FERNWICK_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) FERNWICK_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY FERNWICK_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) FERNWICK_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) FERNWICK_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) FERNWICK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) FERNWICK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) FERNWICK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) FERNWICK_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) FERNWICK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define RETURN_CAPABILITY(x) FERNWICK_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS FERNWICK_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace fernwick {

// A std::mutex (or std::recursive_mutex) the analysis knows as a lock.
template <typename Native>
class CAPABILITY("mutex") BasicMutex {
 public:
  void lock() ACQUIRE() { m_native.lock(); }
  void unlock() RELEASE() { m_native.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return m_native.try_lock(); }

 private:
  Native m_native;
};

using Mutex = BasicMutex<std::mutex>;
// For a lock that the thread holding it may take again.
using RecursiveMutex = BasicMutex<std::recursive_mutex>;

// Holds a mutex for its scope.
template <typename M>
class SCOPED_CAPABILITY BasicLock {
 public:
  explicit BasicLock(M& mutex) ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~BasicLock() RELEASE() { m_mutex.unlock(); }
  BasicLock(const BasicLock&) = delete;
  BasicLock& operator=(const BasicLock&) = delete;

 private:
  M& m_mutex;
};

using MutexLock = BasicLock<Mutex>;
using RecursiveLock = BasicLock<RecursiveMutex>;

// A condition to wait for under a mutex that the caller holds (through a
// lock of its scope). The wait lets the mutex go and takes it again, which
// the analysis does not see; it is sound as long as the caller holds it.
class Condition {
 public:
  void NotifyAll() { m_condition.notify_all(); }
  void NotifyOne() { m_condition.notify_one(); }

  template <typename M, typename Predicate>
  void Wait(M& mutex, Predicate done) REQUIRES(mutex) {
    m_condition.wait(mutex, done);
  }
  // False when the time ran out with `done` still false.
  template <typename M, typename Duration, typename Predicate>
  bool WaitFor(M& mutex, Duration time, Predicate done) REQUIRES(mutex) {
    return m_condition.wait_for(mutex, time, done);
  }

 private:
  std::condition_variable_any m_condition;
};

}  // namespace fernwick
