// The texts of a skinned message box, drawn by the skin as glow text over
// the box's background: black text with a soft white halo; and the place of
// a skinned window's labels by its border.
#pragma once

#include <QtWidgets/QLabel>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// The texts of a skinned window's labels start inside its border: a label
// that reaches under the border (the status line lies from the window's
// left edge) gets a margin of what it reaches under, on either side.
void InsetLabelsFromBorder(QWidget& window, int border);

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
