/*
 * Holds an area as a QPainterPath, plus a flag for the infinite area, which no path can hold.
 * Combinations replace an infinite side by a very large square before the set operation is done,
 * and Done records each result for LastStatus.
 */
#include "draw/region.h"

#include "draw/draw_internal.h"
#include "draw/path.h"

namespace fernwick::draw {
using namespace internal;

QPainterPath internal::Everything() {
  QPainterPath everything;
  // Stands in for the infinite area: a square 2e7 wide, centred on the origin.
  everything.addRect(-1e7, -1e7, 2e7, 2e7);
  return everything;
}

QPainterPath internal::CombinePaths(const QPainterPath& current, bool currentInfinite,
                                    const QPainterPath& other, int mode, bool* infinite) {
  *infinite = false;
  const QPainterPath a = currentInfinite ? Everything() : current;
  switch (mode) {
    case kReplace: return other;
    case kIntersect: return a.intersected(other);
    case kUnion: return a.united(other);
    case kXor: return a.united(other).subtracted(a.intersected(other));
    case kExclude: return a.subtracted(other);
    case kComplement: return other.subtracted(a);
    // An unknown mode leaves the area and its infiniteness as they were. Combine rejects such
    // modes before it gets here.
    default: *infinite = currentInfinite; return current;
  }
}

bool Region::MakeInfinite() {
  m_area = QPainterPath();
  m_infinite = true;
  return Done(kOk);
}

bool Region::MakeEmpty() {
  m_area = QPainterPath();
  m_infinite = false;
  return Done(kOk);
}

bool Region::CreateRect(QRectF rect) {
  m_area = QPainterPath();
  m_area.addRect(rect);
  m_infinite = false;
  return Done(kOk);
}

bool Region::CreatePath(const GraphicsPath& path) {
  if (path.IsEmpty()) return Done(kInvalidParameter);
  m_area = path.ToQt();
  m_infinite = false;
  return Done(kOk);
}

bool Region::Combine(const Region& other, int mode) {
  if (mode < kReplace || mode > kComplement) return Done(kInvalidParameter);
  // Replace copies the other region whole, including its infinite flag.
  if (mode == kReplace) {
    *this = other;
    return Done(kOk);
  }
  bool infinite = false;
  m_area = CombinePaths(m_area, m_infinite, other.m_infinite ? Everything() : other.m_area, mode,
                        &infinite);
  // A combined region is never flagged infinite, even when both sides were; it holds the finite
  // square instead.
  m_infinite = infinite;
  return Done(kOk);
}

bool Region::IsVisible(float x, float y) const {
  // Records success for LastStatus, even though the region itself is not changed.
  Done(kOk);
  return m_infinite || m_area.contains(QPointF(x, y));
}

}  // namespace fernwick::draw
