// Answers of earlier checks, by share key and code, each kept as long as its
// state is likely to hold: in memory, and in a small text file of the cache
// folder so that a restart does not ask the netdisks again.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "check/state.h"
#include "sync/mutex.h"

namespace fernwick::check {

// How long an answer in `state` is taken as it is; zero for a state that is
// never remembered (one known without asking).
std::chrono::seconds KeptFor(State state);

class Remembered {
 public:
  using WallTime = std::chrono::system_clock::time_point;
  static constexpr std::string_view kFileName = "checks.txt";

  // `folder` empty: in memory only. The file, if any, is read now; one that
  // cannot be read whole is ignored and replaced at the next save.
  explicit Remembered(std::filesystem::path folder);

  // The state remembered for `key` and `code` that still holds at `now`.
  std::optional<State> Find(std::string_view key, std::string_view code, WallTime now) const;

  // Keeps what a check found at `now`.
  void Note(std::string_view key, std::string_view code, State state, WallTime now);

  // Writes what is remembered and still holds at `now` to the file: a new
  // file renamed over the old one, so that a reader never sees half of it.
  // False when it could not be written (then memory alone holds it).
  bool Save(WallTime now);
  // Whether something was noted since the last save.
  bool Unsaved() const;

  std::filesystem::path File() const;

 private:
  struct Entry {
    State state;
    WallTime checkedAt;
  };
  static std::string EntryKey(std::string_view key, std::string_view code);
  void Load();

  const std::filesystem::path m_folder;
  mutable Mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries GUARDED_BY(m_mutex);
  bool m_unsaved GUARDED_BY(m_mutex) = false;
  // Serialises writers, so that one rename never overtakes a newer one.
  Mutex m_saving;
};

}  // namespace fernwick::check
