/*
 * Schedules check requests per netdisk, with no network or clock of its own. Add queues a ticket;
 * Take moves the oldest head that may start into its netdisk's running list; Finish takes it out
 * and, by outcome, puts it back in front, clears the pause count or lengthens the pause. Every
 * ticket Take returns must reach Finish, or its in-flight slot stays taken.
 */
#include "check/pacing.h"

#include <algorithm>

namespace fernwick::check {

Pacer::Pacer(PacingLimits limits) : m_limits(limits) {}

Pacer::Ticket Pacer::Add(share::Netdisk netdisk) {
  // Tickets only grow from 1, so a smaller ticket was added earlier; Take compares heads by value
  // to pick the oldest across netdisks.
  const Ticket ticket = m_nextTicket++;
  QueueOf(netdisk).waiting.push_back(ticket);
  return ticket;
}

// Time::min when the netdisk never started and was never paused. Example: last start at t, spacing
// 250 ms and a pause until t+30 s give t+30 s.
Pacer::Time Pacer::EarliestStart(const Queue& queue) const {
  Time earliest = Time::min();
  if (queue.lastStart) earliest = *queue.lastStart + m_limits.spacing;
  if (queue.pausedUntil) earliest = std::max(earliest, *queue.pausedUntil);
  return earliest;
}

std::optional<Pacer::Ticket> Pacer::Take(Time now) {
  if (m_inFlight >= m_limits.inFlight) return std::nullopt;
  Queue* chosen = nullptr;
  for (Queue& queue : m_queues) {
    if (queue.waiting.empty()) continue;
    if (static_cast<int>(queue.running.size()) >= m_limits.inFlightPerNetdisk) continue;
    if (EarliestStart(queue) > now) continue;
    if (chosen == nullptr || queue.waiting.front() < chosen->waiting.front()) chosen = &queue;
  }
  if (chosen == nullptr) return std::nullopt;
  const Ticket ticket = chosen->waiting.front();
  chosen->waiting.pop_front();
  chosen->running.push_back(ticket);
  chosen->lastStart = now;
  ++m_inFlight;
  return ticket;
}

// Skips the same queues Take skips; a full global bound gives nothing, since only a Finish can
// open a slot.
std::optional<Pacer::Time> Pacer::NextStart(Time now) const {
  if (m_inFlight >= m_limits.inFlight) return std::nullopt;
  std::optional<Time> next;
  for (const Queue& queue : m_queues) {
    if (queue.waiting.empty()) continue;
    if (static_cast<int>(queue.running.size()) >= m_limits.inFlightPerNetdisk) continue;
    const Time at = std::max(EarliestStart(queue), now);
    if (!next || at < *next) next = at;
  }
  return next;
}

std::vector<Pacer::Ticket> Pacer::Finish(Ticket ticket, Time now, Outcome outcome) {
  Queue* queue = nullptr;
  for (Queue& candidate : m_queues) {
    const auto it = std::find(candidate.running.begin(), candidate.running.end(), ticket);
    if (it == candidate.running.end()) continue;
    candidate.running.erase(it);
    queue = &candidate;
    break;
  }
  // A ticket running nowhere, finished twice or never taken, changes nothing.
  if (queue == nullptr) return {};
  --m_inFlight;
  // An answer to a request sent before the pause began says nothing new.
  const bool paused = queue->pausedUntil && now < *queue->pausedUntil;
  std::vector<Ticket> givenUp;
  switch (outcome) {
    // Back at the front, yet still held by its netdisk's spacing and any pause.
    case Outcome::Again: queue->waiting.push_front(ticket); break;
    case Outcome::Answered:
      if (!paused) queue->pauses = 0;
      break;
    case Outcome::Limited:
      if (paused) break;
      // With the default pauses, limits in a row give 30 s, 60 s, then 120 s; the fourth gives up
      // on the waiting tickets, never on running ones.
      if (queue->pauses < static_cast<int>(m_limits.pauses.size())) {
        queue->pausedUntil = now + m_limits.pauses[static_cast<std::size_t>(queue->pauses)];
        ++queue->pauses;
        break;
      }
      givenUp.assign(queue->waiting.begin(), queue->waiting.end());
      queue->waiting.clear();
      // Checks asked for later wait out the longest pause, then try afresh.
      queue->pausedUntil = now + m_limits.pauses.back();
      queue->pauses = 0;
      break;
  }
  return givenUp;
}

std::vector<Pacer::Ticket> Pacer::DropWaiting() {
  std::vector<Ticket> dropped;
  for (Queue& queue : m_queues) {
    dropped.insert(dropped.end(), queue.waiting.begin(), queue.waiting.end());
    queue.waiting.clear();
  }
  return dropped;
}

int Pacer::InFlight(share::Netdisk netdisk) const {
  return static_cast<int>(QueueOf(netdisk).running.size());
}

std::size_t Pacer::Waiting(share::Netdisk netdisk) const {
  return QueueOf(netdisk).waiting.size();
}

std::optional<Pacer::Time> Pacer::PausedUntil(share::Netdisk netdisk, Time now) const {
  const Queue& queue = QueueOf(netdisk);
  if (queue.pausedUntil && now < *queue.pausedUntil) return queue.pausedUntil;
  return std::nullopt;
}

}  // namespace fernwick::check
