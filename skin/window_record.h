// What the engine keeps for one skinned window: its frame, the controls the
// skin draws in it and the surfaces it is drawn from. The engine's table
// holds the records in their order (record k is entry k - 1); the window's
// and its controls' event filters each hold their record, so that no event
// has to look it up.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "runtime/runtime.h"
#include "skin/control_lists.h"
#include "skin/frame_state.h"
#include "skin/surfaces.h"

namespace fernwick::skin {

struct SkinnedWindow {
  runtime::WindowId id = 0;  // 0 for a message box
  // Held weakly: a window destroyed mid-fade or mid-drag is never touched.
  QPointer<QWidget> window;
  QPointer<QObject> procedure;  // the event filter that handles its frame
  FrameState frame;
  ControlLists controls;
  WindowSurfaces surfaces;
};

using WindowTable = std::vector<std::shared_ptr<SkinnedWindow>>;

}  // namespace fernwick::skin
