// The skin's one gradient: linear between two points, holding its end
// colours beyond them.
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include "draw/draw.h"

namespace fernwick::skin {

// A linear gradient from `start` at `from` to `end` at `to`; past its ends it
// keeps its end colours, so that half a pixel of a stroke beyond an end does
// not start it over.
draw::LinearGradientBrush Gradient(QPointF from, QPointF to, draw::Argb start, draw::Argb end);

// The path filled with that gradient over `r`, from its top (its left when
// `across`) to its bottom (right).
void FillAlong(draw::Graphics& graphics, const draw::GraphicsPath& path, QRectF r, bool across,
               draw::Argb from, draw::Argb to);

}  // namespace fernwick::skin
