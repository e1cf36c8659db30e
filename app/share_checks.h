// Whether the rows' shares are still there, on the user's request: the
// "状态" column, its colours, the progress of a round of checks and hiding
// the dead rows. The checks run on the checker's threads; their answers come
// back to the window as posted calls, so that the window never waits.
#pragma once

#include <cstdint>
#include <optional>

#include "app/program.h"
#include "check/state.h"
#include "runtime/runtime.h"

namespace fernwick::app {

// A row's state as its "状态" cell shows it: empty for a row that is no
// share, else the state's text.
Text StateCell(const RowOrigin& origin);
// The text colour (0xRRGGBB) of a row in `state`; nothing: the list's own.
std::optional<std::uint32_t> StateColour(check::State state);

// Checks the share of the selected row of the list on screen.
void CheckSelected(runtime::Runtime& rt, Program& program, runtime::WindowId main);
// Checks the shares of every row of the list on screen.
void CheckAll(runtime::Runtime& rt, Program& program, runtime::WindowId main);
// Hides the dead rows of both lists, or shows them again.
void ToggleHideDead(runtime::Runtime& rt, Program& program, runtime::WindowId main);

// Paints a row just appended to `list` as its origin's state asks.
void ShowRowState(runtime::Runtime& rt, const Program& program, runtime::WindowId main,
                  std::string_view list, int row, const RowOrigin& origin);

}  // namespace fernwick::app
