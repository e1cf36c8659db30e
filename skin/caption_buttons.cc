/*
 * Draws one caption button in its normal or hovered look, or in its pressed look, each time first
 * copying the caption cache back over the button's area so that the new look never lands on the
 * old one. The hovered look stacks several layers on an outline: the rounded close corner for
 * close, a top-gloss shape for the rest. The layers are a dark shade and a hover colour, both
 * scaled by the alpha, a white gloss line over the top share of the height, a sheen, the button's
 * image and the separators at its edges.
 */
#include "skin/caption_buttons.h"

#include "skin/painting.h"

namespace fernwick::skin {

namespace {

bool IsClose(const CaptionButton& button) {
  return button.kind == CaptionButtonKind::Close;
}

// The restore image replaces the maximise image only while the window is maximised and the button
// has a second image. Otherwise this is the button's own image, which may be null, so callers draw
// nothing on null.
const draw::Image* ImageOf(const CaptionButton& button, bool maximised) {
  if (maximised && button.kind == CaptionButtonKind::MaximiseRestore && button.secondImage)
    return button.secondImage;
  return button.image;
}

// A one-pixel vertical line from one pixel below the strip's top to four above its bottom, darkest
// at the top and fading to transparent black towards the strip's bottom.
void Separator(draw::Graphics& graphics, float x, float stripTop, int alpha) {
  const float top = stripTop + 1;
  const float bottom = stripTop + metrics::kStripHeight - 4;
  draw::Pen pen;
  pen.CreateFromBrush(Gradient({x, stripTop}, {x, stripTop + metrics::kStripHeight - 3},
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
  // The restored area starts one pixel further left, at the left separator's column, and reaches
  // one pixel past the right side and one below, so the separator and gradient edges of the
  // previous look are wiped too.
  Restore(graphics, captionCache, QRectF(x - 1, y, w + 2, ht + 1));

  // Built twice: the full-size outline is filled, and a narrower one as tall as the gloss line is
  // stroked with the gloss pen.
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
  // With alpha 0, the normal look, this shade, the hover tint and the gloss line all get zero
  // alpha, so only the sheen, the image and the separators show.
  graphics.FillPath(Gradient({x, y}, {x, y + ht + 1},
                             ToArgb(colours::kBlack, alpha / colours::kHoverShadeDivisor),
                             ToArgb(colours::kWhite, 0)),
                    top);
  const ColorRef hover = IsClose(button) ? colours::kCloseHover : theme;
  graphics.FillPath(
      Gradient({x, y}, {x, y + ht + 1}, ToArgb(hover, alpha), ToArgb(colours::kWhite, 0)), top);
  const float glossHeight = ht * static_cast<float>(colours::kGlossLineShare);
  draw::Pen gloss;
  gloss.CreateFromBrush(
      Gradient({x, y}, {x, y + glossHeight},
               ToArgb(colours::kWhite, static_cast<int>(alpha * colours::kGlossLineShare)),
               ToArgb(colours::kWhite, 0)),
      1);
  graphics.DrawPath(gloss, outline(w - 1, glossHeight));
  graphics.FillRectangle(
      Gradient({x, y}, {x, y + ht}, colours::kSheenTop.Argb(), ToArgb(colours::kBlack, 0)), x - 1,
      y, w + 1, ht - 1);
  if (const draw::Image* image = ImageOf(button, place.maximised))
    graphics.DrawImageRect(*image, x, y, w, ht);

  // Separators sit two pixels left of a button's left edge, cut to a whole pixel. A button that is
  // not last also draws the one where the next button, a pitch further right, would put its own.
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
  // Unlike the hovered look, only the button's own rectangle is restored, so the separators beside
  // it stay as they were.
  Restore(graphics, captionCache, QRectF(x, y, w, ht));
  if (IsClose(button)) {
    draw::GraphicsPath path;
    path.Create();
    AddCloseCorner(path, x, y, w, ht, metrics::kCloseCorner);
    graphics.FillPath(Gradient({x, y}, {x, y + ht}, colours::kClosePressedTop.Argb(),
                               colours::kClosePressedBottom.Argb()),
                      path);
  } else {
    graphics.FillRectangle(
        Gradient({x, y}, {x, y + ht}, colours::kPressedTop.Argb(), colours::kPressedBottom.Argb()),
        x, y, w, ht);
  }
  if (const draw::Image* image = ImageOf(button, maximised))
    graphics.DrawImageRect(*image, x, y, w - 1, ht);
}

}  // namespace fernwick::skin
