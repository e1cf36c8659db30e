/*
 * Builds the rounded and open-topped outlines used for the frame and the caption buttons, and
 * strokes or fills a path in one colour. The Add functions append to a path the caller has
 * created; RoundedPath creates its own.
 */
#include "skin/paths.h"

#include <algorithm>

namespace fernwick::skin {

void AddRoundedRectangle(draw::GraphicsPath& path, float x, float y, float w, float h, int r) {
  // The clamp keeps the arcs from vanishing or growing without limit: r = 0 draws with d = 1, and
  // r = 150 with d = 100.
  const auto d = static_cast<float>(std::clamp(r, 1, 100));
  // Corners go top right, bottom right, bottom left, top left, each sweeping 90 degrees on from
  // where the last ended, so the figure runs clockwise.
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d - 1, y + h - d - 1, d + 1, d + 1, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

void AddTopGloss(draw::GraphicsPath& path, float x, float y, float w, float h, int corner) {
  const auto c = static_cast<float>(corner);
  // Starts at the bottom left and is never closed, so a stroke leaves the bottom edge undrawn.
  path.AddLine(x, y + h, x, y + c);
  path.AddArc(x, y, c, c, 180, 90);
  path.AddLine(x + c, y, x + w - c, y);
  path.AddArc(x + w - c, y, c, c, 270, 90);
  path.AddLine(x + w, y + c, x + w, y + h);
}

void AddCloseCorner(draw::GraphicsPath& path, float x, float y, float w, float h, int corner) {
  const auto c = static_cast<float>(corner);
  // The top left corner stays square; only the top right gets an arc.
  path.AddLine(x, y + h, x, y);
  path.AddLine(x, y, x + w - c, y);
  path.AddArc(x + w - c, y, c, c, 270, 90);
  path.AddLine(x + w, y + c, x + w, y + h);
}

draw::GraphicsPath RoundedPath(QRectF rect, int r) {
  draw::GraphicsPath path;
  path.Create();
  AddRoundedRectangle(path, static_cast<float>(rect.x()), static_cast<float>(rect.y()),
                      static_cast<float>(rect.width()), static_cast<float>(rect.height()), r);
  return path;
}

void Outline(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour,
             float width) {
  // A new pen or brush is made on each call; nothing is kept between draws.
  draw::Pen pen;
  pen.Create(colour, width);
  graphics.DrawPath(pen, path);
}

void Fill(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour) {
  draw::SolidBrush brush;
  brush.Create(colour);
  graphics.FillPath(brush, path);
}

}  // namespace fernwick::skin
