#include "skin/images.h"

#include <functional>
#include <vector>

#include "skin/metrics.h"
#include "skin/painting.h"

namespace fernwick::skin {
namespace {

// A glyph's strokes, each its own figure: a line closed on itself would
// grow a mitred spike.
struct Strokes {
  std::vector<draw::GraphicsPath> paths;
  draw::GraphicsPath& New() {
    paths.emplace_back().Create();
    return paths.back();
  }
};
using Shape = std::function<void(Strokes&)>;

// The glyph's strokes in white over two wider, faint dark strokes (the
// soft edge), then the sheen from `sheenTop` alpha at the top row to 1 at
// the bottom one (0: none).
draw::Bitmap Glyph(int width, int height, float stroke, const Shape& shape, int sheenTop,
                   double ratio) {
  Surface surface = Blank(width, height, 0, ratio);
  draw::Graphics& graphics = surface.graphics;
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  Strokes strokes;
  shape(strokes);
  for (const auto& [extra, argb] :
       {std::pair{2.0F, ToArgb(colours::kBlack, 40)}, std::pair{1.0F, ToArgb(colours::kBlack, 90)},
        std::pair{0.0F, ToArgb(colours::kWhite)}}) {
    draw::Pen pen;
    pen.Create(argb, stroke + extra);
    for (const draw::GraphicsPath& path : strokes.paths) graphics.DrawPath(pen, path);
  }
  if (sheenTop > 0) {
    graphics.SetSmoothingMode(draw::kSmoothingNone);
    graphics.FillRectangle(Gradient({0, 0}, {0, static_cast<float>(height - 1)},
                                    ToArgb(colours::kWhite, sheenTop), ToArgb(colours::kWhite, 1)),
                           0, 0, static_cast<float>(width), static_cast<float>(height));
  }
  return surface.image;
}

void Cross(Strokes& strokes, float left, float top, float size) {
  strokes.New().AddLine(left, top, left + size, top + size);
  strokes.New().AddLine(left + size, top, left, top + size);
}

void Outline(Strokes& strokes, float left, float top, float width, float height) {
  strokes.New().AddRectangle(left, top, width, height);
  // A thicker top edge, as a window's caption.
  strokes.New().AddLine(left, top + 1, left + width, top + 1);
}

draw::Bitmap Icon(double ratio) {
  constexpr int kSize = 32;
  Surface icon = Blank(kSize, kSize, 0, ratio);
  draw::Graphics& graphics = icon.graphics;
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  draw::GraphicsPath face;
  face.Create();
  AddRoundedRectangle(face, 1, 1, kSize - 3, kSize - 3, 10);
  graphics.FillPath(Gradient({0, 0}, {0, kSize}, ToArgb(0xFFB040), ToArgb(0xC05000)), face);
  // A magnifier: a ring and its handle.
  draw::GraphicsPath lens;
  lens.Create();
  lens.AddEllipse(7, 6, 13, 13);
  draw::Pen ring;
  ring.Create(ToArgb(colours::kWhite), 3.5F);
  graphics.DrawPath(ring, lens);
  draw::Pen handle;
  handle.Create(ToArgb(colours::kWhite), 4.5F);
  graphics.DrawLine(handle, 18, 18, 25, 25);
  return icon.image;
}

draw::Bitmap Tick(double ratio) {
  // Drawn on opaque white, so that its soft edges are blends towards white:
  // the tint makes a pixel as see-through as it is light. Drawn on
  // transparent black instead, an edge pixel keeps the stroke's full colour
  // (or a dark rounding of it) and is tinted into a dot as strong as the
  // stroke.
  Surface surface = Blank(13, 12, ToArgb(colours::kWhite), ratio);
  draw::Bitmap& tick = surface.image;
  draw::Graphics& graphics = surface.graphics;
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  draw::GraphicsPath path;
  path.Create();
  path.AddLine(2.5F, 6.0F, 5.0F, 9.0F);
  path.AddLine(5.0F, 9.0F, 10.5F, 2.5F);
  draw::Pen pen;
  pen.Create(0xFF3CB45A, 2.2F);
  graphics.DrawPath(pen, path);
  // The background untouched by the stroke is white with alpha 0, which the
  // tint leaves alone.
  const QSize pixels = tick.Pixels()->size();
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (tick.GetPixel(x, y) == ToArgb(colours::kWhite))
        tick.SetPixel(x, y, ToArgb(colours::kWhite, 0));
  return tick;
}

// A black triangle through three points on a transparent image.
draw::Bitmap Arrow(int width, int height, QPointF a, QPointF b, QPointF c, double ratio) {
  Surface arrow = Blank(width, height, 0, ratio);
  draw::GraphicsPath path;
  path.Create();
  path.AddLine(static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(b.x()),
               static_cast<float>(b.y()));
  path.AddLine(static_cast<float>(b.x()), static_cast<float>(b.y()), static_cast<float>(c.x()),
               static_cast<float>(c.y()));
  path.CloseFigure();
  Fill(arrow.graphics, path, ToArgb(colours::kBlack));
  return arrow.image;
}

}  // namespace

SkinImages SkinImages::Draw(double ratio) {
  using metrics::kCaptionButtonHeight, metrics::kCaptionButtonWidth, metrics::kCloseButtonWidth;
  constexpr int kLitSheen = 80;
  SkinImages images;
  images.help = Glyph(
      kCaptionButtonWidth, kCaptionButtonHeight, 1.2F,
      [](Strokes& strokes) {
        AddRoundedRectangle(strokes.New(), 7.5F, 3.5F, 11, 8, 5);
        draw::GraphicsPath& tail = strokes.New();
        tail.AddLine(10.5F, 11.5F, 9.5F, 14.5F);
        tail.AddLine(9.5F, 14.5F, 13.5F, 11.5F);
      },
      57, ratio);
  images.mainMenu = Glyph(
      kCaptionButtonWidth, kCaptionButtonHeight, 1.2F,
      [](Strokes& strokes) {
        strokes.New().AddRectangle(7.5F, 3.5F, 9, 11);
        for (const float y : {6.5F, 9.0F, 11.5F}) strokes.New().AddLine(9.5F, y, 14.5F, y);
        // The small arrow beside the sheet.
        draw::GraphicsPath& arrow = strokes.New();
        arrow.AddLine(18.5F, 10.5F, 20.5F, 12.5F);
        arrow.AddLine(20.5F, 12.5F, 22.5F, 10.5F);
      },
      44, ratio);
  images.minimise = Glyph(
      kCaptionButtonWidth, kCaptionButtonHeight, 2.0F,
      [](Strokes& strokes) { strokes.New().AddLine(9, 12, 17, 12); }, kLitSheen, ratio);
  images.maximise = Glyph(
      kCaptionButtonWidth, kCaptionButtonHeight, 1.2F,
      [](Strokes& strokes) { Outline(strokes, 8.5F, 4.5F, 9, 8); }, kLitSheen, ratio);
  images.restore = Glyph(
      kCaptionButtonWidth, kCaptionButtonHeight, 1.2F,
      [](Strokes& strokes) {
        Outline(strokes, 10.5F, 3.5F, 7, 6);
        Outline(strokes, 7.5F, 6.5F, 7, 6);
      },
      kLitSheen, ratio);
  images.close = Glyph(
      kCloseButtonWidth, kCaptionButtonHeight, 2.0F,
      [](Strokes& strokes) { Cross(strokes, 15, 5, 8); }, kLitSheen, ratio);
  images.messageBoxClose = Glyph(
      kCloseButtonWidth, kCaptionButtonHeight, 2.0F,
      [](Strokes& strokes) { Cross(strokes, 15, 5, 8); }, 0, ratio);
  images.icon = Icon(ratio);
  images.tick = Tick(ratio);
  images.up = Arrow(7, 4, {0, 4}, {3.5, 0}, {7, 4}, ratio);
  images.down = Arrow(7, 4, {0, 0}, {3.5, 4}, {7, 0}, ratio);
  images.left = Arrow(4, 7, {4, 0}, {0, 3.5}, {4, 7}, ratio);
  images.right = Arrow(4, 7, {0, 0}, {4, 3.5}, {0, 7}, ratio);
  return images;
}

}  // namespace fernwick::skin
