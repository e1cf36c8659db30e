// Serving an httplib server on 127.0.0.1 in a thread of its own, for the
// demo engine and the demo netdisk.
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fernwick::tools {

// Pending connections a demo server accepts before the system refuses more:
// every task of a search connects at once.
inline constexpr int kDemoListenBacklog = 128;

// Binds `server` to `port` of 127.0.0.1 (0: any free one), listens in
// `thread` and returns once it serves: the port, or -1 when it cannot.
// `listener` is the listening socket (from the server's socket options
// callback), -1 when not known; `listenEnded` is set when the loop ends.
inline int ServeInThread(httplib::Server& server, int port, const int& listener,
                         std::thread& thread, std::atomic<bool>& listenEnded) {
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                              : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) return -1;
  // The library listens with a backlog of 5; listening again only widens it.
  if (listener >= 0) ::listen(listener, kDemoListenBacklog);
  listenEnded = false;
  thread = std::thread([&server, &listenEnded] {
    server.listen_after_bind();
    listenEnded = true;
  });
  // The server ignores stop() until its loop runs: a stop right after the
  // start would be lost and its join would wait forever.
  while (!server.is_running()) {
    if (listenEnded) {
      thread.join();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return bound;
}

}  // namespace fernwick::tools
