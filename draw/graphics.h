// Graphics: drawing on an image with a transform, a clip and quality modes.
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <memory>
#include <optional>

#include "draw/layer.h"
#include "text/text.h"

namespace fernwick::draw {

enum SmoothingMode : int {
  kSmoothingDefault = 0,
  kSmoothingHighSpeed = 1,
  kSmoothingHighQuality = 2,
  kSmoothingNone = 3,
  kSmoothingAntiAlias = 4,
  kSmoothingAntiAlias8x8 = 5,
};
enum InterpolationMode : int {
  kInterpolationDefault = 0,
  kInterpolationLowQuality = 1,
  kInterpolationHighQuality = 2,
  kInterpolationBilinear = 3,
  kInterpolationBicubic = 4,
  kInterpolationNearestNeighbor = 5,
  kInterpolationHighQualityBilinear = 6,
  kInterpolationHighQualityBicubic = 7,
};
enum CompositingMode : int {
  kCompositingSourceOver = 0,
  kCompositingSourceCopy = 1,
};
enum PixelOffsetMode : int {
  kPixelOffsetDefault = 0,
  kPixelOffsetHighSpeed = 1,
  kPixelOffsetHighQuality = 2,
  kPixelOffsetNone = 3,
  kPixelOffsetHalf = 4,
};

class Brush;
class Font;
class GraphicsPath;
class Image;
class Pen;
class StringFormat;

// Each call paints on its own, so several Graphics may draw on one image,
// each with its own transform, clip and modes.
class Graphics {
 public:
  bool CreateOnImage(Image& image);
  bool Delete();
  // Anti-aliasing for the high-quality and anti-alias modes.
  bool SetSmoothingMode(int mode);
  // Bilinear unless nearest neighbour; the high-quality modes average the
  // whole source when an image shrinks.
  bool SetInterpolationMode(int mode);
  // Source-over blends what is drawn with what is there; source-copy
  // replaces it, alpha and all.
  bool SetCompositingMode(int mode);
  // With the default modes pixel centres lie on whole coordinates, so that
  // an anti-aliased line of width 1 at y = 5 fills row 5; with the half and
  // high-quality modes they lie half a pixel further on.
  bool SetPixelOffsetMode(int mode);
  bool Clear(Argb colour);
  bool DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
  bool DrawRectangle(const Pen& pen, float x, float y, float width, float height);
  bool DrawPath(const Pen& pen, const GraphicsPath& path);
  bool FillPath(const Brush& brush, const GraphicsPath& path);
  bool FillRectangle(const Brush& brush, float x, float y, float width, float height);
  // Lines break at the layout width unless the format says no wrap; with
  // trimming, only whole lines that fit are drawn and the last one is
  // trimmed. A layout width or height of 0 sets no limit, and the text
  // aligns about that edge.
  bool DrawString(const Text& text, const Font& font, const Brush& brush, QRectF layout,
                  const StringFormat* format);
  // The rectangle DrawString fills with the text's lines, the padding left
  // and right of them included; an empty one at the layout's corner for an
  // empty text.
  bool MeasureString(const Text& text, const Font& font, QRectF layout, const StringFormat* format,
                     QRectF* bounds);
  bool DrawImage(const Image& image, float x, float y);
  // The whole image stretched into the rectangle.
  bool DrawImageRect(const Image& image, float x, float y, float width, float height);
  bool SetClipPath(const GraphicsPath& path, int mode = kReplace);
  bool SetClipRect(float x, float y, float width, float height, int mode = kReplace);
  bool ResetClip();
  // Moves what is drawn afterwards by (dx, dy), before the transform so far.
  bool TranslateTransform(float dx, float dy);

 private:
  // What a drawing call draws: shapes take the pixel offset, images and text
  // stay on the pixel grid.
  enum class Layer { kShapes, kPixels };

  struct State {
    QTransform world;
    std::optional<QPainterPath> clip;  // in device coordinates; none: no clip
    bool antialias = false;
    bool sourceCopy = false;
    int interpolation = kInterpolationDefault;
    bool halfPixelOffset = false;
  };

  bool Ready();
  bool ShiftsShapes() const;
  QPointF BrushOrigin() const;
  template <typename Draw>
  bool Paint(Layer layer, Draw&& draw);
  bool Combine(const QPainterPath& deviceArea, int mode);

  std::shared_ptr<QImage> m_target;
  State m_state;
};

// Copies the image, its top left at `origin`, onto a paint device inside
// `area` (device coordinates), replacing what was there: a window's surface
// presented in its paint event.
bool Present(QPaintDevice& target, const Image& image, QPoint origin, const QRegion& area);

}  // namespace fernwick::draw
