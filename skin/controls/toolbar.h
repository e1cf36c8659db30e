// Toolbars: the window's picture under the bar, veiled; the tool buttons
// draw themselves over it.
#pragma once

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

class ToolbarProcedure final : public OtherProcedure {
 public:
  using OtherProcedure::OtherProcedure;

 private:
  // The veil is all there is.
  void PaintPart(draw::Graphics& /*graphics*/, QWidget& /*part*/) override {}
};

}  // namespace fernwick::skin::controls
