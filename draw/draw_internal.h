// What the families of drawing objects share among themselves; callers of
// the layer include "draw/draw.h" instead.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>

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

// The style bits (bold, italic, underline, strikeout) on a font.
void ApplyStyle(QFont& font, int style);

// Qt ends a closed figure with a line back to its start, which is no point of
// the path as the API counts points. `figureStart` is the element that began
// the figure of element `index`.
bool IsClosingLine(const QPainterPath& path, int index, int figureStart);

}  // namespace fernwick::draw::internal
