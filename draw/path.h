// Paths: lines, arcs, rectangles, ellipses and text outlines in figures.
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

#include "draw/layer.h"
#include "text/text.h"

namespace fernwick::draw {

class FontFamily;
class StringFormat;

class GraphicsPath {
 public:
  // An empty path; overlapping figures fill alternately.
  bool Create();
  bool CloseFigure();
  bool AddLine(float x1, float y1, float x2, float y2);
  // Angles in degrees, clockwise on screen from the x axis.
  bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddRectangle(float x, float y, float width, float height);
  bool AddEllipse(float x, float y, float width, float height);
  // Corners of arc diameter r (1 to 100).
  bool AddRoundRect(float x, float y, float width, float height, int r);
  bool AddString(const Text& text, const FontFamily& family, int style, int emSize, QRectF layout,
                 const StringFormat* format);
  // The points that define the path: ends of lines, ends and control points
  // of curves; a closed figure does not repeat its start.
  int PointCount() const;
  const QPainterPath& ToQt() const { return m_path; }
  bool IsEmpty() const { return !m_created; }

 private:
  QPainterPath m_path;
  bool m_created = false;
  bool m_figureOpen = false;
};

}  // namespace fernwick::draw
