#include "check/checker.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/netdisk_checks.h"
#include "check/pacing.h"
#include "check/remembered.h"
#include "net/web_request.h"
#include "sync/mutex.h"
#include "text/text.h"

namespace fernwick::check {
namespace {

constexpr long kRequestSeconds = 10;
// Writing the whole file for every answer of a long list would cost more
// than the checks; the rest is written at Stop.
constexpr std::chrono::seconds kSaveInterval{2};

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string NetdiskBaseFromEnvironment() {
  return EnvironmentValue("FERNWICK_NETDISK_BASE");
}

std::filesystem::path DefaultCacheFolder() {
  // The XDG rules ignore a relative folder.
  const std::filesystem::path xdg = EnvironmentValue("XDG_CACHE_HOME");
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "fernwick";
  const std::filesystem::path home = EnvironmentValue("HOME");
  if (!home.empty() && home.is_absolute()) return home / ".cache" / "fernwick";
  return {};
}

struct Checker::Impl {
  struct Job {
    share::ShareLink link;
    std::string code;
    ShareCheck check;
    std::vector<Done> dones;  // every Check of this key and code since it began
  };
  // A request a worker sends.
  struct Work {
    Pacer::Ticket ticket = 0;
    std::shared_ptr<Job> job;
    CheckRequest request;
  };
  using Call = std::pair<Done, State>;

  explicit Impl(CheckerOptions givenOptions)
      : options(std::move(givenOptions)),
        clock(options.clock != nullptr ? *options.clock : SystemClock()),
        remembered(options.cacheFolder) {
    clockWatch = clock.Watch([this] { Changed(); });
  }

  static std::string JobKey(const share::ShareLink& link, const std::string& code) {
    return link.key + '\t' + code;
  }

  void Changed() EXCLUDES(mutex) {
    {
      MutexLock lock(mutex);
      ++generation;
    }
    wake.NotifyAll();
  }

  void Check(const share::ShareLink& link, std::string code, Done done) EXCLUDES(mutex) {
    {
      MutexLock lock(mutex);
      if (stopping) return;
    }
    if (const auto state = StateWithoutRequest(link)) return done(*state);
    if (const auto state = remembered.Find(link.key, code, clock.WallNow())) return done(*state);
    {
      MutexLock lock(mutex);
      if (stopping) return;
      const std::string key = JobKey(link, code);
      if (const auto it = byKey.find(key); it != byKey.end()) {
        jobs.at(it->second)->dones.push_back(std::move(done));
        return;
      }
      const Pacer::Ticket ticket = pacer.Add(link.netdisk);
      auto job = std::make_shared<Job>(Job{link, code, ShareCheck(link, code), {}});
      job->dones.push_back(std::move(done));
      jobs.emplace(ticket, std::move(job));
      byKey.emplace(key, ticket);
      if (workers.empty()) {
        for (int i = 0; i < PacingLimits{}.inFlight; ++i) workers.emplace_back([this] { Run(); });
      }
      ++generation;
    }
    wake.NotifyAll();
  }

  void Run() {
    while (std::optional<Work> work = NextWork()) Complete(*work, Send(*work));
  }

  // Waits until a request may start; nothing once stopping.
  std::optional<Work> NextWork() EXCLUDES(mutex) {
    MutexLock lock(mutex);
    while (!stopping) {
      const Pacer::Time now = clock.Now();
      if (const std::optional<Pacer::Ticket> ticket = pacer.Take(now)) {
        const std::shared_ptr<Job>& job = jobs.at(*ticket);
        return Work{*ticket, job, job->check.Request()};
      }
      const std::uint64_t seen = generation;
      const auto changed = [this, seen]() REQUIRES(mutex) { return generation != seen; };
      const std::optional<Pacer::Time> next = pacer.NextStart(now);
      if (next && clock.MovesByItself()) {
        wake.WaitFor(mutex, *next - now, changed);
      } else {
        wake.Wait(mutex, changed);
      }
    }
    return std::nullopt;
  }

  CheckAnswer Send(const Work& work) const {
    const CheckRequest& request = work.request;
    const share::Netdisk netdisk = work.job->link.netdisk;
    // Everything on the wire is ASCII, which GBK writes alike.
    const Text address(RoutedUrl(request.url, options.base, netdisk));
    std::string headerBlock;
    for (const std::string& line : request.headers) {
      if (!headerBlock.empty()) headerBlock += "\r\n";
      headerBlock += line;
    }
    Text headers(std::move(headerBlock));
    // Our own cookie text, empty or not, keeps the shared store out of it.
    Text cookies(request.cookie);
    Text raw;
    std::string failure;
    WebRequestOptions web;
    if (request.post) {
      web.method = 1;
      web.postText = Text(request.body);
    }
    web.extraHeaders = &headers;
    web.cookies = &cookies;
    web.rawHeaders = &raw;
    web.noRedirect = !request.followRedirects;
    web.cancel = &cancel;
    web.acceptCompressed = true;
    web.totalSeconds = kRequestSeconds;
    web.failure = &failure;
    Bytes body = WebRequest(address, web);
    CheckAnswer answer;
    answer.failure = std::move(failure);
    answer.status = StatusOf(raw.bytes());
    answer.location =
        UnroutedUrl(HeaderValue(raw.bytes(), "Location"), options.base, netdisk, request.url);
    answer.body = std::move(body).bytes();
    return answer;
  }

  void Complete(const Work& work, const CheckAnswer& answer) EXCLUDES(mutex) {
    std::vector<Call> calls;
    std::string logLine;
    bool save = false;
    {
      MutexLock lock(mutex);
      // A request cut short by Stop: nobody is told.
      if (stopping) return;
      const Pacer::Time now = clock.Now();
      ShareCheck& check = work.job->check;
      check.Read(answer);
      if (!check.Finished()) {
        pacer.Finish(work.ticket, now, Pacer::Outcome::Again);
      } else {
        const State state = check.Result();
        if (state == State::Unknown) {
          logLine = "fernwick: check of " + work.job->link.key + ": " +
                    std::string(StateText(state)) + " (" + check.Seen() + ")\n";
        }
        const std::vector<Pacer::Ticket> givenUp = pacer.Finish(
            work.ticket, now,
            state == State::Limited ? Pacer::Outcome::Limited : Pacer::Outcome::Answered);
        End(work.ticket, state, calls);
        for (const Pacer::Ticket ticket : givenUp) End(ticket, State::Limited, calls);
        if (remembered.Unsaved() && (!lastSave || now - *lastSave >= kSaveInterval)) {
          lastSave = now;
          save = true;
        }
      }
      ++generation;
    }
    wake.NotifyAll();
    if (save) remembered.Save(clock.WallNow());
    if (!logLine.empty()) std::fputs(logLine.c_str(), stderr);
    for (Call& call : calls) call.first(call.second);
  }

  // The check of `ticket` is over: it is remembered and its callers are told.
  void End(Pacer::Ticket ticket, State state, std::vector<Call>& calls) REQUIRES(mutex) {
    const auto it = jobs.find(ticket);
    if (it == jobs.end()) return;
    const std::shared_ptr<Job> job = it->second;
    jobs.erase(it);
    byKey.erase(JobKey(job->link, job->code));
    remembered.Note(job->link.key, job->code, state, clock.WallNow());
    for (Done& done : job->dones) calls.emplace_back(std::move(done), state);
  }

  void Stop() EXCLUDES(mutex) {
    std::vector<std::thread> threads;
    {
      MutexLock lock(mutex);
      if (stopping) return;
      stopping = true;
      cancel = true;
      pacer.DropWaiting();
      jobs.clear();
      byKey.clear();
      threads = std::move(workers);
      ++generation;
    }
    wake.NotifyAll();
    for (std::thread& thread : threads) thread.join();
    clock.Unwatch(clockWatch);
    if (remembered.Unsaved()) remembered.Save(clock.WallNow());
  }

  const CheckerOptions options;
  Clock& clock;
  Remembered remembered;
  int clockWatch = 0;
  std::atomic_bool cancel{false};

  Mutex mutex;
  Condition wake;
  std::uint64_t generation GUARDED_BY(mutex) = 0;  // moves on every change a worker waits for
  bool stopping GUARDED_BY(mutex) = false;
  Pacer pacer GUARDED_BY(mutex);
  std::unordered_map<Pacer::Ticket, std::shared_ptr<Job>> jobs GUARDED_BY(mutex);
  std::unordered_map<std::string, Pacer::Ticket> byKey GUARDED_BY(mutex);  // JobKey -> its ticket
  std::optional<Pacer::Time> lastSave GUARDED_BY(mutex);
  std::vector<std::thread> workers GUARDED_BY(mutex);
};

Checker::Checker(CheckerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Checker::~Checker() {
  Stop();
}

void Checker::Check(const share::ShareLink& link, std::string code, Done done) {
  m_impl->Check(link, std::move(code), std::move(done));
}

void Checker::Stop() {
  m_impl->Stop();
}

}  // namespace fernwick::check
