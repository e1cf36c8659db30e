// The main window's stored description and the names its handlers use.
#pragma once

#include "app/main_controls.h"
#include "runtime/form.h"

namespace fernwick::app {

const runtime::FormDescription& MainForm();

}  // namespace fernwick::app
