// Progress bars: a veiled, rounded track with the filled share in a gradient
// to the theme colour, across or upright.
#pragma once

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

// `filled` is the share 0..1 of the bar that is done.
void PaintProgressBar(draw::Graphics& graphics, QSize size, double filled, bool vertical,
                      ColorRef theme);

class ProgressBarProcedure final : public OtherProcedure {
 public:
  using OtherProcedure::OtherProcedure;

 private:
  void PaintPart(draw::Graphics& graphics, QWidget& part) override;
};

}  // namespace fernwick::skin::controls
