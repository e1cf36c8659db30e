/*
 * Draws text with an outline, a blurred glow, or a glow built from the text's path. Each effect
 * draws shifted or blurred copies in the outline or glow colour first, and the text in its own
 * colour last, on top. The glow effects render the text onto a transparent surface the size of the
 * rectangle. They blur it by shrinking and enlarging it, then draw the result at the rectangle's
 * top left on the caller's graphics.
 */
#include "skin/text_effects.h"

#include <algorithm>

#include "skin/painting.h"
#include "text/codec.h"

namespace fernwick::skin {

namespace {

draw::Font MakeFont(const TextStyle& style, float defaultSize) {
  draw::Font font;
  // An empty face falls back to the default face, converted with Gbk. A size of 0 or less takes
  // the caller's default: 13 for outlined text, 12 for glow text.
  font.CreateFromFamilyName(style.face.empty() ? Gbk(metrics::kDefaultFace) : style.face,
                            style.size > 0 ? style.size : defaultSize, style.style,
                            draw::kUnitWorld);
  return font;
}

draw::StringFormat MakeFormat(int alignment) {
  draw::StringFormat format;
  format.Create();
  format.SetAlignment(alignment);
  return format;
}

void DrawText(draw::Graphics& graphics, const Text& text, const draw::Font& font,
              const draw::StringFormat& format, QRectF rectangle, draw::Argb colour) {
  draw::SolidBrush brush;
  brush.Create(colour);
  graphics.DrawString(text, font, brush, rectangle, &format);
}

// A blurred copy: drawn `k` times smaller and back to its size.
draw::Bitmap Blurred(const draw::Bitmap& sharp, int w, int h, int k) {
  // Integer division can give 0 for small text or a large reduction; Blank then makes a 1-pixel
  // image. With w = 100, h = 20 and k = 4, the text shrinks to 25 x 5.
  Surface small = Blank(w / k, h / k);
  small.graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
  small.graphics.SetPixelOffsetMode(draw::kPixelOffsetNone);
  small.graphics.DrawImageRect(sharp, 0, 0, static_cast<float>(small.image.Width()),
                               static_cast<float>(small.image.Height()));
  Surface blurred = Blank(w, h);
  blurred.graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
  blurred.graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  // The blur is drawn one pixel right and down, matching the (1, 1) position DrawGlowText gives
  // the text.
  blurred.graphics.DrawImageRect(small.image, 1, 1, static_cast<float>(w), static_cast<float>(h));
  return blurred.image;
}

}  // namespace

void DrawOutlinedText(draw::Graphics& graphics, const Text& text, QRectF rectangle,
                      ColorRef textColour, ColorRef outlineColour, int offset, TextStyle style) {
  const draw::Font font = MakeFont(style, 13);
  const draw::StringFormat format = MakeFormat(draw::kNear);
  const auto o = static_cast<qreal>(offset);
  // Four copies, offset pixels to the right, left, below and above, at alpha 150, surround the
  // strokes. An offset of 0 stacks them under the text.
  for (const QPointF shift : {QPointF(o, 0), QPointF(-o, 0), QPointF(0, o), QPointF(0, -o)})
    DrawText(graphics, text, font, format, rectangle.translated(shift),
             ToArgb(outlineColour, metrics::kOutlineAlpha));
  DrawText(graphics, text, font, format, rectangle, ToArgb(textColour));
}

void DrawGlowText(draw::Graphics& graphics, const Text& text, QRectF rectangle, ColorRef textColour,
                  ColorRef glowColour, int reduction, TextStyle style) {
  const draw::Font font = MakeFont(style, 12);
  const draw::StringFormat format = MakeFormat(style.alignment);
  // Width and height truncate to at least one pixel. A reduction below 1 counts as 1, which means
  // no shrinking.
  const int w = std::max(1, static_cast<int>(rectangle.width()));
  const int h = std::max(1, static_cast<int>(rectangle.height()));
  const int k = std::max(1, reduction);

  Surface sharp = Blank(w, h);
  DrawText(sharp.graphics, text, font, format, QRectF(0, 0, w, h), ToArgb(glowColour));

  // Down and up again: the blur of the halo.
  const draw::Bitmap halo = Blurred(sharp.image, w, h, k);

  graphics.DrawImage(halo, static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()));
  // The four echoes sit one pixel left, right, above and below the text's (1, 1) position, at
  // alpha 60.
  for (const QPointF shift : {QPointF(0, 1), QPointF(2, 1), QPointF(1, 0), QPointF(1, 2)})
    DrawText(graphics, text, font, format, rectangle.translated(shift),
             ToArgb(glowColour, metrics::kGlowEchoAlpha));
  DrawText(graphics, text, font, format, rectangle.translated(1, 1), ToArgb(textColour));
}

void DrawPathGlowText(draw::Graphics& graphics, const Text& text, QRectF rectangle,
                      ColorRef textColour, ColorRef glowColour, int reduction, TextStyle style) {
  const int w = std::max(1, static_cast<int>(rectangle.width()));
  const int h = std::max(1, static_cast<int>(rectangle.height()));
  draw::FontFamily family;
  // Without the font family nothing at all is drawn.
  if (!family.CreateFromName(style.face.empty() ? Gbk(metrics::kDefaultFace) : style.face)) return;
  draw::StringFormat format = MakeFormat(style.alignment);
  format.SetLineAlignment(draw::kCenter);
  // Fractional sizes truncate, so 12.5 gives 12.
  const int size = style.size > 0 ? static_cast<int>(style.size) : 12;
  // The same string path is built twice: at the origin for the halo surface and at the rectangle
  // for the final draw.
  const auto outline = [&](QRectF at) {
    draw::GraphicsPath path;
    path.Create();
    path.AddString(text, family, style.style, size, at, &format);
    return path;
  };
  Surface sharp = Blank(w, h);
  sharp.graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  const draw::GraphicsPath local = outline(QRectF(0, 0, w, h));
  Outline(sharp.graphics, local, ToArgb(glowColour), 1);
  Fill(sharp.graphics, local, ToArgb(glowColour));
  // The halo goes under the text, which it would otherwise wash out.
  graphics.DrawImage(Blurred(sharp.image, w, h, std::max(1, reduction)),
                     static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()));
  // Anti-aliasing stays set on the caller's graphics after this returns.
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  const draw::GraphicsPath placed = outline(rectangle);
  Outline(graphics, placed, ToArgb(glowColour, 120), 2);
  // Four fills at full alpha stack the anti-aliased edge pixels towards opaque, so the text is
  // denser than after one fill.
  for (int i = 0; i < 4; ++i) Fill(graphics, placed, ToArgb(textColour));
}

}  // namespace fernwick::skin
