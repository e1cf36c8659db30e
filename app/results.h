// What the user does with the results: the pop-up menu, opening and copying
// a result, the filter into the second list, and the export to a text file.
// All of them read the lists through the runtime, without the result-list
// lock, on the user-interface thread.
#pragma once

#include "app/program.h"
#include "runtime/runtime.h"

namespace fernwick::app {

// The result menu at the mouse, for either list.
void ShowResultMenu(runtime::Runtime& rt, runtime::WindowId main);

// Opens the address of the first list's selected row. Only http and https
// addresses are handed to the desktop; anything else opens nothing. Says so
// when the desktop could not be handed the address.
void OpenAddress(runtime::Runtime& rt, runtime::WindowId main);

// Puts the address (column 2) or the name (column 1) of the first list's
// selected row on the clipboard and says so.
void CopyAddress(runtime::Runtime& rt, runtime::WindowId main);
void CopyName(runtime::Runtime& rt, runtime::WindowId main);

// Copies the rows whose name holds the filter text into the second list and
// shows that list; nothing changes when no row matches.
void RunFilter(runtime::Runtime& rt, Program& program, runtime::WindowId main);

// The filter box changed: when it is now empty, the full list comes back.
void FilterTextChanged(runtime::Runtime& rt, runtime::WindowId main);

// The export file's bytes: every row of both lists, name, six spaces and
// address, the filtered ones after "筛选后：".
Bytes ExportText(runtime::Runtime& rt, runtime::WindowId main);

// Where the export goes: the program's directory, the keyword box's text as
// typed (its control characters made "_") and "资源列表.txt".
Text ExportPath(runtime::Runtime& rt, runtime::WindowId main);

// Writes the export file beside the program, named after the keyword box,
// says how it went, and shows the file in the file manager when written.
// True when the file was written.
bool Export(runtime::Runtime& rt, runtime::WindowId main);

}  // namespace fernwick::app
