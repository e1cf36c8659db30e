/*
 * Builds the skin's clamped linear gradient brushes and fills paths with them.
 */
#include "skin/gradients.h"

namespace fernwick::skin {

draw::LinearGradientBrush Gradient(QPointF from, QPointF to, draw::Argb start, draw::Argb end) {
  draw::LinearGradientBrush brush;
  brush.Create(from, to, start, end, draw::kClamp);
  return brush;
}

void FillAlong(draw::Graphics& graphics, const draw::GraphicsPath& path, QRectF r, bool across,
               draw::Argb from, draw::Argb to) {
  // Runs along the top edge when across, else down the left edge.
  graphics.FillPath(Gradient(r.topLeft(), across ? r.topRight() : r.bottomLeft(), from, to), path);
}

}  // namespace fernwick::skin
