/*
 * Keeps check results in a map keyed by share key and code joined with a tab, each with the wall
 * time it was noted. The constructor loads the file once; Find and Note work on memory under
 * m_mutex; Save drops expired entries, writes the rest to a temporary file and renames it over the
 * file, with m_saving keeping saves in order. Each line after the header holds seconds since the
 * clock's epoch, a state name, the key and the code.
 */
#include "check/remembered.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "text/text.h"

namespace fernwick::check {
namespace {

constexpr std::string_view kHeader = "fernwick remembered checks 1";

// The states the file holds, by names that stay when the enum changes.
struct Name {
  State state;
  std::string_view name;
};
// States missing here never reach the file: KeptFor is zero for each of them, so Note refuses
// them.
constexpr Name kNames[] = {
    {State::Valid, "valid"}, {State::NeedsCode, "needs-code"}, {State::WrongCode, "wrong-code"},
    {State::Dead, "dead"},   {State::Limited, "limited"},      {State::Unknown, "unknown"},
};

std::optional<State> StateNamed(std::string_view name) {
  for (const Name& entry : kNames) {
    if (entry.name == name) return entry.state;
  }
  return std::nullopt;
}

std::string_view NameOf(State state) {
  for (const Name& entry : kNames) {
    if (entry.state == state) return entry.name;
  }
  return {};
}

// Keys and codes are written between tabs, one entry a line.
bool Writable(std::string_view text) {
  // A tab would shift the fields when the file is read back, and a line break would split the
  // entry.
  return text.find_first_of("\t\r\n") == std::string_view::npos;
}

}  // namespace

std::chrono::seconds KeptFor(State state) {
  using std::chrono::hours;
  using std::chrono::minutes;
  switch (state) {
    case State::Valid: return hours(24);
    case State::Dead: return hours(6);
    case State::NeedsCode: return hours(12);
    // A wrong code stays wrong as long as the share stays.
    case State::WrongCode: return hours(6);
    case State::Limited:
    case State::Unknown: return minutes(30);
    default: return std::chrono::seconds(0);
  }
}

Remembered::Remembered(std::filesystem::path folder) : m_folder(std::move(folder)) {
  Load();
}

std::filesystem::path Remembered::File() const {
  return m_folder.empty() ? std::filesystem::path() : m_folder / kFileName;
}

// Keys and codes are free of tabs (Note refuses others), so Save can split at the first tab to
// recover both.
std::string Remembered::EntryKey(std::string_view key, std::string_view code) {
  std::string joined(key);
  joined += '\t';
  joined += code;
  return joined;
}

std::optional<State> Remembered::Find(std::string_view key, std::string_view code,
                                      WallTime now) const {
  MutexLock lock(m_mutex);
  const auto it = m_entries.find(EntryKey(key, code));
  if (it == m_entries.end()) return std::nullopt;
  // Example: Limited noted at t is found at t+29 min, not at t+30 min.
  const auto age = now - it->second.checkedAt;
  // An answer from the future (the clock was set back) is not trusted.
  if (age < WallTime::duration::zero() || age >= KeptFor(it->second.state)) return std::nullopt;
  return it->second.state;
}

void Remembered::Note(std::string_view key, std::string_view code, State state, WallTime now) {
  if (KeptFor(state).count() == 0 || !Writable(key) || !Writable(code)) return;
  MutexLock lock(m_mutex);
  m_entries[EntryKey(key, code)] = Entry{state, now};
  m_unsaved = true;
}

bool Remembered::Unsaved() const {
  MutexLock lock(m_mutex);
  return m_unsaved;
}

// Fills a local map first: a missing file, another header or one bad line returns before m_entries
// is touched, so nothing of the file is kept. A later line for the same key and code replaces an
// earlier one.
void Remembered::Load() {
  if (m_folder.empty()) return;
  std::ifstream in(File(), std::ios::binary);
  if (!in) return;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return;
  std::unordered_map<std::string, Entry> entries;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitBytes(line, "\t");
    // A code may be empty, which SplitBytes drops at the end of the line.
    if (fields.size() != 3 && fields.size() != 4) return;
    long long seconds = 0;
    const std::string& time = fields[0];
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
    const std::optional<State> state = StateNamed(fields[1]);
    if (error != std::errc() || end != time.data() + time.size() || !state || fields[2].empty())
      return;  // damaged: none of it is trusted
    const WallTime checkedAt{std::chrono::seconds(seconds)};
    entries[EntryKey(fields[2], fields.size() == 4 ? fields[3] : "")] = Entry{*state, checkedAt};
  }
  MutexLock lock(m_mutex);
  m_entries = std::move(entries);
}

bool Remembered::Save(WallTime now) {
  if (m_folder.empty()) return false;
  MutexLock saving(m_saving);
  std::ostringstream text;
  text << kHeader << '\n';
  {
    MutexLock lock(m_mutex);
    // Expired entries are erased from memory too. The text is built under m_mutex but written
    // after it is released, so Find and Note do not wait on the disk.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      const auto age = now - it->second.checkedAt;
      if (age >= KeptFor(it->second.state)) {
        it = m_entries.erase(it);
        continue;
      }
      const std::size_t tab = it->first.find('\t');
      text << std::chrono::duration_cast<std::chrono::seconds>(
                  it->second.checkedAt.time_since_epoch())
                  .count()
           << '\t' << NameOf(it->second.state) << '\t' << it->first.substr(0, tab) << '\t'
           << it->first.substr(tab + 1) << '\n';
      ++it;
    }
    m_unsaved = false;
  }
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  std::filesystem::create_directories(m_folder, error);
  // The process id and a counter that grows with each save keep two writers from sharing a
  // temporary file.
  const std::filesystem::path temporary =
      m_folder / (std::string(kFileName) + "." + std::to_string(::getpid()) + "." +
                  std::to_string(counter.fetch_add(1)) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (out) {
      out.close();
      if (out) std::filesystem::rename(temporary, File(), error);
    }
    // Raising m_unsaved again undoes the clear made while the text was built, so Unsaved reports
    // true.
    if (!out || error) {
      std::filesystem::remove(temporary, error);
      MutexLock lock(m_mutex);
      m_unsaved = true;  // memory holds it; the next save tries again
      return false;
    }
  }
  return true;
}

}  // namespace fernwick::check
