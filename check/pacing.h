// Which request may go to which netdisk when: a queue per netdisk, a few
// requests in flight, starts spaced at each netdisk, and a pause that grows
// when a netdisk says we ask too much. Pure: the caller says what time it is
// and runs the requests; the tests drive it by hand.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "share/netdisk.h"

namespace fernwick::check {

struct PacingLimits {
  int inFlightPerNetdisk = 2;
  int inFlight = 6;
  std::chrono::milliseconds spacing{250};  // between two starts at one netdisk
  // One pause after another while a netdisk keeps limiting us; a limit after
  // the last one gives up on what waits there.
  std::array<std::chrono::seconds, 3> pauses{std::chrono::seconds(30), std::chrono::seconds(60),
                                             std::chrono::seconds(120)};
};

class Pacer {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Ticket = std::uint64_t;

  explicit Pacer(PacingLimits limits = {});

  // A request that waits its turn at `netdisk`, behind those already there.
  Ticket Add(share::Netdisk netdisk);

  // The request that may start at `now` (the longest waiting first), now
  // counted as in flight; nothing when none may.
  std::optional<Ticket> Take(Time now);

  // When a request that waits may start, looking from `now`: nothing when
  // none waits, or those that wait wait only for requests in flight to end.
  std::optional<Time> NextStart(Time now) const;

  enum class Outcome {
    Answered,  // the netdisk answered
    Limited,   // a rate limit or a security check
    Again,     // another request of the same check follows, ahead of the queue
  };
  // The request in flight ended at `now`. The tickets returned are the
  // waiting ones given up on: after the last pause, a netdisk that still
  // limits us is not asked again for them (they are 受限).
  std::vector<Ticket> Finish(Ticket ticket, Time now, Outcome outcome);

  // Forgets every waiting request (their tickets are returned).
  std::vector<Ticket> DropWaiting();

  // For the tests and the log.
  int InFlight() const { return m_inFlight; }
  int InFlight(share::Netdisk netdisk) const;
  std::size_t Waiting(share::Netdisk netdisk) const;
  // Until when `netdisk` is paused; nothing when it is not (at `now`).
  std::optional<Time> PausedUntil(share::Netdisk netdisk, Time now) const;

 private:
  struct Queue {
    std::deque<Ticket> waiting;
    std::vector<Ticket> running;
    std::optional<Time> lastStart;
    std::optional<Time> pausedUntil;
    int pauses = 0;  // taken one after another, without an answer between
  };
  Queue& QueueOf(share::Netdisk netdisk) { return m_queues[static_cast<std::size_t>(netdisk)]; }
  const Queue& QueueOf(share::Netdisk netdisk) const {
    return m_queues[static_cast<std::size_t>(netdisk)];
  }
  // When the head of `queue` may start, leaving the bounds of flight aside.
  Time EarliestStart(const Queue& queue) const;

  PacingLimits m_limits;
  std::array<Queue, share::kNetdiskCount> m_queues;
  int m_inFlight = 0;
  Ticket m_nextTicket = 1;
};

}  // namespace fernwick::check
