/*
 * Paints the buttons of spin boxes and of bare up-down controls. PaintUpDown fills a veiled
 * rounded face and splits it into two halves along the chosen axis. It lights the hovered or
 * pressed half in the theme colour and centres an arrow image in each half. UpDownPart maps a
 * point to half 1 or 2; the procedure uses it for hit testing. For spin boxes it paints over the
 * style's up and down button rectangles.
 */
#include "skin/controls/up_down.h"

#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSpinBox>

#include "skin/painting.h"

namespace fernwick::skin::controls {

int UpDownPart(QSize size, bool horizontal, QPoint point) {
  // A point outside the control yields 0, the same as no part.
  if (!QRect(QPoint(0, 0), size).contains(point)) return 0;
  // The split is at the integer half of the size. A stacked control 17 high gives 1 for y 0..7 and
  // 2 for y 8..16.
  return horizontal ? (point.x() < size.width() / 2 ? 1 : 2)
                    : (point.y() < size.height() / 2 ? 1 : 2);
}

void PaintUpDown(draw::Graphics& graphics, QSize size, bool horizontal, int hot, int pressed,
                 ColorRef theme, const SkinImages& images) {
  const double W = size.width(), H = size.height();
  draw::SolidBrush veil;
  veil.Create(White(160));
  graphics.FillPath(veil, RoundedPath(QRectF(0, 0, W - 1, H - 1), Metrics::UpDown_Corner));
  for (int part = 1; part <= 2; ++part) {
    // The second half starts at the exact half, W/2 or H/2. Each half is one pixel short so its
    // rounded fill stays inside the face.
    const QRectF half = horizontal ? QRectF(part == 1 ? 0 : W / 2, 0, W / 2 - 1, H - 1)
                                   : QRectF(0, part == 1 ? 0 : H / 2, W - 1, H / 2 - 1);
    // Hover and press light a half the same way.
    const bool lit = part == hot || part == pressed;
    FillAlong(graphics, RoundedPath(half, Metrics::UpDown_Corner), half, horizontal,
              lit ? ToArgb(theme, 200) : Black(100), ToArgb(theme, lit ? 150 : 100));
    const draw::Image& arrow = horizontal ? (part == 1 ? images.left : images.right)
                                          : (part == 1 ? images.up : images.down);
    DrawCentred(graphics, arrow, half);
  }
}

int UpDownProcedure::PartAt(QPoint point) const {
  // A spin box stacks its halves; a bare up-down control lies across.
  const bool spin = qobject_cast<QAbstractSpinBox*>(m_control.data()) != nullptr;
  return UpDownPart(m_control->size(), !spin, point);
}

void UpDownProcedure::PaintPart(draw::Graphics& graphics, QWidget& part) {
  auto* spin = qobject_cast<QAbstractSpinBox*>(&part);
  if (spin == nullptr) return;
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  const QRect up =
      spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
  const QRect down =
      spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
  // The bounding box of both buttons. The translation moves the origin there, so PaintUpDown draws
  // from (0,0) of that box.
  const QRect buttons = up.united(down);
  graphics.TranslateTransform(static_cast<float>(buttons.x()), static_cast<float>(buttons.y()));
  // Spin boxes are always painted stacked. The hover part shows only while Hot() holds, whereas
  // the pressed part is passed as it stands.
  PaintUpDown(graphics, buttons.size(), false, Hot() ? Entry().hoverPart : 0, Entry().pressedPart,
              m_engine.themeColour, m_engine.images);
}

}  // namespace fernwick::skin::controls
