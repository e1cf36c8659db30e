// The surfaces one skinned window is drawn from: rendered whole only when
// dirty, and presented from on every paint.
#pragma once

#include <QtCore/QSize>

#include "draw/draw.h"

namespace fernwick::skin {

struct WindowSurfaces {
  // The window as last rendered, with its controls painted over it; the
  // caption rows of it before the title and buttons; and the window before
  // any control painted on it (what controls take their background from).
  draw::Bitmap composition;
  draw::Bitmap captionCache;
  draw::Bitmap background;
  // The picture placed on its base colour at the rendered size, kept for the
  // next render of the same size and theme.
  draw::Bitmap pictureLayer;
  int pictureLayerTheme = -1;
  bool dirty = true;  // to be rendered again before the next paint
};

}  // namespace fernwick::skin
