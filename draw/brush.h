// Brushes: solid, linear gradient, texture and path gradient.
#pragma once

#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <vector>

#include "draw/layer.h"

namespace fernwick::draw {

enum WrapMode : int { kTile = 0, kTileFlipX = 1, kTileFlipY = 2, kTileFlipXY = 3, kClamp = 4 };

class GraphicsPath;
class Image;

class Brush {
 public:
  virtual ~Brush() = default;
  bool IsEmpty() const { return !m_created; }
  // Fills `area`, given in the painter's coordinates, with the brush's
  // (0, 0) at `origin` there, which is the painter's brush origin too.
  virtual void Fill(QPainter& painter, const QPainterPath& area, QPointF origin) const;
  // The brush as Qt sees it, for pens and text.
  virtual QBrush ToQt() const = 0;

 protected:
  bool m_created = false;
};

class SolidBrush : public Brush {
 public:
  bool Create(Argb colour);
  QBrush ToQt() const override;

 private:
  Argb m_colour = 0;
};

class LinearGradientBrush : public Brush {
 public:
  bool Create(QPointF start, QPointF end, Argb startColour, Argb endColour, int wrapMode = kTile);
  QBrush ToQt() const override;

 private:
  QPointF m_start, m_end;
  Argb m_startColour = 0, m_endColour = 0;
  int m_wrap = kTile;
};

class TextureBrush : public Brush {
 public:
  bool Create(const Image& image, int wrapMode = kTile);
  void Fill(QPainter& painter, const QPainterPath& area, QPointF origin) const override;
  QBrush ToQt() const override;

 private:
  QImage m_tile;  // the image, or its mirrored copies for the flip modes
  bool m_clamp = false;
};

// A gradient from a centre colour to the colours of the path's points: a
// point of the rim takes the colour of its path point, or a blend of the two
// path points beside it; nothing is drawn outside the path.
class PathGradientBrush : public Brush {
 public:
  bool CreateFromPath(const GraphicsPath& path);
  bool SetCenterColor(Argb colour);
  // One colour per path point, in order; the points past the last colour
  // take the last one. More colours than points fail.
  bool SetSurroundColors(const std::vector<Argb>& colours);
  // The share of the path, scaled about the centre, that takes the centre
  // colour whole.
  bool SetFocusScales(float x, float y);
  void Fill(QPainter& painter, const QPainterPath& area, QPointF origin) const override;
  QBrush ToQt() const override;

 private:
  // A stretch of the rim between two points that carry their colours.
  struct Edge;
  std::vector<Edge> Rim() const;
  double FocusAlong(QPointF direction) const;
  Argb ColourAt(QPointF point, const std::vector<Edge>& rim, std::size_t* lastEdge) const;

  QPainterPath m_path;
  int m_pointCount = 0;
  QPointF m_centre;
  Argb m_centreColour = 0xFF000000;
  std::vector<Argb> m_surround{0xFFFFFFFF};
  float m_focusX = 0, m_focusY = 0;
};

}  // namespace fernwick::draw
