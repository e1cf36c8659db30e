// Running work on the user-interface thread from any thread.
#pragma once

#include <atomic>
#include <functional>

class QObject;

namespace fernwick::runtime {

// Runs `work` on the thread of `context` and returns when it is done; on that
// thread it runs at once. Off it, once `stop` is set, it returns false
// without running `work`, also while the call waits to be taken up, so that a
// thread that stops taking up calls never keeps the caller waiting.
bool CallOnThreadOf(QObject& context, const std::atomic_bool& stop,
                    const std::function<void()>& work);

}  // namespace fernwick::runtime
