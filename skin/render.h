// A skinned window's background: the picture placed by its mode over the
// picture colour, the veils, the border, the caption drawn on top; rendered
// whole into the window's composition surface only when it is dirty, and
// presented from there on every paint.
#pragma once

#include <QtGui/QRegion>

#include "skin/engine_state.h"
#include "skin/window_record.h"

namespace fernwick::skin {

// The full render at the window's current size, or what of it the screen
// can show (SurfaceBound). The window is rounded and repainted when
// `present` is set.
void RenderWindow(SkinnedWindow& window, const EngineState& engine, bool present);

// The largest surface the skin keeps for `widget`: its screen's virtual
// desktop. A window larger than every screen together shows no more, and a
// window manager may force any size on a window.
QSize SurfaceBound(const QWidget& widget);

// Paints `area` of the composition surface onto the window; in its paint
// event only.
void PresentWindow(SkinnedWindow& window, const QRegion& area);

// The window's shape: its client rectangle with corners cut by a 5 x 5
// ellipse.
QRegion RoundedShape(QSize size);

// Copies the whole image (`rows` of it from the top, all when 0).
draw::Bitmap CopyOf(const draw::Image& image, int rows = 0);

}  // namespace fernwick::skin
