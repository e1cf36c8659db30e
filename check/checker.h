// Checks whether shares are still there, on the user's request: one request
// (or two) per share to its netdisk, paced per netdisk, answers remembered
// for a while in memory and in the user's cache folder. Never blocks the
// caller on the network.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "check/clock.h"
#include "check/state.h"
#include "share/share_link.h"

namespace fernwick::check {

struct CheckerOptions {
  // Empty: the netdisks themselves. Else every request goes to
  // BASE/<KeyName of the netdisk>/<its path and query> ("http://127.0.0.1:
  // 8123/baidu/share/list?..."), for tests and demos.
  std::string base;
  // Where remembered answers are kept between runs; empty: in memory only.
  std::filesystem::path cacheFolder;
  // Null: the system's clocks.
  Clock* clock = nullptr;
};

// FERNWICK_NETDISK_BASE, or empty.
std::string NetdiskBaseFromEnvironment();
// $XDG_CACHE_HOME/fernwick, else ~/.cache/fernwick; empty when neither is known.
std::filesystem::path DefaultCacheFolder();

class Checker {
 public:
  using Done = std::function<void(State state)>;

  explicit Checker(CheckerOptions options = {});
  ~Checker();  // Stop()
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Asks whether `link` is still there, with `code` (may be empty) as its
  // extraction code. `done` is called exactly once, unless Stop comes first:
  // on one of the checker's threads, or at once on the calling thread when
  // the answer needs no request (a remembered answer, a netdisk we cannot
  // check). Thread-safe. `done` may call Check again, but not Stop.
  void Check(const share::ShareLink& link, std::string code, Done done);

  // Within 2 s: waiting checks are dropped (their `done` is not called),
  // running requests cancelled, the threads ended. Later checks are ignored.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace fernwick::check
