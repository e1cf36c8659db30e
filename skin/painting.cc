#include "skin/painting.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "text/codec.h"

namespace fernwick::skin {

Surface Blank(int width, int height, draw::Argb colour) {
  Surface surface;
  surface.image.CreateFromSize(std::max(1, width), std::max(1, height));
  surface.graphics.CreateOnImage(surface.image);
  surface.graphics.Clear(colour);
  return surface;
}

void AddRoundedRectangle(draw::GraphicsPath& path, float x, float y, float w, float h, int r) {
  const auto d = static_cast<float>(std::clamp(r, 1, 100));
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d - 1, y + h - d - 1, d + 1, d + 1, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

void AddTopGloss(draw::GraphicsPath& path, float x, float y, float w, float h, int corner) {
  const auto c = static_cast<float>(corner);
  path.AddLine(x, y + h, x, y + c);
  path.AddArc(x, y, c, c, 180, 90);
  path.AddLine(x + c, y, x + w - c, y);
  path.AddArc(x + w - c, y, c, c, 270, 90);
  path.AddLine(x + w, y + c, x + w, y + h);
}

void AddCloseCorner(draw::GraphicsPath& path, float x, float y, float w, float h, int corner) {
  const auto c = static_cast<float>(corner);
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

draw::LinearGradientBrush Gradient(QPointF from, QPointF to, draw::Argb start, draw::Argb end) {
  draw::LinearGradientBrush brush;
  brush.Create(from, to, start, end, draw::kClamp);
  return brush;
}

draw::LinearGradientBrush VerticalGradient(float x, float y0, float y1, draw::Argb top,
                                           draw::Argb bottom) {
  return Gradient({x, y0}, {x, y1}, top, bottom);
}

void FillAlong(draw::Graphics& graphics, const draw::GraphicsPath& path, QRectF r, bool across,
               draw::Argb from, draw::Argb to) {
  draw::LinearGradientBrush brush;
  brush.Create(r.topLeft(), across ? r.topRight() : r.bottomLeft(), from, to, draw::kClamp);
  graphics.FillPath(brush, path);
}

void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r) {
  const QImage* pixels = image.Pixels();
  if (pixels == nullptr) return;
  graphics.DrawImage(image,
                     static_cast<float>(static_cast<int>(r.center().x() - pixels->width() / 2.0)),
                     static_cast<float>(static_cast<int>(r.center().y() - pixels->height() / 2.0)));
}

void Outline(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour,
             float width) {
  draw::Pen pen;
  pen.Create(colour, width);
  graphics.DrawPath(pen, path);
}

void Fill(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour) {
  draw::SolidBrush brush;
  brush.Create(colour);
  graphics.FillPath(brush, path);
}

namespace {

draw::Font MakeFont(const TextStyle& style, float defaultSize) {
  draw::Font font;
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
  Surface small = Blank(w / k, h / k);
  small.graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
  small.graphics.SetPixelOffsetMode(draw::kPixelOffsetNone);
  small.graphics.DrawImageRect(sharp, 0, 0, static_cast<float>(small.image.Width()),
                               static_cast<float>(small.image.Height()));
  Surface blurred = Blank(w, h);
  blurred.graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
  blurred.graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  blurred.graphics.DrawImageRect(small.image, 1, 1, static_cast<float>(w), static_cast<float>(h));
  return blurred.image;
}

}  // namespace

void DrawOutlinedText(draw::Graphics& graphics, const Text& text, QRectF rectangle,
                      ColorRef textColour, ColorRef outlineColour, int offset, TextStyle style) {
  const draw::Font font = MakeFont(style, 13);
  const draw::StringFormat format = MakeFormat(draw::kNear);
  const auto o = static_cast<qreal>(offset);
  for (const QPointF shift : {QPointF(o, 0), QPointF(-o, 0), QPointF(0, o), QPointF(0, -o)})
    DrawText(graphics, text, font, format, rectangle.translated(shift),
             ToArgb(outlineColour, metrics::kOutlineAlpha));
  DrawText(graphics, text, font, format, rectangle, ToArgb(textColour));
}

void DrawGlowText(draw::Graphics& graphics, const Text& text, QRectF rectangle, ColorRef textColour,
                  ColorRef glowColour, int reduction, TextStyle style) {
  const draw::Font font = MakeFont(style, 12);
  const draw::StringFormat format = MakeFormat(style.alignment);
  const int w = std::max(1, static_cast<int>(rectangle.width()));
  const int h = std::max(1, static_cast<int>(rectangle.height()));
  const int k = std::max(1, reduction);

  Surface sharp = Blank(w, h);
  DrawText(sharp.graphics, text, font, format, QRectF(0, 0, w, h), ToArgb(glowColour));

  // Down and up again: the blur of the halo.
  const draw::Bitmap halo = Blurred(sharp.image, w, h, k);

  graphics.DrawImage(halo, static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()));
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
  if (!family.CreateFromName(style.face.empty() ? Gbk(metrics::kDefaultFace) : style.face)) return;
  draw::StringFormat format = MakeFormat(style.alignment);
  format.SetLineAlignment(draw::kCenter);
  const int size = style.size > 0 ? static_cast<int>(style.size) : 12;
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
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  const draw::GraphicsPath placed = outline(rectangle);
  Outline(graphics, placed, ToArgb(glowColour, 120), 2);
  for (int i = 0; i < 4; ++i) Fill(graphics, placed, ToArgb(textColour));
}

ColorRef PictureColour(std::string_view picture, int samples) {
  draw::Bitmap bitmap;
  if (samples < 1 || !bitmap.LoadFromBytes(picture)) return 0xFF000000;
  const int w = static_cast<int>(bitmap.Width());
  const int h = static_cast<int>(bitmap.Height());
  if (w < 1 || h < 1) return 0xFF000000;
  // A fixed seed: the same picture always gives the same colour.
  std::minstd_rand random(0x5EED);
  std::uniform_int_distribution<int> column(0, w - 1), row(0, h - 1);
  unsigned long long red = 0, green = 0, blue = 0;
  for (int i = 0; i < samples; ++i) {
    const draw::Argb pixel = bitmap.GetPixel(column(random), row(random));
    red += (pixel >> 16) & 0xFF;
    green += (pixel >> 8) & 0xFF;
    blue += pixel & 0xFF;
  }
  const auto n = static_cast<unsigned long long>(samples);
  return 0xFF000000 | static_cast<ColorRef>((blue / n) << 16 | (green / n) << 8 | red / n);
}

Bytes FadedPicture(std::string_view picture, ColorRef colour, skin_api::PictureMode mode) {
  draw::Bitmap source;
  if (!source.LoadFromBytes(picture)) return {};
  const auto w = static_cast<float>(source.Width());
  const auto h = static_cast<float>(source.Height());
  const auto a = std::floor(static_cast<float>(metrics::kFadedPictureShare) * w);
  draw::Bitmap faded;
  faded.CreateFromSize(static_cast<int>(w), static_cast<int>(h));
  draw::Graphics graphics;
  graphics.CreateOnImage(faded);
  graphics.DrawImageRect(source, 0, 0, w, h);
  const draw::Argb solid = ToArgb(colour);
  const draw::Argb clear = ToArgb(colour, 0);
  draw::LinearGradientBrush side, bottom;
  if (mode == skin_api::PictureMode::FadedTopLeft) {
    side.Create({w - a, 0}, {w, 0}, ToArgb(colours::kWhite, 0), solid);
    graphics.FillRectangle(side, w - a + 1, 0, a, h);
    bottom.Create({w - a, h - a}, {w, h}, clear, solid);
  } else {
    side.Create({0, 0}, {a, 0}, solid, ToArgb(colours::kWhite, 0));
    graphics.FillRectangle(side, 0, 0, a, h);
    bottom.Create({0, h - a}, {a, h}, clear, solid);
  }
  graphics.FillRectangle(bottom, 0, h - a + 1, w, a);
  return faded.SaveToBytes(draw::kFormatPng);
}

void Restore(draw::Graphics& graphics, const draw::Image& cache, QRectF rectangle) {
  graphics.SetClipRect(static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()),
                       static_cast<float>(rectangle.width()),
                       static_cast<float>(rectangle.height()));
  graphics.DrawImage(cache, 0, 0);
  graphics.ResetClip();
}

namespace {

bool IsClose(const CaptionButton& button) {
  return button.kind == CaptionButtonKind::Close;
}

const draw::Image* ImageOf(const CaptionButton& button, bool maximised) {
  if (maximised && button.kind == CaptionButtonKind::MaximiseRestore && button.secondImage)
    return button.secondImage;
  return button.image;
}

void Separator(draw::Graphics& graphics, float x, float stripTop, int alpha) {
  const float top = stripTop + 1;
  const float bottom = stripTop + metrics::kStripHeight - 4;
  draw::Pen pen;
  pen.CreateFromBrush(VerticalGradient(x, stripTop, stripTop + metrics::kStripHeight - 3,
                                       ToArgb(colours::kBlack, alpha), ToArgb(colours::kBlack, 0)),
                      1);
  graphics.DrawLine(pen, x, top, x, bottom);
}

}  // namespace

void DrawCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                       const CaptionButton& button, int alpha, ColorRef theme,
                       const ButtonPlace& place) {
  const auto x = static_cast<float>(button.rectangle.left()) - 1;
  const auto y = static_cast<float>(button.rectangle.top());
  const auto w = static_cast<float>(button.width);
  const auto ht = static_cast<float>(button.height);
  Restore(graphics, captionCache, QRectF(x - 1, y, w + 2, ht + 1));

  const auto outline = [&](float width, float height) {
    draw::GraphicsPath path;
    path.Create();
    if (IsClose(button))
      AddCloseCorner(path, x, y, width, height, metrics::kCloseCorner);
    else
      AddTopGloss(path, x, y, width, height);
    return path;
  };
  const draw::GraphicsPath top = outline(w, ht);
  graphics.FillPath(VerticalGradient(x, y, y + ht + 1,
                                     ToArgb(colours::kBlack, alpha / colours::kHoverShadeDivisor),
                                     ToArgb(colours::kWhite, 0)),
                    top);
  const ColorRef hover = IsClose(button) ? colours::kCloseHover : theme;
  graphics.FillPath(
      VerticalGradient(x, y, y + ht + 1, ToArgb(hover, alpha), ToArgb(colours::kWhite, 0)), top);
  const float glossHeight = ht * static_cast<float>(colours::kGlossLineShare);
  draw::Pen gloss;
  gloss.CreateFromBrush(
      VerticalGradient(x, y, y + glossHeight,
                       ToArgb(colours::kWhite, static_cast<int>(alpha * colours::kGlossLineShare)),
                       ToArgb(colours::kWhite, 0)),
      1);
  graphics.DrawPath(gloss, outline(w - 1, glossHeight));
  graphics.FillRectangle(
      VerticalGradient(x, y, y + ht, colours::kSheenTop.Argb(), ToArgb(colours::kBlack, 0)), x - 1,
      y, w + 1, ht - 1);
  if (const draw::Image* image = ImageOf(button, place.maximised))
    graphics.DrawImageRect(*image, x, y, w, ht);

  const auto left = static_cast<float>(static_cast<int>(button.rectangle.left() - 2));
  Separator(graphics, left, place.stripTop,
            place.first ? colours::kFirstSeparatorAlpha : colours::kSeparatorAlpha);
  if (!place.last) {
    const auto next = static_cast<float>(
        static_cast<int>(button.rectangle.left() + metrics::kCaptionButtonPitch - 2));
    Separator(graphics, next, place.stripTop, colours::kSeparatorAlpha);
  }
}

void DrawPressedCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                              const CaptionButton& button, bool maximised) {
  const auto x = static_cast<float>(button.rectangle.left()) - 1;
  const auto y = static_cast<float>(button.rectangle.top());
  const auto w = static_cast<float>(button.width);
  const auto ht = static_cast<float>(button.height);
  Restore(graphics, captionCache, QRectF(x, y, w, ht));
  if (IsClose(button)) {
    draw::GraphicsPath path;
    path.Create();
    AddCloseCorner(path, x, y, w, ht, metrics::kCloseCorner);
    graphics.FillPath(VerticalGradient(x, y, y + ht, colours::kClosePressedTop.Argb(),
                                       colours::kClosePressedBottom.Argb()),
                      path);
  } else {
    graphics.FillRectangle(
        VerticalGradient(x, y, y + ht, colours::kPressedTop.Argb(), colours::kPressedBottom.Argb()),
        x, y, w, ht);
  }
  if (const draw::Image* image = ImageOf(button, maximised))
    graphics.DrawImageRect(*image, x, y, w - 1, ht);
}

}  // namespace fernwick::skin
