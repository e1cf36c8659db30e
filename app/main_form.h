// The main window's stored description and the names its handlers use.
#pragma once

#include "app/main_controls.h"
#include "runtime/form.h"
#include "search/search.h"

namespace fernwick::app {

const runtime::FormDescription& MainForm();

// The main window's controls that a search reads and writes.
search::ResultView MainResultView(runtime::WindowId window);

}  // namespace fernwick::app
