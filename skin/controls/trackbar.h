// Trackbars: a veiled, rounded face, a dark channel, tick marks in white and
// the theme colour on the sides they are placed on, and a round white thumb.
#pragma once

#include <vector>

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

// Where a trackbar's ticks go.
enum class TickPlacement { BottomOrRight = 1, TopOrLeft = 0, Both = 2, None = 3 };

// `ticks` are positions along the bar.
void PaintTrackbar(draw::Graphics& graphics, QSize size, QRect channel, QRect thumb,
                   const std::vector<int>& ticks, bool vertical, TickPlacement placement,
                   ColorRef theme);

class TrackbarProcedure final : public OtherProcedure {
 public:
  using OtherProcedure::OtherProcedure;

 private:
  void PaintPart(draw::Graphics& graphics, QWidget& part) override;
};

}  // namespace fernwick::skin::controls
