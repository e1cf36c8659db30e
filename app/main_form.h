// The main window's stored description and the names its handlers use.
#pragma once

#include "runtime/form.h"
#include "search/main_controls.h"

namespace fernwick::app {

namespace main_form = main_controls;

const runtime::FormDescription& MainForm();

}  // namespace fernwick::app
