#include "draw/pen.h"

#include "draw/brush.h"
#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;

bool Pen::Make(const QBrush& fill, float width, int unit) {
  m_created = false;
  if (!Started()) return false;
  if (width < 0 || unit < kUnitWorld || unit > kUnitPoint) return Done(kInvalidParameter);
  m_pen = QPen(fill, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  m_created = true;
  return Done(kOk);
}

bool Pen::Create(Argb colour, float width, int unit) {
  return Make(Colour(colour), width, unit);
}

bool Pen::CreateFromBrush(const Brush& brush, float width, int unit) {
  if (brush.IsEmpty()) {
    m_created = false;
    return Started() && Done(kInvalidParameter);
  }
  return Make(brush.ToQt(), width, unit);
}

bool Pen::SetWidth(float width) {
  if (!m_created || width < 0) return Done(kInvalidParameter);
  m_pen.setWidthF(width);
  return Done(kOk);
}

bool Pen::Delete() {
  if (!m_created) return false;
  m_created = false;
  return Done(kOk);
}

}  // namespace fernwick::draw
