// The texts of a skinned message box, drawn by the skin as glow text over
// the box's background: black text with a soft white halo.
#pragma once

#include <QtWidgets/QLabel>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// Attaches every text label inside the window.
void AttachLabels(WindowTable& table, int windowIndex, EngineState& engine);

class LabelProcedure final : public ControlProcedure {
 public:
  LabelProcedure(QLabel& label, int number, WindowTable& table, int owner, EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QLabel& label);
};

}  // namespace fernwick::skin::controls
