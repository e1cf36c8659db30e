/*
 * Checks the pacer that decides when share checks may start: tickets are added per netdisk, handed
 * out by Take at a given instant, and closed by Finish with their outcome. The tests drive a fixed
 * clock from t0 and pin its rules. Starts at one netdisk are at least 250 ms apart, with at most
 * two in flight at a netdisk and six in all, and the longest-waiting ticket goes first. A retried
 * ticket goes ahead of its queue. Limit pauses grow 30, 60 then 120 s, an answer resets them, and
 * a fourth limit gives up the waiting tickets. NextStart tells when Take could next succeed, or
 * nothing when only a Finish can free a slot.
 */
#include "check/pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace fernwick::check {
namespace {

using share::Netdisk;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Outcome = Pacer::Outcome;

// A fixed instant on the pacer's clock, so each expected time below is an exact offset from it
// rather than from whatever the clock reads.
const Pacer::Time t0 = Pacer::Time(std::chrono::hours(1000));

TEST(PacerTest, StartsAtOneNetdiskAreSpaced) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Baidu);
  const Pacer::Ticket b = pacer.Add(Netdisk::Baidu);
  EXPECT_EQ(pacer.Take(t0), a);
  EXPECT_EQ(pacer.Take(t0), std::nullopt);
  // b waits only for the spacing, so the next start is a's start plus 250 ms.
  EXPECT_EQ(pacer.NextStart(t0), t0 + milliseconds(250));
  // 249 ms is one short of the spacing, so b still waits.
  EXPECT_EQ(pacer.Take(t0 + milliseconds(249)), std::nullopt);
  EXPECT_EQ(pacer.Take(t0 + milliseconds(250)), b);
  EXPECT_EQ(pacer.NextStart(t0 + milliseconds(250)), std::nullopt);  // nothing waits
}

TEST(PacerTest, TwoInFlightAtANetdiskSixInAll) {
  Pacer pacer;
  std::vector<Pacer::Ticket> baidu;
  for (int i = 0; i < 3; ++i) baidu.push_back(pacer.Add(Netdisk::Baidu));
  EXPECT_EQ(pacer.Take(t0), baidu[0]);
  EXPECT_EQ(pacer.Take(t0 + seconds(1)), baidu[1]);
  // Spacing allows a third, the bound of two does not; only an end does.
  EXPECT_EQ(pacer.Take(t0 + seconds(2)), std::nullopt);
  // With two in flight at Baidu no amount of waiting helps, so NextStart gives no time at all.
  EXPECT_EQ(pacer.NextStart(t0 + seconds(2)), std::nullopt);
  EXPECT_EQ(pacer.InFlight(Netdisk::Baidu), 2);
  // Finishing one frees a slot at once; 2 s is already well past the spacing since the second
  // start.
  pacer.Finish(baidu[0], t0 + seconds(2), Outcome::Answered);
  EXPECT_EQ(pacer.Take(t0 + seconds(2)), baidu[2]);

  Pacer all;
  const Netdisk netdisks[] = {Netdisk::Baidu,  Netdisk::Quark, Netdisk::Aliyun, Netdisk::Pan123,
                              Netdisk::Tianyi, Netdisk::Uc,    Netdisk::Pan115, Netdisk::Lanzou};
  std::vector<Pacer::Ticket> tickets;
  for (const Netdisk netdisk : netdisks) tickets.push_back(all.Add(netdisk));
  // Eight tickets at eight netdisks: spacing is per netdisk, so six start at the same instant and
  // the overall bound of six stops the seventh.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(all.Take(t0), tickets[static_cast<std::size_t>(i)]);
  EXPECT_EQ(all.InFlight(), 6);
  EXPECT_EQ(all.Take(t0 + seconds(1)), std::nullopt);
  EXPECT_EQ(all.NextStart(t0 + seconds(1)), std::nullopt);
  // Finishing the Pan123 ticket frees one of the six overall slots.
  all.Finish(tickets[3], t0 + seconds(1), Outcome::Answered);
  EXPECT_EQ(all.NextStart(t0 + seconds(1)), t0 + seconds(1));
  // Pan115, added before Lanzou, has waited longest and takes the free slot.
  EXPECT_EQ(all.Take(t0 + seconds(1)), tickets[6]);
  // Lanzou keeps waiting, since six are in flight again.
  EXPECT_EQ(all.Take(t0 + seconds(1)), std::nullopt);
}

TEST(PacerTest, TheLongestWaitingGoesFirst) {
  Pacer pacer;
  const Pacer::Ticket quark = pacer.Add(Netdisk::Quark);
  const Pacer::Ticket baidu = pacer.Add(Netdisk::Baidu);
  const Pacer::Ticket quark2 = pacer.Add(Netdisk::Quark);
  // Quark and then Baidu start at the same instant: the order of adding decides, and Quark's
  // spacing does not hold another netdisk.
  EXPECT_EQ(pacer.Take(t0), quark);
  EXPECT_EQ(pacer.Take(t0), baidu);
  // quark2, though added after Baidu, still waits out Quark's 250 ms.
  EXPECT_EQ(pacer.Take(t0 + milliseconds(250)), quark2);
}

TEST(PacerTest, AFollowingRequestGoesAheadOfTheQueue) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Baidu);
  const Pacer::Ticket b = pacer.Add(Netdisk::Baidu);
  EXPECT_EQ(pacer.Take(t0), a);
  // Again hands the ticket back to the pacer rather than ending it, and nothing is given up, so
  // the result is empty.
  EXPECT_TRUE(pacer.Finish(a, t0 + milliseconds(10), Outcome::Again).empty());
  // a goes back ahead of b, and its restart is spaced 250 ms from its first start at t0, not from
  // the finish at 10 ms, which would have made it 260 ms.
  EXPECT_EQ(pacer.Take(t0 + milliseconds(250)), a);  // still spaced
  // b follows 250 ms after a's second start.
  EXPECT_EQ(pacer.Take(t0 + milliseconds(500)), b);
}

TEST(PacerTest, ALimitPausesThatNetdiskOnly) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Quark);
  const Pacer::Ticket b = pacer.Add(Netdisk::Quark);
  const Pacer::Ticket c = pacer.Add(Netdisk::Tianyi);
  EXPECT_EQ(pacer.Take(t0), a);
  EXPECT_TRUE(pacer.Finish(a, t0 + seconds(1), Outcome::Limited).empty());
  // The pause is 30 s from the limited answer at 1 s, so it ends at 31 s.
  EXPECT_EQ(pacer.PausedUntil(Netdisk::Quark, t0 + seconds(1)), t0 + seconds(31));
  EXPECT_EQ(pacer.PausedUntil(Netdisk::Tianyi, t0 + seconds(1)), std::nullopt);
  // Tianyi is not paused, so c starts while Quark waits.
  EXPECT_EQ(pacer.Take(t0 + seconds(2)), c);
  EXPECT_EQ(pacer.Take(t0 + seconds(30)), std::nullopt);
  // b is held only by the pause, so NextStart names the pause's end.
  EXPECT_EQ(pacer.NextStart(t0 + seconds(30)), t0 + seconds(31));
  EXPECT_EQ(pacer.Take(t0 + seconds(31)), b);
}

TEST(PacerTest, PausesGrowThenTheWaitingAreGivenUp) {
  Pacer pacer;
  std::vector<Pacer::Ticket> waiting;
  for (int i = 0; i < 6; ++i) waiting.push_back(pacer.Add(Netdisk::Baidu));
  const Pacer::Ticket other = pacer.Add(Netdisk::Uc);
  Pacer::Time now = t0;
  // Each limit in a row doubles the pause, counted from the finish: 30, then 60, then 120 s.
  const seconds pauses[] = {seconds(30), seconds(60), seconds(120)};
  for (int i = 0; i < 3; ++i) {
    const auto ticket = pacer.Take(now);
    ASSERT_EQ(ticket, waiting[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(pacer.Finish(*ticket, now, Outcome::Limited).empty());
    // Baidu is paused but the Uc ticket is free, so a start is possible at the very instant asked
    // about.
    EXPECT_EQ(pacer.NextStart(now + milliseconds(1)), now + milliseconds(1));  // UC's turn
    now += pauses[i];
    EXPECT_EQ(pacer.PausedUntil(Netdisk::Baidu, now - milliseconds(1)), now);
  }
  const auto fourth = pacer.Take(now);
  ASSERT_EQ(fourth, waiting[3]);
  // The fourth limit in a row gives up every Baidu ticket still waiting and hands them back in the
  // order they were added.
  EXPECT_EQ(pacer.Finish(*fourth, now, Outcome::Limited),
            (std::vector<Pacer::Ticket>{waiting[4], waiting[5]}));
  EXPECT_EQ(pacer.Waiting(Netdisk::Baidu), 0u);
  EXPECT_EQ(pacer.Waiting(Netdisk::Uc), 1u);
  EXPECT_EQ(pacer.Take(now), other);
  // What is asked for later waits out the longest pause and starts afresh.
  const Pacer::Ticket later = pacer.Add(Netdisk::Baidu);
  // 119 s after the fourth limit is still inside the 120 s wait.
  EXPECT_EQ(pacer.Take(now + seconds(119)), std::nullopt);
  EXPECT_EQ(pacer.Take(now + seconds(120)), later);
  // The first limit after that wait pauses 30 s again, so the pause ends at 121 + 30 = 151 s.
  EXPECT_TRUE(pacer.Finish(later, now + seconds(121), Outcome::Limited).empty());
  EXPECT_EQ(pacer.PausedUntil(Netdisk::Baidu, now + seconds(121)), now + seconds(151));
}

TEST(PacerTest, AnAnswerEndsTheEscalation) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Ctfile);
  const Pacer::Ticket b = pacer.Add(Netdisk::Ctfile);
  const Pacer::Ticket c = pacer.Add(Netdisk::Ctfile);
  ASSERT_EQ(pacer.Take(t0), a);
  pacer.Finish(a, t0, Outcome::Limited);
  ASSERT_EQ(pacer.Take(t0 + seconds(30)), b);
  // An answer between two limits resets the escalation.
  pacer.Finish(b, t0 + seconds(31), Outcome::Answered);
  ASSERT_EQ(pacer.Take(t0 + seconds(32)), c);
  pacer.Finish(c, t0 + seconds(32), Outcome::Limited);
  // c's limit at 32 s therefore gives a first pause of 30 s, ending at 62 s, not a second pause of
  // 60 s.
  EXPECT_EQ(pacer.PausedUntil(Netdisk::Ctfile, t0 + seconds(32)), t0 + seconds(62));
}

TEST(PacerTest, ALimitToARequestSentBeforeThePauseAddsNoPause) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Pan123);
  const Pacer::Ticket b = pacer.Add(Netdisk::Pan123);
  ASSERT_EQ(pacer.Take(t0), a);
  ASSERT_EQ(pacer.Take(t0 + milliseconds(250)), b);
  // a was sent at t0 and is limited at 1 s, which pauses Pan123 until 31 s.
  pacer.Finish(a, t0 + seconds(1), Outcome::Limited);
  pacer.Finish(b, t0 + seconds(2), Outcome::Limited);
  // b was sent at 250 ms, before that pause began, so its limit at 2 s neither extends nor
  // escalates the pause, and the end stays at 31 s.
  EXPECT_EQ(pacer.PausedUntil(Netdisk::Pan123, t0 + seconds(2)), t0 + seconds(31));
}

TEST(PacerTest, DropWaitingKeepsWhatIsInFlight) {
  Pacer pacer;
  const Pacer::Ticket a = pacer.Add(Netdisk::Baidu);
  const Pacer::Ticket b = pacer.Add(Netdisk::Baidu);
  const Pacer::Ticket c = pacer.Add(Netdisk::Quark);
  ASSERT_EQ(pacer.Take(t0), a);
  // Every waiting ticket at every netdisk is given up in the order added, while the in-flight a is
  // kept.
  EXPECT_EQ(pacer.DropWaiting(), (std::vector<Pacer::Ticket>{b, c}));
  // Nothing is left to start.
  EXPECT_EQ(pacer.Take(t0 + seconds(1)), std::nullopt);
  EXPECT_EQ(pacer.InFlight(), 1);
  pacer.Finish(a, t0 + seconds(1), Outcome::Answered);
  EXPECT_EQ(pacer.InFlight(), 0);
  EXPECT_TRUE(pacer.Finish(a, t0 + seconds(1), Outcome::Answered).empty());  // twice: nothing
  EXPECT_EQ(pacer.InFlight(), 0);
}

}  // namespace
}  // namespace fernwick::check
