/*
 * Paints sliders for the skin. TrackbarProcedure asks the slider's own style where its groove and
 * handle lie, and turns the slider's ticks into pixel positions along the bar. It hands these to
 * PaintTrackbar, which draws from the part's origin. The layers go in a fixed order: the outlined
 * face, the veiled inside, the channel, tick marks on the chosen sides, and last the anti-aliased
 * round thumb over all of them.
 */
#include "skin/controls/trackbar.h"

#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

#include "skin/painting.h"

namespace fernwick::skin::controls {

void PaintTrackbar(draw::Graphics& graphics, QSize size, QRect channel, QRect thumb,
                   const std::vector<int>& ticks, bool vertical, TickPlacement placement,
                   ColorRef theme) {
  const double W = size.width(), H = size.height();
  // The outline spans the size less one, so its right and bottom strokes stay inside the part.
  Outline(graphics, RoundedPath(QRectF(0, 0, W - 1, H - 1), Metrics::Trackbar_Corner), Black(30));
  const QRectF inside(1, 1, W - 2, H - 2);
  FillAlong(graphics, RoundedPath(inside, 3), inside, false, White(160), Black(30));
  FillAlong(graphics, RoundedPath(channel, 4), channel, vertical, Black(50), Black(40));
  if (placement != TickPlacement::None) {
    draw::Pen light, tinted;
    light.Create(White(200), 1);
    tinted.Create(ToArgb(theme, 200), 1);
    // Each mark is two one-pixel lines from `from` to `to` across the bar: a light one, then a
    // tinted one a pixel further along.
    const auto mark = [&](int at, double from, double to) {
      const auto a = static_cast<float>(at);
      if (vertical) {
        graphics.DrawLine(light, static_cast<float>(from), a, static_cast<float>(to), a);
        graphics.DrawLine(tinted, static_cast<float>(from), a + 1, static_cast<float>(to), a + 1);
      } else {
        graphics.DrawLine(light, a, static_cast<float>(from), a, static_cast<float>(to));
        graphics.DrawLine(tinted, a + 1, static_cast<float>(from), a + 1, static_cast<float>(to));
      }
    };
    const double across = vertical ? W : H;
    for (const int at : ticks) {
      // TopOrLeft marks only near the near edge and BottomOrRight only near the far edge; Both
      // marks both edges. For a horizontal bar 30 high with Both, the marks span 2..5 and 24..27.
      if (placement != TickPlacement::BottomOrRight) mark(at, 2, 5);
      if (placement != TickPlacement::TopOrLeft) mark(at, across - 6, across - 3);
    }
  }
  // The knob is a circle one pixel smaller than the thumb's shorter side, centred on the thumb. A
  // 21x11 thumb at (0,0) has its centre at (10,5), so it gives diameter 10 with the knob at (5,0).
  const int diameter = std::min(thumb.width(), thumb.height()) - 1;
  const QRectF knob(thumb.center().x() - diameter / 2.0, thumb.center().y() - diameter / 2.0,
                    diameter, diameter);
  // Smoothing is on only for the circle and is switched back off at the end, so later drawing on
  // this graphics stays unsmoothed.
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  draw::GraphicsPath circle;
  circle.Create();
  circle.AddEllipse(static_cast<float>(knob.x()), static_cast<float>(knob.y()),
                    static_cast<float>(knob.width()), static_cast<float>(knob.height()));
  draw::SolidBrush white;
  white.Create(White(255));
  // An opaque white base, then a path gradient from a faint white centre to a darker rim.
  graphics.FillPath(white, circle);
  draw::PathGradientBrush shade;
  shade.CreateFromPath(circle);
  shade.SetCenterColor(White(32));
  shade.SetSurroundColors({Black(60)});
  graphics.FillPath(shade, circle);
  Outline(graphics, circle, Black(60));
  graphics.SetSmoothingMode(draw::kSmoothingNone);
}

void TrackbarProcedure::PaintPart(draw::Graphics& graphics, QWidget& part) {
  auto* slider = qobject_cast<QSlider*>(&part);
  if (slider == nullptr) return;
  // The option mirrors the slider's state, so subControlRect places the groove and handle where
  // the style itself would paint them.
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.tickPosition = slider->tickPosition();
  option.tickInterval = slider->tickInterval();
  option.subControls = QStyle::SC_All;
  // As the slider places its values (and so its thumb): a vertical one has
  // its minimum at the bottom, a horizontal one at its leading edge.
  option.upsideDown = slider->orientation() == Qt::Horizontal
                          ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
                          : !slider->invertedAppearance();
  QStyle* style = slider->style();
  const QRect groove =
      style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  const QRect handle =
      style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  const bool vertical = slider->orientation() == Qt::Vertical;
  std::vector<int> ticks;
  // Ticks fall every tickInterval, or every pageStep when that is 0. If both are 0, the loop below
  // adds none.
  const int interval = slider->tickInterval() > 0 ? slider->tickInterval() : slider->pageStep();
  // The distance the handle can travel: the groove's length less the handle's length along the
  // bar.
  const int length =
      (vertical ? groove.height() : groove.width()) - (vertical ? handle.height() : handle.width());
  // Each tick sits where the handle's centre would be at that value: the groove start, plus half
  // the handle, plus the style's offset within `length`. With min 0, max 100, interval 25, length
  // 200 and not upside down, the offsets are 0, 50, 100, 150 and 200.
  for (int value = slider->minimum(); interval > 0 && value <= slider->maximum(); value += interval)
    ticks.push_back(
        (vertical ? groove.top() + handle.height() / 2 : groove.left() + handle.width() / 2) +
        QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, length,
                                        option.upsideDown));
  const QSlider::TickPosition position = slider->tickPosition();
  // QSlider's TicksLeft and TicksRight share the values of TicksAbove and TicksBelow, so vertical
  // sliders map the same way. TicksBelow falls through to BottomOrRight.
  const TickPlacement placement = position == QSlider::NoTicks          ? TickPlacement::None
                                  : position == QSlider::TicksBothSides ? TickPlacement::Both
                                  : position == QSlider::TicksAbove     ? TickPlacement::TopOrLeft
                                                                    : TickPlacement::BottomOrRight;
  const int thickness = Metrics::Trackbar_ChannelThickness;
  // A band `thickness` wide, centred across the groove and running the groove's full length.
  const QRect channel =
      vertical
          ? QRect(groove.center().x() - thickness / 2, groove.top(), thickness, groove.height())
          : QRect(groove.left(), groove.center().y() - thickness / 2, groove.width(), thickness);
  PaintTrackbar(graphics, part.size(), channel, handle, ticks, vertical, placement,
                m_engine.themeColour);
}

}  // namespace fernwick::skin::controls
