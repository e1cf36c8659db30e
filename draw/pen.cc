/*
 * Builds a flat-capped, mitred QPen from a colour or from a made brush, through one helper that
 * checks the session and the width.
 */
#include "draw/pen.h"

#include "draw/brush.h"
#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;

bool Pen::Make(const QBrush& fill, float width) {
  // Cleared first, so that any failure leaves the pen empty.
  m_created = false;
  if (!Started()) return false;
  if (width < 0) return false;
  m_pen = QPen(fill, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  m_created = true;
  return true;
}

bool Pen::Create(Argb colour, float width) {
  return Make(Colour(colour), width);
}

bool Pen::CreateFromBrush(const Brush& brush, float width) {
  // An unmade brush fails the pen as well, just as Make would.
  if (brush.IsEmpty()) {
    m_created = false;
    return false;
  }
  return Make(brush.ToQt(), width);
}

}  // namespace fernwick::draw
