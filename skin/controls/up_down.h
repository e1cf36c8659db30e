// Up-down controls (the buttons of a spin box): two rounded halves on a
// veiled face, the one under the mouse or pressed lit in the theme colour,
// each with its arrow.
#pragma once

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

// `hot` and `pressed`: 0 none, 1 the up (left) half, 2 the down (right) half.
void PaintUpDown(draw::Graphics& graphics, QSize size, bool horizontal, int hot, int pressed,
                 ColorRef theme, const SkinImages& images);

// The half of an up-down control under a point: 1 up (left), 2 down (right).
int UpDownPart(QSize size, bool horizontal, QPoint point);

class UpDownProcedure final : public OtherProcedure {
 public:
  using OtherProcedure::OtherProcedure;

 private:
  void PaintPart(draw::Graphics& graphics, QWidget& part) override;
  int PartAt(QPoint point) const override;
};

}  // namespace fernwick::skin::controls
