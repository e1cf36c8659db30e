#include "skin/render.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "skin/frame.h"
#include "skin/painting.h"

namespace fernwick::skin {

using skin_api::PictureMode;

draw::Bitmap CopyOf(const draw::Image& image, int rows) {
  draw::Bitmap copy;
  const QImage* pixels = image.Pixels();
  if (pixels != nullptr)
    copy.CloneFrom(image, 0, 0, pixels->width(), rows > 0 ? rows : pixels->height());
  return copy;
}

QRegion RoundedShape(QSize size) {
  // The corners of a 5 x 5 ellipse: two pixels off the outer row, one off the next.
  QRegion shape(0, 0, size.width(), size.height());
  const int right = size.width();
  const int bottom = size.height();
  for (const auto& [row, cut] : {std::pair{0, 2}, std::pair{1, 1}}) {
    shape -= QRegion(0, row, cut, 1);
    shape -= QRegion(right - cut, row, cut, 1);
    shape -= QRegion(0, bottom - 1 - row, cut, 1);
    shape -= QRegion(right - cut, bottom - 1 - row, cut, 1);
  }
  return shape;
}

QSize SurfaceBound(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->virtualSize() : QSize(4096, 4096);
}

namespace {

void DrawPicture(draw::Graphics& graphics, const draw::Bitmap& picture, PictureMode mode,
                 QSize client) {
  if (picture.IsEmpty()) return;
  const QImage& pixels = *picture.Pixels();
  const auto W = static_cast<float>(client.width());
  const auto H = static_cast<float>(client.height());
  const auto w = static_cast<float>(pixels.width());
  const auto h = static_cast<float>(pixels.height());
  switch (mode) {
    case PictureMode::FadedTopLeft: graphics.DrawImageRect(picture, 0, 0, w, h); break;
    case PictureMode::FadedTopRight: graphics.DrawImageRect(picture, W - w, 0, w, h); break;
    case PictureMode::Centred:
      graphics.DrawImageRect(picture, static_cast<float>(static_cast<int>(W - w) / 2),
                             static_cast<float>(static_cast<int>(H - h) / 2), w, h);
      break;
    case PictureMode::Stretched: graphics.DrawImageRect(picture, 0, 0, W, H); break;
    case PictureMode::TiledAcross: {
      draw::Bitmap row;
      row.CreateFromSize(client.width(), pixels.height());
      draw::Graphics onRow;
      onRow.CreateOnImage(row);
      draw::TextureBrush tiles;
      tiles.Create(picture, draw::kTileFlipX);
      onRow.FillRectangle(tiles, 0, 0, W, h);
      graphics.DrawImage(row, 0, 0);
      break;
    }
  }
}

void DrawVeils(draw::Graphics& graphics, const SkinnedWindow& window, QSize client) {
  const auto W = static_cast<float>(client.width());
  const auto H = static_cast<float>(client.height());
  const auto caption = static_cast<float>(window.captionHeight);
  if (window.tintColour >= 0) {
    draw::SolidBrush tint;
    tint.Create(ToArgb(static_cast<ColorRef>(window.tintColour), window.tintAlpha));
    if (window.captionBand)
      graphics.FillRectangle(tint, 0, caption, W, H - caption);
    else
      graphics.FillRectangle(tint, 0, 0, W, H);
  }
  if (window.captionBand) {
    const bool tinted = window.tintColour >= 1;
    const auto tint = static_cast<ColorRef>(window.tintColour);
    const draw::Argb top =
        tinted ? ToArgb(tint, static_cast<int>(window.tintAlpha * colours::kTintedBandTopShare))
               : colours::kCaptionBandTop.Argb();
    const draw::Argb bottom =
        tinted ? ToArgb(tint, window.tintAlpha) : ToArgb(colours::kCaptionBandTop.colour, 0);
    graphics.FillRectangle(VerticalGradient(0, 0, caption, top, bottom), 0, 0, W, caption);
  }
}

void DrawBorder(draw::Graphics& graphics, QSize client) {
  const auto W = static_cast<float>(client.width());
  const auto H = static_cast<float>(client.height());
  draw::GraphicsPath outer;
  outer.Create();
  AddRoundedRectangle(outer, 0, 0, W - 1, H - 1, metrics::kOuterBorderCorner);
  draw::Pen dark;
  dark.Create(colours::kOuterBorder.Argb(), metrics::kOuterBorderWidth);
  graphics.DrawPath(dark, outer);
  draw::GraphicsPath inner;
  inner.Create();
  AddRoundedRectangle(inner, 1, 1, W - 3, H - 3, metrics::kInnerBorderCorner);
  draw::Pen light;
  light.Create(colours::kInnerBorder.Argb(), 1);
  graphics.DrawPath(light, inner);
}

}  // namespace

void RenderWindow(SkinnedWindow& window, const EngineState& engine, bool present) {
  QWidget* widget = window.window;
  if (widget == nullptr) return;
  if (widget->size().isEmpty()) return;
  if (window.systemBox && present) widget->setMask(RoundedShape(widget->size()));
  const QSize client = widget->size().boundedTo(SurfaceBound(*widget));

  draw::Bitmap& layer = window.pictureLayer;
  if (layer.IsEmpty() ||
      QSize(static_cast<int>(layer.Width()), static_cast<int>(layer.Height())) != client ||
      window.pictureLayerTheme != engine.themeSerial) {
    layer = draw::Bitmap();
    layer.CreateFromSize(client.width(), client.height());
    draw::Graphics onLayer;
    onLayer.CreateOnImage(layer);
    const bool own = !window.ownPicture.IsEmpty();
    onLayer.Clear(ToArgb(own ? window.ownPictureColour : engine.pictureColour));
    if (own)
      DrawPicture(onLayer, window.ownPicture, window.ownPictureMode, client);
    else
      DrawPicture(onLayer, engine.decoded, engine.pictureMode, client);
    window.pictureLayerTheme = engine.themeSerial;
  }
  window.composition = CopyOf(layer);
  draw::Graphics graphics;
  graphics.CreateOnImage(window.composition);
  DrawVeils(graphics, window, client);
  if (window.systemBox) {
    DrawBorder(graphics, client);
    window.captionCache = CopyOf(window.composition, window.captionHeight);
    if (window.showTitle) DrawTitle(window, engine, graphics);
    for (std::size_t i = 0; i < window.captionButtons.size(); ++i)
      DrawButton(window, engine, graphics, static_cast<int>(i) + 1, 0);
  }
  window.background = CopyOf(window.composition);
  for (ControlSkin& container : window.containers) container.page = draw::Bitmap();
  window.dirty = false;
  window.rendered = widget->size();
  if (present) widget->update();
}

void PresentWindow(SkinnedWindow& window, const QRegion& area) {
  if (window.window == nullptr || window.composition.IsEmpty()) return;
  draw::Present(*window.window, window.composition, QPoint(0, 0), area);
}

}  // namespace fernwick::skin
