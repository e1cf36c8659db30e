#include "app/share_checks.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/main_controls.h"
#include "share/share_link.h"
#include "sync/mutex.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using check::State;
using runtime::Runtime;
using runtime::WindowId;
using namespace main_controls;

constexpr std::array<std::string_view, 2> kLists = {kResults, kFiltered};

// A share as one check asks it: the same key with another code is another
// question.
using Question = std::pair<std::string, Text>;

struct QuestionHash {
  std::size_t operator()(const Question& question) const {
    return std::hash<std::string>()(question.first) ^
           (std::hash<std::string>()(question.second.bytes()) << 1);
  }
};

}  // namespace

// The answers that came since the window last took them: the checker's
// threads drop them here, and the first of a batch asks the window for one
// turn that takes them all, so that a burst of answers (remembered ones
// come all at once) costs one pass over the rows, not one per answer.
struct CheckInbox {
  struct Answer {
    Question question;
    State state;
    int generation;
  };
  Mutex mutex;
  std::vector<Answer> waiting GUARDED_BY(mutex);
};

namespace {

std::vector<RowOrigin>& OriginsOf(Program& program, std::string_view list) {
  return list == kResults ? program.ResultOrigins : program.FilteredOrigins;
}

std::string_view ListOnScreen(Runtime& rt, WindowId main) {
  return rt.IsVisible(main, kFiltered) ? std::string_view(kFiltered) : std::string_view(kResults);
}

void Paint(Runtime& rt, const Program& program, WindowId main, std::string_view list, int row,
           const RowOrigin& origin) {
  rt.SetCell(main, list, row, kStateColumn, StateCell(origin));
  rt.SetRowColour(main, list, row, StateColour(origin.state));
  rt.SetRowHidden(main, list, row, program.HideDead && check::IsDead(origin.state));
}

// Every share row of both lists for which `stateOf` gives a state takes it.
template <typename StateOf>
void SetStates(Runtime& rt, Program& program, WindowId main, const StateOf& stateOf) {
  for (const std::string_view list : kLists) {
    std::vector<RowOrigin>& origins = OriginsOf(program, list);
    for (std::size_t row = 0; row < origins.size(); ++row) {
      RowOrigin& origin = origins[row];
      if (origin.shareKey.empty()) continue;
      const std::optional<State> state = stateOf(origin);
      if (!state) continue;
      origin.state = *state;
      Paint(rt, program, main, list, static_cast<int>(row), origin);
    }
  }
}

// While checks are out, how many have come back; then how many rows of the
// list on screen are in each state.
void ShowCheckProgress(Runtime& rt, Program& program, WindowId main) {
  const CheckRound& round = program.Checks;
  if (round.answered < round.asked) {
    rt.SetText(main, kProgressLabel,
               Gbk("检测中：") + DecimalText(round.answered) + "/" + DecimalText(round.asked));
    return;
  }
  std::array<int, check::kStateCount> rows{};
  for (const RowOrigin& origin : OriginsOf(program, ListOnScreen(rt, main)))
    if (!StateCell(origin).empty()) ++rows[static_cast<std::size_t>(origin.state)];
  Text line = Gbk("检测完成：");
  bool first = true;
  for (int state = 0; state < check::kStateCount; ++state) {
    const int count = rows[static_cast<std::size_t>(state)];
    if (count == 0) continue;
    if (!first) line += Gbk("，");
    first = false;
    line += Utf8ToGbk(check::StateText(static_cast<State>(state))) + " " + DecimalText(count);
  }
  rt.SetText(main, kProgressLabel, line);
}

// Every answer waiting in `inbox` reaches its rows; those of checks asked
// before a search cleared the list still find rows of their share, but no
// longer count in the progress line.
void TakeAnswers(Runtime& rt, Program& program, WindowId main, CheckInbox& inbox) {
  std::vector<CheckInbox::Answer> answers;
  {
    MutexLock lock(inbox.mutex);
    answers.swap(inbox.waiting);
  }
  std::unordered_map<Question, State, QuestionHash> states;
  for (const CheckInbox::Answer& answer : answers) {
    states[answer.question] = answer.state;
    if (answer.generation == program.CheckGeneration) ++program.Checks.answered;
  }
  SetStates(rt, program, main, [&](const RowOrigin& origin) -> std::optional<State> {
    const auto state = states.find({origin.shareKey, origin.code});
    if (state == states.end()) return std::nullopt;
    return state->second;
  });
  ShowCheckProgress(rt, program, main);
}

// Asks the checker about the shares of `rows` of `list`, each share and code
// once, however many rows hold it; those already being checked are not
// asked again.
void CheckRows(Runtime& rt, Program& program, WindowId main, std::string_view list,
               const std::vector<int>& rows) {
  const std::vector<RowOrigin>& origins = OriginsOf(program, list);
  std::map<Question, share::ShareLink> questions;
  for (const int row : rows) {
    const RowOrigin& origin = origins[static_cast<std::size_t>(row)];
    if (origin.shareKey.empty() || origin.state == State::Checking || origin.state == State::Closed)
      continue;
    Question question{origin.shareKey, origin.code};
    if (questions.contains(question)) continue;
    std::optional<share::ShareLink> link =
        share::RecognizeAddress(GbkToUtf8(rt.Cell(main, list, row, kAddressColumn)));
    if (link && link->key == origin.shareKey) questions.emplace(std::move(question), *link);
  }
  if (questions.empty()) return;
  SetStates(rt, program, main, [&](const RowOrigin& origin) -> std::optional<State> {
    if (!questions.contains({origin.shareKey, origin.code})) return std::nullopt;
    return State::Checking;
  });
  if (!program.ShareChecker)
    program.ShareChecker = std::make_unique<check::Checker>(program.CheckerSettings);
  program.Checks.asked += static_cast<int>(questions.size());
  ShowCheckProgress(rt, program, main);
  if (!program.CheckAnswers) program.CheckAnswers = std::make_shared<CheckInbox>();
  for (auto& [question, link] : questions) {
    // The answer comes on a checker thread, or at once when it needs no
    // request; either way it reaches the rows in the window's turn.
    auto done = [&rt, &program, main, inbox = program.CheckAnswers, question = question,
                 generation = program.CheckGeneration](State state) {
      bool first = false;
      {
        MutexLock lock(inbox->mutex);
        first = inbox->waiting.empty();
        inbox->waiting.push_back({question, state, generation});
      }
      if (first) rt.Post([&rt, &program, main, inbox] { TakeAnswers(rt, program, main, *inbox); });
    };
    program.ShareChecker->Check(link, question.second.bytes(), std::move(done));
  }
}

}  // namespace

Text StateCell(const RowOrigin& origin) {
  if (origin.shareKey.empty() && origin.state != State::Closed) return {};
  return Utf8ToGbk(check::StateText(origin.state));
}

std::optional<std::uint32_t> StateColour(State state) {
  switch (state) {
    case State::Valid: return 0x2E7D32;  // green
    case State::NeedsCode:
    case State::WrongCode: return 0xB26A00;  // amber
    case State::Dead:
    case State::Closed: return 0x9E9E9E;   // greyed
    case State::Limited: return 0x1565C0;  // blue
    default: return std::nullopt;
  }
}

void CheckSelected(Runtime& rt, Program& program, WindowId main) {
  const std::string_view list = ListOnScreen(rt, main);
  const int row = rt.Selection(main, list);
  if (row < 0 || static_cast<std::size_t>(row) >= OriginsOf(program, list).size()) return;
  CheckRows(rt, program, main, list, {row});
}

void CheckAll(Runtime& rt, Program& program, WindowId main) {
  const std::string_view list = ListOnScreen(rt, main);
  std::vector<int> rows(OriginsOf(program, list).size());
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = static_cast<int>(row);
  CheckRows(rt, program, main, list, rows);
}

void ToggleHideDead(Runtime& rt, Program& program, WindowId main) {
  program.HideDead = !program.HideDead;
  int hidden = 0;
  const std::string_view onScreen = ListOnScreen(rt, main);
  for (const std::string_view list : kLists) {
    const std::vector<RowOrigin>& origins = OriginsOf(program, list);
    for (std::size_t row = 0; row < origins.size(); ++row) {
      const bool hide = program.HideDead && check::IsDead(origins[row].state);
      rt.SetRowHidden(main, list, static_cast<int>(row), hide);
      if (hide && list == onScreen) ++hidden;
    }
  }
  rt.SetText(main, kProgressLabel,
             program.HideDead ? Gbk("已隐藏失效：") + DecimalText(hidden) : Gbk("已显示全部"));
}

void ShowRowState(Runtime& rt, const Program& program, WindowId main, std::string_view list,
                  int row, const RowOrigin& origin) {
  if (origin.state == State::Unchecked) return;  // as the row was written
  rt.SetRowColour(main, list, row, StateColour(origin.state));
  rt.SetRowHidden(main, list, row, program.HideDead && check::IsDead(origin.state));
}

}  // namespace fernwick::app
