// A plain TCP server on 127.0.0.1 for HTTP tests: it records the exact bytes
// of every request and answers with a scripted response, given whole or
// written piece by piece. Each connection is answered and closed in turn.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sync/mutex.h"

namespace fernwick::testing {

class RawHttpServer {
 public:
  // Gives the response bytes for a request; kNoAnswer keeps the connection
  // open without a byte until the server stops.
  using Script = std::function<std::string(const std::string& request)>;
  static constexpr const char* kNoAnswer = "\x01no answer";

  // Writes bytes to the client; false once the client has gone or the
  // server is stopping, so that an endless answer knows when to end.
  using Send = std::function<bool(std::string_view bytes)>;
  // Writes the response for a request through `send`, for answers too large,
  // too slow or too long to give as one string.
  using Streamer = std::function<void(const std::string& request, const Send& send)>;

  explicit RawHttpServer(Script script) : m_script(std::move(script)) { Start(); }
  explicit RawHttpServer(Streamer streamer) : m_streamer(std::move(streamer)) { Start(); }

  ~RawHttpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
  }

  int Port() const { return m_port; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

  std::vector<std::string> Requests() const {
    MutexLock lock(m_mutex);
    return m_requests;
  }

 private:
  void Start() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0)
      std::abort();
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }

  // Waits for `fd` to become ready for `events`; false when the server is
  // stopping.
  bool Wait(int fd, short events) const {
    while (!m_stop) {
      pollfd wanted{fd, events, 0};
      if (::poll(&wanted, 1, 20) > 0) return true;
    }
    return false;
  }
  bool WaitReadable(int fd) const { return Wait(fd, POLLIN); }

  // A client that stops reading must not keep the server from stopping.
  bool SendAll(int client, std::string_view bytes) const {
    while (!bytes.empty()) {
      if (!Wait(client, POLLOUT)) return false;
      const ssize_t n = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  static std::size_t ContentLength(const std::string& head) {
    for (const char* name : {"Content-Length:", "content-length:"}) {
      const std::size_t at = head.find(name);
      if (at != std::string::npos) return std::strtoul(head.c_str() + at + 15, nullptr, 10);
    }
    return 0;
  }

  void Serve() {
    while (WaitReadable(m_listener)) {
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[65536];
      std::size_t headEnd = std::string::npos;
      while (WaitReadable(client)) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (headEnd == std::string::npos) headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos &&
            request.size() >= headEnd + 4 + ContentLength(request.substr(0, headEnd)))
          break;
      }
      {
        MutexLock lock(m_mutex);
        m_requests.push_back(request);
      }
      if (m_streamer) {
        m_streamer(request,
                   [this, client](std::string_view bytes) { return SendAll(client, bytes); });
      } else if (const std::string response = m_script(request); response == kNoAnswer) {
        while (WaitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
      } else {
        SendAll(client, response);
      }
      ::close(client);
    }
  }

  Script m_script;
  Streamer m_streamer;
  int m_listener = -1;
  int m_port = 0;
  std::atomic_bool m_stop{false};
  mutable Mutex m_mutex;
  std::vector<std::string> m_requests GUARDED_BY(m_mutex);
  std::thread m_thread;
};

// A complete response with the given status line, extra header lines and body.
inline std::string Response(const std::string& status, const std::string& headers,
                            const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace fernwick::testing
