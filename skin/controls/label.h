// The texts of a skinned message box, drawn by the skin as glow text over
// the box's background: black text with a soft white halo.
#pragma once

#include <QtWidgets/QLabel>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// Attaches every text label inside the window.
void AttachLabels(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine);

class LabelProcedure final : public ControlProcedure {
 public:
  LabelProcedure(QLabel& label, std::shared_ptr<SkinnedWindow> owner, int number,
                 EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QLabel& label);
};

}  // namespace fernwick::skin::controls
