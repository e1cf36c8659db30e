#include "draw/graphics.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>

#include <vector>

#include "draw/brush.h"
#include "draw/draw_internal.h"
#include "draw/font.h"
#include "draw/image.h"
#include "draw/path.h"
#include "draw/pen.h"
#include "draw/string_format.h"
#include "draw/text_layout.h"

namespace fernwick::draw {
using namespace internal;
namespace {

// Qt strokes thin pens segment by segment, which leaves the corners of an
// anti-aliased outline a quarter short; an outline filled whole has none.
// Aliased and one-pixel (width 0) pens keep Qt's own strokes, which already
// fill the pixels a line passes through.
void Stroke(QPainter& painter, const QPainterPath& path, const QPen& pen) {
  if (painter.testRenderHint(QPainter::Antialiasing) && pen.widthF() > 0)
    painter.fillPath(QPainterPathStroker(pen).createStroke(path), pen.brush());
  else
    painter.strokePath(path, pen);
}

// An infinite area, as a very large rectangle.
QPainterPath Everything() {
  QPainterPath everything;
  everything.addRect(-1e7, -1e7, 2e7, 2e7);
  return everything;
}

// `current` (infinite when `currentInfinite`) combined with `other` by a
// CombineMode; `infinite` tells whether the result is infinite.
QPainterPath CombinePaths(const QPainterPath& current, bool currentInfinite,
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
    default: *infinite = currentInfinite; return current;
  }
}

bool IsHighQuality(int interpolation) {
  return interpolation == kInterpolationHighQuality ||
         interpolation == kInterpolationHighQualityBilinear ||
         interpolation == kInterpolationHighQualityBicubic;
}

}  // namespace

// --- Life and state ----------------------------------------------------------

bool Graphics::CreateOnImage(Image& image) {
  m_target.reset();
  if (!Started()) return false;
  if (!image.m_image) return false;
  m_target = image.m_image;
  m_state = State();
  return true;
}

bool Graphics::Delete() {
  if (!m_target) return false;
  m_target.reset();
  return true;
}

bool Graphics::Ready() {
  return m_target != nullptr;
}

// Qt's pixel centres lie at +0.5. Under anti-aliasing, shapes move there
// unless the half-pixel mode is on; aliased drawing already fills the pixels
// whose whole coordinates a shape covers.
bool Graphics::ShiftsShapes() const {
  return m_state.antialias && !m_state.halfPixelOffset && m_state.world.isInvertible();
}

// Where brushes keep their (0, 0) when shapes move: back by the shift, so
// that a texture stays on the pixels.
QPointF Graphics::BrushOrigin() const {
  if (!ShiftsShapes()) return {0, 0};
  const QTransform fromDevice = m_state.world.inverted();
  return fromDevice.map(QPointF(-0.5, -0.5)) - fromDevice.map(QPointF(0, 0));
}

template <typename Draw>
bool Graphics::Paint(Layer layer, Draw&& draw) {
  // A painter for this call only: Qt lets one painter at a time work on an
  // image, and several Graphics may take turns on it.
  QPainter painter;
  if (!painter.begin(m_target.get())) return false;  // a painter from outside holds it
  painter.setRenderHint(QPainter::Antialiasing, m_state.antialias);
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        m_state.interpolation != kInterpolationNearestNeighbor);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (m_state.sourceCopy) painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (m_state.clip) painter.setClipPath(*m_state.clip);
  painter.setWorldTransform(m_state.world);
  if (layer == Layer::kShapes && ShiftsShapes()) {
    painter.setWorldTransform(m_state.world * QTransform::fromTranslate(0.5, 0.5));
    painter.setBrushOrigin(BrushOrigin());
  }
  draw(painter);
  return true;
}

bool Graphics::SetSmoothingMode(int mode) {
  if (!Ready()) return false;
  if (mode < kSmoothingDefault || mode > kSmoothingAntiAlias8x8) return false;
  m_state.antialias = mode == kSmoothingHighQuality || mode >= kSmoothingAntiAlias;
  return true;
}

bool Graphics::SetInterpolationMode(int mode) {
  if (!Ready()) return false;
  if (mode < kInterpolationDefault || mode > kInterpolationHighQualityBicubic) return false;
  m_state.interpolation = mode;
  return true;
}

bool Graphics::SetCompositingMode(int mode) {
  if (!Ready()) return false;
  if (mode != kCompositingSourceOver && mode != kCompositingSourceCopy) return false;
  m_state.sourceCopy = mode == kCompositingSourceCopy;
  return true;
}

bool Graphics::SetPixelOffsetMode(int mode) {
  if (!Ready()) return false;
  if (mode < kPixelOffsetDefault || mode > kPixelOffsetHalf) return false;
  m_state.halfPixelOffset = mode == kPixelOffsetHighQuality || mode == kPixelOffsetHalf;
  return true;
}

// --- Drawing -----------------------------------------------------------------

bool Graphics::Clear(Argb colour) {
  if (!Ready()) return false;
  return Paint(Layer::kPixels, [&](QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.resetTransform();
    painter.fillRect(m_target->rect(), Colour(colour));
  });
}

bool Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  if (!Ready() || pen.IsEmpty()) return false;
  QPainterPath line(QPointF(x1, y1));
  line.lineTo(x2, y2);
  return Paint(Layer::kShapes, [&](QPainter& painter) { Stroke(painter, line, pen.ToQt()); });
}

bool Graphics::DrawRectangle(const Pen& pen, float x, float y, float width, float height) {
  if (!Ready() || pen.IsEmpty()) return false;
  QPainterPath rect;
  rect.addRect(x, y, width, height);
  return Paint(Layer::kShapes, [&](QPainter& painter) { Stroke(painter, rect, pen.ToQt()); });
}

bool Graphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
  if (!Ready() || pen.IsEmpty() || path.IsEmpty()) return false;
  return Paint(Layer::kShapes,
               [&](QPainter& painter) { Stroke(painter, path.ToQt(), pen.ToQt()); });
}

bool Graphics::FillPath(const Brush& brush, const GraphicsPath& path) {
  if (!Ready() || brush.IsEmpty() || path.IsEmpty()) return false;
  return Paint(Layer::kShapes,
               [&](QPainter& painter) { brush.Fill(painter, path.ToQt(), BrushOrigin()); });
}

bool Graphics::FillRectangle(const Brush& brush, float x, float y, float width, float height) {
  if (!Ready() || brush.IsEmpty()) return false;
  QPainterPath rect;
  rect.addRect(x, y, width, height);
  return Paint(Layer::kShapes,
               [&](QPainter& painter) { brush.Fill(painter, rect, BrushOrigin()); });
}

bool Graphics::DrawString(const Text& text, const Font& font, const Brush& brush, QRectF layout,
                          const StringFormat* format) {
  if (!Ready() || font.IsEmpty() || brush.IsEmpty()) return false;
  const std::vector<PlacedLine> lines = LayOutText(FromGbk(text), font.ToQt(), layout, format);
  const bool clip = layout.width() > 0 && layout.height() > 0 &&
                    (format == nullptr || (format->Flags() & kStringFormatNoClip) == 0);
  return Paint(Layer::kPixels, [&](QPainter& painter) {
    if (clip) painter.setClipRect(layout, Qt::IntersectClip);
    painter.setFont(font.ToQt());
    painter.setPen(QPen(brush.ToQt(), 1));
    const double ascent = QFontMetricsF(font.ToQt()).ascent();
    for (const PlacedLine& line : lines)
      painter.drawText(QPointF(line.box.left(), line.box.top() + ascent), line.text);
  });
}

bool Graphics::MeasureString(const Text& text, const Font& font, QRectF layout,
                             const StringFormat* format, QRectF* bounds) {
  if (!Ready() || font.IsEmpty() || bounds == nullptr) return false;
  const double pad = TextPadding(font.ToQt());
  QRectF measured(layout.topLeft(), QSizeF(0, 0));
  for (const PlacedLine& line : LayOutText(FromGbk(text), font.ToQt(), layout, format)) {
    const QRectF padded = line.box.adjusted(-pad, 0, pad, 0);
    measured = measured.isEmpty() ? padded : measured.united(padded);
  }
  *bounds = measured;
  return true;
}

bool Graphics::DrawImage(const Image& image, float x, float y) {
  if (!Ready() || !image.m_image) return false;
  return Paint(Layer::kPixels,
               [&](QPainter& painter) { painter.drawImage(QPointF(x, y), *image.m_image); });
}

bool Graphics::DrawImageRect(const Image& image, float x, float y, float width, float height) {
  if (!Ready() || !image.m_image) return false;
  const QImage& source = *image.m_image;
  const QRectF target(x, y, width, height);
  const QTransform& world = m_state.world;
  const bool upright = world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0 &&
                       width > 0 && height > 0;
  if (IsHighQuality(m_state.interpolation) && upright) {
    // The painter samples the source; Qt's smooth scaling averages all of it
    // when the image shrinks, as the high-quality modes do.
    const QRectF device = world.mapRect(target);
    // Scaled to the pixels it covers on the target, which may hold several a unit.
    const double ratio = m_target->devicePixelRatio();
    const QSize size = (device.size() * ratio).toSize();
    if (size.isEmpty()) return true;
    QImage scaled = size == source.size()
                        ? source
                        : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return Paint(Layer::kPixels, [&](QPainter& painter) {
      painter.resetTransform();
      painter.drawImage(device, scaled);
    });
  }
  return Paint(Layer::kPixels, [&](QPainter& painter) {
    painter.drawImage(target, source, QRectF(source.rect()));
  });
}

// --- Clip and transform ------------------------------------------------------

bool Graphics::Combine(const QPainterPath& deviceArea, int mode) {
  if (mode < kReplace || mode > kComplement) return false;
  bool infinite = false;
  const QPainterPath combined =
      CombinePaths(m_state.clip.value_or(QPainterPath()), !m_state.clip.has_value(), deviceArea,
                   mode, &infinite);
  if (infinite)
    m_state.clip.reset();
  else
    m_state.clip = combined;
  return true;
}

bool Graphics::SetClipPath(const GraphicsPath& path, int mode) {
  if (!Ready() || path.IsEmpty()) return false;
  return Combine(m_state.world.map(path.ToQt()), mode);
}

bool Graphics::SetClipRect(float x, float y, float width, float height, int mode) {
  if (!Ready()) return false;
  QPainterPath rect;
  rect.addRect(x, y, width, height);
  return Combine(m_state.world.map(rect), mode);
}

bool Graphics::ResetClip() {
  if (!Ready()) return false;
  m_state.clip.reset();
  return true;
}

bool Graphics::TranslateTransform(float dx, float dy) {
  if (!Ready()) return false;
  // Qt composes row vectors: a * b applies a first.
  m_state.world = QTransform::fromTranslate(dx, dy) * m_state.world;
  return true;
}

bool Present(QPaintDevice& target, const Image& image, QPoint origin, const QRegion& area) {
  const QImage* pixels = image.Pixels();
  if (pixels == nullptr) return false;
  QPainter painter;
  if (!painter.begin(&target)) return false;
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const double ratio = pixels->devicePixelRatio();
  const QRegion covered = area.intersected(QRect(origin, pixels->deviceIndependentSize().toSize()));
  // The area is in units; the image's pixels at its ratio stand for them, so
  // that a surface made at the screen's ratio lands pixel for pixel.
  for (const QRect& rect : covered) {
    if (ratio == 1) {  // the plain copy, Qt's quickest
      painter.drawImage(rect.topLeft(), *pixels, rect.translated(-origin));
      continue;
    }
    const QRectF source(QPointF(rect.topLeft() - origin) * ratio, QSizeF(rect.size()) * ratio);
    painter.drawImage(QRectF(rect), *pixels, source);
  }
  return true;
}

}  // namespace fernwick::draw
