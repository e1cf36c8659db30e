/*
 * Builds a QPainterPath figure by figure. Every add method fails until Create succeeds inside a
 * drawing session. m_figureOpen decides whether the next line or arc joins the current figure or
 * starts a new one. Rectangles, ellipses and text are closed shapes, so they end any open figure.
 * PointCount walks the finished elements.
 */
#include "draw/path.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>

#include "draw/draw_internal.h"
#include "draw/font.h"
#include "draw/string_format.h"

namespace fernwick::draw {
using namespace internal;

namespace internal {

// True for a line that ends its figure back at the figure's first point, so PointCount does not
// count the start twice.
bool IsClosingLine(const QPainterPath& path, int index, int figureStart) {
  const QPainterPath::Element element = path.elementAt(index);
  const bool figureEnds = index + 1 == path.elementCount() || path.elementAt(index + 1).isMoveTo();
  return element.isLineTo() && figureEnds && index > figureStart &&
         QPointF(element) == QPointF(path.elementAt(figureStart));
}

}  // namespace internal

bool GraphicsPath::Create() {
  m_created = false;
  if (!Started()) return false;
  m_path = QPainterPath();
  m_path.setFillRule(Qt::OddEvenFill);
  m_figureOpen = false;
  m_created = true;
  return true;
}

bool GraphicsPath::CloseFigure() {
  if (!m_created) return false;
  if (m_figureOpen) m_path.closeSubpath();
  m_figureOpen = false;
  return true;
}

bool GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  if (!m_created) return false;
  // Within an open figure the line joins the figure's last point.
  if (m_figureOpen)
    m_path.lineTo(x1, y1);
  else
    m_path.moveTo(x1, y1);
  m_path.lineTo(x2, y2);
  m_figureOpen = true;
  return true;
}

bool GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle,
                          float sweepAngle) {
  if (!m_created || width <= 0 || height <= 0) return false;
  const QRectF box(x, y, width, height);
  // Qt counts angles counter-clockwise on screen; these go clockwise.
  if (m_figureOpen) {
    QPainterPath start;
    // The arc's start point comes from a scratch path, because arcMoveTo on m_path itself would
    // begin a new figure instead of joining this one.
    start.arcMoveTo(box, -startAngle);
    m_path.lineTo(start.currentPosition());
  } else {
    m_path.arcMoveTo(box, -startAngle);
  }
  // For example, start 270 and sweep 90 become Qt's -270 and -90: from the top of the box, a
  // quarter turn clockwise to the right.
  m_path.arcTo(box, -startAngle, -sweepAngle);
  m_figureOpen = true;
  return true;
}

bool GraphicsPath::AddRectangle(float x, float y, float width, float height) {
  if (!m_created || width < 0 || height < 0) return false;
  m_path.addRect(x, y, width, height);
  m_figureOpen = false;
  return true;
}

bool GraphicsPath::AddEllipse(float x, float y, float width, float height) {
  if (!m_created || width < 0 || height < 0) return false;
  m_path.addEllipse(QRectF(x, y, width, height));
  m_figureOpen = false;
  return true;
}

bool GraphicsPath::AddRoundRect(float x, float y, float width, float height, int r) {
  if (!m_created) return false;
  // r 0 becomes 1 and 150 becomes 100, and d is not scaled to the rectangle. The corners run
  // clockwise from the top right, and since the figure stays open each arc is joined to the last
  // by a line. With d of at least 1, each AddArc succeeds once the path is made, so their results
  // are not checked.
  const float d = static_cast<float>(std::clamp(r, 1, 100));
  AddArc(x + width - d, y, d, d, 270, 90);
  AddArc(x + width - d, y + height - d, d, d, 0, 90);
  AddArc(x, y + height - d, d, d, 90, 90);
  AddArc(x, y, d, d, 180, 90);
  return CloseFigure();
}

bool GraphicsPath::AddString(const Text& text, const FontFamily& family, int style, int emSize,
                             QRectF layout, const StringFormat* format) {
  if (!m_created || family.ToQt().isEmpty()) return false;
  QFont font(family.ToQt());
  font.setPixelSize(std::max(1, emSize));
  ApplyStyle(font, style);
  const QString string = FromGbk(text);
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(string);
  double left = layout.left();
  // addText takes a baseline, so the ascent is added to put the tops of the glyphs at the layout's
  // top. A centred text 40 wide in a layout 100 wide starts 30 in.
  double top = layout.top() + metrics.ascent();
  const int alignment = format ? format->Alignment() : kNear;
  const int lineAlignment = format ? format->LineAlignment() : kNear;
  if (alignment == kCenter) left += (layout.width() - width) / 2;
  if (alignment == kFar) left += layout.width() - width;
  if (lineAlignment == kCenter) top += (layout.height() - metrics.height()) / 2;
  if (lineAlignment == kFar) top += layout.height() - metrics.height();
  m_path.addText(left, top, font, string);
  // The text's outlines are closed, so the next line starts a figure of its own.
  m_figureOpen = false;
  return true;
}

int GraphicsPath::PointCount() const {
  if (!m_created) return 0;
  int count = 0, figureStart = 0;
  for (int i = 0; i < m_path.elementCount(); ++i) {
    // Each moveTo starts a figure. For example, a line closed by CloseFigure has a moveTo, its end
    // and a line back to the start, which counts as 2 points.
    if (m_path.elementAt(i).isMoveTo()) figureStart = i;
    if (!IsClosingLine(m_path, i, figureStart)) ++count;
  }
  return count;
}

}  // namespace fernwick::draw
