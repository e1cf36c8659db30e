// What the families of drawing objects share among themselves; callers of
// the layer include "draw/draw.h" instead.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>

#include <cmath>

#include "draw/layer.h"
#include "text/codec.h"
#include "text/text.h"

namespace fernwick::draw::internal {

// Whether the layer is started.
bool Started();

inline QColor Colour(Argb argb) {
  return QColor::fromRgba(static_cast<QRgb>(argb));  // QRgb is 0xAARRGGBB too
}

inline QString FromGbk(const Text& text) {
  return QString::fromStdString(GbkToUtf8(text));
}

// The pixels that the rectangle `units` covers at `ratio` pixels a unit.
inline QRect PixelsOf(const QRect& units, double ratio) {
  if (ratio == 1) return units;
  const int left = static_cast<int>(std::floor(units.x() * ratio));
  const int top = static_cast<int>(std::floor(units.y() * ratio));
  const int right = static_cast<int>(std::ceil((units.x() + units.width()) * ratio));
  const int bottom = static_cast<int>(std::ceil((units.y() + units.height()) * ratio));
  return QRect(left, top, right - left, bottom - top);
}

// The style bits (bold, italic, underline, strikeout) on a font.
void ApplyStyle(QFont& font, int style);

// Qt ends a closed figure with a line back to its start, which is no point of
// the path as the API counts points. `figureStart` is the element that began
// the figure of element `index`.
bool IsClosingLine(const QPainterPath& path, int index, int figureStart);

}  // namespace fernwick::draw::internal
