#include "draw/brush.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/draw_internal.h"
#include "draw/image.h"
#include "draw/path.h"

namespace fernwick::draw {
using namespace internal;
namespace {

Argb Lerp(Argb a, Argb b, double t) {
  const auto channel = [&](int shift) {
    const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<Argb>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
  };
  return channel(24) | channel(16) | channel(8) | channel(0);
}

// The centre of mass of the area the path encloses.
QPointF Centroid(const QPainterPath& path) {
  double area = 0, cx = 0, cy = 0;
  for (const QPolygonF& polygon : path.toFillPolygons()) {
    for (int i = 0; i < polygon.size(); ++i) {
      const QPointF a = polygon[i];
      const QPointF b = polygon[(i + 1) % polygon.size()];
      const double cross = a.x() * b.y() - b.x() * a.y();
      area += cross;
      cx += (a.x() + b.x()) * cross;
      cy += (a.y() + b.y()) * cross;
    }
  }
  if (std::abs(area) < 1e-9) return path.boundingRect().center();
  return {cx / (3 * area), cy / (3 * area)};
}

double Cross(QPointF a, QPointF b) {
  return a.x() * b.y() - a.y() * b.x();
}

struct RimPoint {
  QPointF at;
  Argb colour;
};

// A point of a cubic curve; its colour follows the control points' colours
// the way its position follows theirs.
RimPoint OnCurve(const RimPoint (&p)[4], double t) {
  const double s = 1 - t;
  const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  RimPoint point{{0, 0}, 0};
  for (int shift = 0; shift < 32; shift += 8) {
    double channel = 0;
    for (int k = 0; k < 4; ++k) channel += w[k] * ((p[k].colour >> shift) & 0xFF);
    point.colour |= static_cast<Argb>(std::lround(std::clamp(channel, 0.0, 255.0))) << shift;
  }
  for (int k = 0; k < 4; ++k) point.at += w[k] * p[k].at;
  return point;
}

// Segments per curve of the rim; a curve of the skin's paths spans a quarter
// of an ellipse at most.
constexpr int kCurveSteps = 16;

}  // namespace

// --- Brush and solid brush ---------------------------------------------------

void Brush::Fill(QPainter& painter, const QPainterPath& area, QPointF /*origin*/) const {
  painter.fillPath(area, ToQt());
}

bool SolidBrush::Create(Argb colour) {
  m_colour = colour;
  m_created = Started();
  return m_created;
}

QBrush SolidBrush::ToQt() const {
  return QBrush(Colour(m_colour));
}

// --- Linear gradient ---------------------------------------------------------

bool LinearGradientBrush::Create(QPointF start, QPointF end, Argb startColour, Argb endColour,
                                 int wrapMode) {
  m_created = false;
  if (!Started()) return false;
  if (start == end || wrapMode < kTile || wrapMode > kClamp) return false;
  m_start = start;
  m_end = end;
  m_startColour = startColour;
  m_endColour = endColour;
  m_wrap = wrapMode;
  m_created = true;
  return true;
}

QBrush LinearGradientBrush::ToQt() const {
  QLinearGradient gradient(m_start, m_end);
  gradient.setStops({{0.0, Colour(m_startColour)}, {1.0, Colour(m_endColour)}});
  gradient.setSpread(m_wrap == kClamp  ? QGradient::PadSpread
                     : m_wrap == kTile ? QGradient::RepeatSpread
                                       : QGradient::ReflectSpread);
  return QBrush(gradient);
}

// --- Texture -----------------------------------------------------------------

bool TextureBrush::Create(const Image& image, int wrapMode) {
  m_created = false;
  if (!Started()) return false;
  if (image.Pixels() == nullptr || wrapMode < kTile || wrapMode > kClamp) return false;
  const QImage& source = *image.Pixels();
  m_clamp = wrapMode == kClamp;
  const bool flipX = wrapMode == kTileFlipX || wrapMode == kTileFlipXY;
  const bool flipY = wrapMode == kTileFlipY || wrapMode == kTileFlipXY;
  if (!flipX && !flipY) {
    m_tile = source;
  } else {
    // One tile of the pattern: the image beside its mirror image.
    const int w = source.width(), h = source.height();
    m_tile = QImage(flipX ? 2 * w : w, flipY ? 2 * h : h, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&m_tile);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    if (flipX) painter.drawImage(w, 0, source.mirrored(true, false));
    if (flipY) painter.drawImage(0, h, source.mirrored(false, true));
    if (flipX && flipY) painter.drawImage(w, h, source.mirrored(true, true));
  }
  m_created = true;
  return true;
}

void TextureBrush::Fill(QPainter& painter, const QPainterPath& area, QPointF origin) const {
  if (!m_clamp) return Brush::Fill(painter, area, origin);
  // Clamped: the image once at the origin, nothing around it.
  QPainterPath image;
  image.addRect(QRectF(origin, QSizeF(m_tile.size())));
  Brush::Fill(painter, area.intersected(image), origin);
}

QBrush TextureBrush::ToQt() const {
  return QBrush(m_tile);
}

// --- Path gradient -----------------------------------------------------------

struct PathGradientBrush::Edge {
  RimPoint from, to;
};

bool PathGradientBrush::CreateFromPath(const GraphicsPath& path) {
  m_created = false;
  if (!Started()) return false;
  if (path.PointCount() < 2) return false;
  m_path = path.ToQt();
  m_pointCount = path.PointCount();
  m_centre = Centroid(m_path);
  m_created = true;
  return true;
}

bool PathGradientBrush::SetCenterColor(Argb colour) {
  if (!m_created) return false;
  m_centreColour = colour;
  return true;
}

bool PathGradientBrush::SetSurroundColors(const std::vector<Argb>& colours) {
  if (!m_created || colours.empty() || colours.size() > static_cast<std::size_t>(m_pointCount))
    return false;
  m_surround = colours;
  return true;
}

bool PathGradientBrush::SetFocusScales(float x, float y) {
  if (!m_created) return false;
  m_focusX = std::clamp(x, 0.0f, 1.0f);
  m_focusY = std::clamp(y, 0.0f, 1.0f);
  return true;
}

std::vector<PathGradientBrush::Edge> PathGradientBrush::Rim() const {
  std::vector<Edge> rim;
  std::vector<RimPoint> figure;
  const auto close = [&] {
    for (std::size_t i = 0; i < figure.size() && figure.size() > 1; ++i)
      rim.push_back({figure[i], figure[(i + 1) % figure.size()]});
    figure.clear();
  };
  const auto colourOf = [&](int point) {
    return m_surround[std::min(static_cast<std::size_t>(point), m_surround.size() - 1)];
  };
  int point = 0, figureStart = 0;
  for (int i = 0; i < m_path.elementCount(); ++i) {
    const QPainterPath::Element element = m_path.elementAt(i);
    if (element.isMoveTo()) {
      close();
      figureStart = i;
    }
    if (IsClosingLine(m_path, i, figureStart)) continue;
    if (element.isCurveTo() && !figure.empty()) {
      const RimPoint controls[4] = {figure.back(),
                                    {m_path.elementAt(i), colourOf(point)},
                                    {m_path.elementAt(i + 1), colourOf(point + 1)},
                                    {m_path.elementAt(i + 2), colourOf(point + 2)}};
      for (int step = 1; step <= kCurveSteps; ++step)
        figure.push_back(OnCurve(controls, static_cast<double>(step) / kCurveSteps));
      point += 3;
      i += 2;
    } else {
      figure.push_back({element, colourOf(point++)});
    }
  }
  close();
  return rim;
}

double PathGradientBrush::FocusAlong(QPointF direction) const {
  if (m_focusX == m_focusY) return m_focusX;
  // Where the path scaled by the focus scales about the centre ends, as a
  // share of the way to the rim.
  const auto unscaled = [](double c, double f) {
    return c == 0 ? 0.0 : f == 0 ? std::numeric_limits<double>::infinity() : c / f;
  };
  return std::hypot(direction.x(), direction.y()) /
         std::hypot(unscaled(direction.x(), m_focusX), unscaled(direction.y(), m_focusY));
}

Argb PathGradientBrush::ColourAt(QPointF point, const std::vector<Edge>& rim,
                                 std::size_t* lastEdge) const {
  // The point lies in the wedge from the centre through the edge P-Q when
  // point - centre = a (P - centre) + b (Q - centre) with a, b >= 0; then
  // a + b is how far out it lies (1 on the rim) and b / (a + b) where along
  // the edge. Neighbouring pixels mostly share a wedge, so the search starts
  // at the last one found.
  const QPointF d = point - m_centre;
  for (std::size_t n = 0; n < rim.size(); ++n) {
    const std::size_t i = (*lastEdge + n) % rim.size();
    const QPointF p = rim[i].from.at - m_centre, q = rim[i].to.at - m_centre;
    const double det = Cross(p, q);
    if (std::abs(det) < 1e-12) continue;
    const double a = Cross(d, q) / det, b = Cross(p, d) / det;
    if (a < -1e-9 || b < -1e-9) continue;
    *lastEdge = i;
    const double out = a + b;
    if (out <= 1e-12) return m_centreColour;
    const Argb edge = Lerp(rim[i].from.colour, rim[i].to.colour, b / out);
    const double focus = FocusAlong(d);
    const double t =
        focus >= 1 ? (out >= 1 ? 1 : 0) : std::clamp((out - focus) / (1 - focus), 0.0, 1.0);
    return Lerp(m_centreColour, edge, t);
  }
  return m_surround.front();  // outside every wedge: the centre lies outside the path
}

void PathGradientBrush::Fill(QPainter& painter, const QPainterPath& area, QPointF origin) const {
  // The colour of every pixel the area covers, worked out in the brush's
  // coordinates, then laid over the area as a texture.
  const std::vector<Edge> rim = Rim();
  const QPainterPath shape = area == m_path ? area : area.intersected(m_path);
  const QPainterPath device = painter.worldTransform().map(shape);
  const QRect pixels = device.boundingRect().toAlignedRect().intersected(
      QRect(0, 0, painter.device()->width(), painter.device()->height()));
  bool invertible = false;
  const QTransform toBrush =
      (QTransform::fromTranslate(origin.x(), origin.y()) * painter.worldTransform())
          .inverted(&invertible);
  if (rim.empty() || pixels.isEmpty() || !invertible) return;
  QImage colours(pixels.size(), QImage::Format_ARGB32);
  std::size_t lastEdge = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(colours.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const QPointF centre(pixels.left() + x + 0.5, pixels.top() + y + 0.5);
      row[x] = ColourAt(toBrush.map(centre), rim, &lastEdge);
    }
  }
  QBrush texture(colours);
  texture.setTransform(QTransform::fromTranslate(pixels.left(), pixels.top()));
  painter.save();
  painter.resetTransform();
  painter.setBrushOrigin(0, 0);
  painter.fillPath(device, texture);
  painter.restore();
}

QBrush PathGradientBrush::ToQt() const {
  return QBrush(Colour(m_centreColour));
}

}  // namespace fernwick::draw
