// "给我搜" from the main window: the launch that reads the ticked sites and
// starts one task per site, and the sink that writes what the tasks find
// into the window: the rows, the count, the filter given back, the progress.
#pragma once

#include <vector>

#include "app/program.h"
#include "runtime/runtime.h"
#include "search/search.h"

namespace fernwick::app {

// Asks the status document, clears the list, checks the keyword, then starts
// one task per ticked preset site in index order and one per custom domain
// when "自定义" is ticked. Returns without waiting for the tasks.
void LaunchSearch(runtime::Runtime& rt, Program& program, runtime::WindowId main);

// The key handler of the keyword box: Enter launches.
void KeywordKeyDown(runtime::Runtime& rt, Program& program, runtime::WindowId main, int keyCode);

// The tasks the window asks for now: the ticked preset sites in index order,
// then the custom domains when "自定义" is ticked.
std::vector<search::SearchTask> TickedTasks(runtime::Runtime& rt, const Program& program,
                                            runtime::WindowId main);

}  // namespace fernwick::app
