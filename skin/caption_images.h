// The images of the caption buttons and the program's icon, drawn once when
// the engine starts: white glyphs with a soft dark edge, lit from above by a
// white sheen that fades towards the bottom row.
#pragma once

#include "draw/draw.h"

namespace fernwick::skin {

struct CaptionImages {
  draw::Bitmap help;
  draw::Bitmap mainMenu;
  draw::Bitmap minimise;
  draw::Bitmap maximise;
  draw::Bitmap restore;
  draw::Bitmap close;
  draw::Bitmap messageBoxClose;  // no sheen: the box draws its own
  draw::Bitmap icon;             // the program's icon, 32 x 32

  // Needs a started drawing layer.
  static CaptionImages Draw();
};

}  // namespace fernwick::skin
