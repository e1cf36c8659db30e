// Pens: a width and a colour or a brush, with flat caps and mitred joins.
#pragma once

#include <QtGui/QPen>

#include "draw/layer.h"

namespace fernwick::draw {

class Brush;

class Pen {
 public:
  // Width 0 draws one pixel wide whatever the transform.
  bool Create(Argb colour, float width = 1);
  bool CreateFromBrush(const Brush& brush, float width = 1);
  const QPen& ToQt() const { return m_pen; }
  bool IsEmpty() const { return !m_created; }

 private:
  bool Make(const QBrush& fill, float width);

  QPen m_pen;
  bool m_created = false;
};

}  // namespace fernwick::draw
