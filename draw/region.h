// Regions: areas combined from rectangles and paths, infinite at first.
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

#include "draw/status.h"

namespace fernwick::draw {

class GraphicsPath;

class Region {
 public:
  bool MakeInfinite();
  bool MakeEmpty();
  bool CreateRect(QRectF rect);
  // The area the path encloses, by the path's fill mode.
  bool CreatePath(const GraphicsPath& path);
  bool Combine(const Region& other, int mode);
  bool IsVisible(float x, float y) const;
  bool IsInfinite() const { return m_infinite; }
  const QPainterPath& ToQt() const { return m_area; }

 private:
  QPainterPath m_area;
  bool m_infinite = true;
};

}  // namespace fernwick::draw
