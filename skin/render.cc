/*
 * Renders a skinned window's background into its surfaces and presents it. RenderWindow fits the
 * composition and background surfaces to the window, bounded by its screen. It rebuilds the cached
 * picture layer only when its size or pixel ratio or the engine's theme serial has changed, copies
 * it into the composition, and draws veils, border, title and caption buttons over it. The
 * finished composition is copied to the background surface and the dirty flag is cleared.
 * PresentWindow paints from the composition and does nothing while it is empty.
 */
#include "skin/render.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "skin/frame.h"
#include "skin/painting.h"

namespace fernwick::skin {

using skin_api::PictureMode;

draw::Bitmap CopyOf(const draw::Image& image, int rows) {
  draw::Bitmap copy;
  // An empty image gives an empty copy; rows of 0 or less copy the full height.
  if (!image.IsEmpty())
    copy.CloneFrom(image, 0, 0, static_cast<int>(image.Width()),
                   rows > 0 ? rows : static_cast<int>(image.Height()));
  return copy;
}

QRegion RoundedShape(QSize size) {
  // The corners of a 5 x 5 ellipse: two pixels off the outer row, one off the next.
  QRegion shape(0, 0, size.width(), size.height());
  const int right = size.width();
  const int bottom = size.height();
  // For a width of 100, row 0 loses columns 0-1 and 98-99, row 1 loses columns 0 and 99, and the
  // bottom two rows lose the same.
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
  // With no screen at all, 4096 x 4096 bounds the surfaces.
  return screen != nullptr ? screen->virtualSize() : QSize(4096, 4096);
}

namespace {

// Whether `surface` is a bitmap of `size` at `ratio`.
bool Fits(const draw::Bitmap& surface, QSize size, double ratio) {
  // The ratio is compared exactly, so any change in the screen's pixel ratio makes a new surface.
  return !surface.IsEmpty() && surface.Ratio() == ratio &&
         QSize(static_cast<int>(surface.Width()), static_cast<int>(surface.Height())) == size;
}

// Makes `surface` a bitmap of `size` at `ratio`, keeping its memory when it
// is one already: new memory costs a page fault a page on its first write.
void FitSurface(draw::Bitmap& surface, QSize size, double ratio) {
  if (Fits(surface, size, ratio)) return;
  surface = draw::Bitmap();
  surface.CreateFromSize(size.width(), size.height(), ratio);
}

void DrawPicture(draw::Graphics& graphics, const draw::Bitmap& picture, PictureMode mode,
                 QSize client, double ratio) {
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
      // Integer halving keeps the picture on whole pixels: a client 300 wide and a picture 101
      // wide give x = 99. A picture larger than the client gets a negative offset and is cut off
      // on both sides.
      graphics.DrawImageRect(picture, static_cast<float>(static_cast<int>(W - w) / 2),
                             static_cast<float>(static_cast<int>(H - h) / 2), w, h);
      break;
    case PictureMode::Stretched: graphics.DrawImageRect(picture, 0, 0, W, H); break;
    case PictureMode::TiledAcross: {
      // The tiles are mirrored in x and fill one band across the client width at the top, as tall
      // as the picture; below it the base colour stays.
      draw::Bitmap row;
      row.CreateFromSize(client.width(), pixels.height(), ratio);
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

void DrawVeils(draw::Graphics& graphics, const FrameState& frame, QSize client) {
  const auto W = static_cast<float>(client.width());
  const auto H = static_cast<float>(client.height());
  const auto caption = static_cast<float>(frame.captionHeight);
  // A tint below 0 means no tint. With a caption band, the tint starts below the caption, whose
  // rows get the gradient instead.
  if (frame.tintColour >= 0) {
    draw::SolidBrush tint;
    tint.Create(ToArgb(static_cast<ColorRef>(frame.tintColour), frame.tintAlpha));
    if (frame.captionBand)
      graphics.FillRectangle(tint, 0, caption, W, H - caption);
    else
      graphics.FillRectangle(tint, 0, 0, W, H);
  }
  if (frame.captionBand) {
    // The band's gradient runs down over the caption height. Tinted, it goes from a fifth of the
    // tint alpha to the full alpha, so alpha 200 gives 40 to 200. Untinted, it goes from white at
    // 150 to transparent white.
    const bool tinted = frame.tintColour >= 1;
    const auto tint = static_cast<ColorRef>(frame.tintColour);
    const draw::Argb top =
        tinted ? ToArgb(tint, static_cast<int>(frame.tintAlpha * colours::kTintedBandTopShare))
               : colours::kCaptionBandTop.Argb();
    const draw::Argb bottom =
        tinted ? ToArgb(tint, frame.tintAlpha) : ToArgb(colours::kCaptionBandTop.colour, 0);
    graphics.FillRectangle(Gradient({0, 0}, {0, caption}, top, bottom), 0, 0, W, caption);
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
  // A missing widget or an empty size renders nothing and leaves the surfaces and the dirty flag
  // as they were.
  if (widget == nullptr) return;
  if (widget->size().isEmpty()) return;
  const FrameState& frame = window.frame;
  WindowSurfaces& surfaces = window.surfaces;
  // Only a presenting render of a window with the system box sets the rounded mask.
  if (frame.systemBox && present) widget->setMask(RoundedShape(widget->size()));
  const QSize client = widget->size().boundedTo(SurfaceBound(*widget));
  // Every surface at the screen's pixels, so that the caption's text and
  // glyphs are drawn sharp on a high-resolution screen, not blown up.
  const double ratio = widget->devicePixelRatioF();

  // The window's own surfaces first: their new memory takes as long as the
  // engine's stretched layer, which meanwhile may still be under way.
  FitSurface(surfaces.composition, client, ratio);
  FitSurface(surfaces.background, client, ratio);
  draw::Bitmap& layer = surfaces.pictureLayer;
  const bool own = !frame.ownPicture.IsEmpty();
  // The layer is rebuilt when its size or ratio differs or the theme serial has changed; the
  // initial serial of -1 also differs from the engine's.
  if (!Fits(layer, client, ratio) || surfaces.pictureLayerTheme != engine.themeSerial) {
    // The engine's shared stretched picture is used only when the window has no picture of its
    // own.
    if (!own && engine.pictureMode == PictureMode::Stretched) {
      // The engine's, made while the window was built; only read here.
      layer = engine.picture.Stretched(client, ratio);
    } else {
      layer = draw::Bitmap();
      layer.CreateFromSize(client.width(), client.height(), ratio);
      draw::Graphics onLayer;
      onLayer.CreateOnImage(layer);
      // The base colour shows wherever the placed picture does not reach, as around a smaller
      // centred picture or below a tiled band.
      onLayer.Clear(ToArgb(own ? frame.ownPictureColour : engine.picture.Colour()));
      if (own)
        DrawPicture(onLayer, frame.ownPicture, frame.ownPictureMode, client, ratio);
      else
        DrawPicture(onLayer, engine.picture.Placed(), engine.pictureMode, client, ratio);
    }
    surfaces.pictureLayerTheme = engine.themeSerial;
  }
  // The layer is copied, not drawn on, so the cached layer stays free of veils and caption for the
  // next render.
  surfaces.composition.CopyPixelsFrom(layer);
  draw::Graphics graphics;
  graphics.CreateOnImage(surfaces.composition);
  DrawVeils(graphics, frame, client);
  if (frame.systemBox) {
    DrawBorder(graphics, client);
    // The copy is taken after the border but before the title and buttons, so the caption rows can
    // later be put back without them. A caption height of 0 copies the whole image.
    surfaces.captionCache = CopyOf(surfaces.composition, frame.captionHeight);
    if (frame.showTitle) DrawTitle(window, engine, graphics);
    // Buttons are numbered from 1 in their order in captionButtons.
    for (std::size_t i = 0; i < frame.captionButtons.size(); ++i)
      DrawButton(window, engine, graphics, static_cast<int>(i) + 1, 0);
  }
  // The background keeps the full render as it stands before any control paints on the
  // composition.
  surfaces.background.CopyPixelsFrom(surfaces.composition);
  // Each container's page is emptied once the new background is in place.
  for (ControlSkin& container : window.controls.containers) container.page = draw::Bitmap();
  surfaces.dirty = false;
  // update() schedules a paint event rather than painting here.
  if (present) widget->update();
}

void PresentWindow(SkinnedWindow& window, const QRegion& area) {
  // Nothing is painted before the first render has filled the composition.
  if (window.window == nullptr || window.surfaces.composition.IsEmpty()) return;
  draw::Present(*window.window, window.surfaces.composition, QPoint(0, 0), area);
}

}  // namespace fernwick::skin
