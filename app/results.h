// What the user does with the results: the pop-up menu, opening and copying
// a result, the filter into the second list, and the export to a text file.
// All of them read the lists through the runtime, without the result-list
// lock, on the user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "app/program.h"
#include "runtime/runtime.h"

namespace fernwick::app {

// The result menu at the mouse, for either list.
void ShowResultMenu(runtime::Runtime& rt, runtime::WindowId main);

// Opens the address of the first list's selected row; a share's address
// with its code where the netdisk takes one. Only http and https addresses
// are handed to the desktop; anything else opens nothing. Says so when the
// desktop could not be handed the address.
void OpenAddress(runtime::Runtime& rt, const Program& program, runtime::WindowId main);

// Puts the address (column 2) or the name (column 1) of the first list's
// selected row on the clipboard and says so.
void CopyAddress(runtime::Runtime& rt, runtime::WindowId main);
void CopyName(runtime::Runtime& rt, runtime::WindowId main);
// The selected row's address and its code, "ADDRESS 提取码: CODE", or the
// address alone when the row gives no code; and copying it as above.
Text ShareText(runtime::Runtime& rt, runtime::WindowId main);
void CopyShare(runtime::Runtime& rt, runtime::WindowId main);

// Copies the rows whose name holds the filter text into the second list and
// shows that list; nothing changes when no row matches.
void RunFilter(runtime::Runtime& rt, Program& program, runtime::WindowId main);
// The same for the rows of the selected row's netdisk; the filter box then
// names the netdisk. Nothing happens when the row is no share.
void OnlyThisNetdisk(runtime::Runtime& rt, Program& program, runtime::WindowId main);

// The filter box changed: when it is now empty, the full list comes back.
void FilterTextChanged(runtime::Runtime& rt, runtime::WindowId main);

// The export file's bytes: every row of both lists, name, six spaces and
// address, the filtered ones after "筛选后：".
Bytes ExportText(runtime::Runtime& rt, runtime::WindowId main);

// Where the export goes: the export folder (the program's directory when it
// can be written, else the user's documents), the keyword box's text as
// typed (its control characters made "_") and "资源列表" with `extension`.
Text ExportPath(runtime::Runtime& rt, runtime::WindowId main, std::string_view extension = ".txt");

// Writes the export file into the export folder, named after the keyword
// box, shows it in the file manager when written, and says how it went (and
// where the file is when nothing could show it).
// True when the file was written.
bool Export(runtime::Runtime& rt, runtime::WindowId main);
// The first list as CSV: a line of the column titles, then every row, every
// column; UTF-8 after a byte-order mark, lines ended by CR LF.
std::string CsvText(runtime::Runtime& rt, runtime::WindowId main);
// Writes it beside the export file (".csv") as Export writes that one.
bool ExportCsv(runtime::Runtime& rt, runtime::WindowId main);

}  // namespace fernwick::app
