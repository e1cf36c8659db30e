// The images the skin draws with, made once when the engine starts: the
// caption buttons' white glyphs with a soft dark edge, lit from above by a
// white sheen that fades towards the bottom row; the check boxes' tick; the
// program's icon.
#pragma once

#include "draw/draw.h"

namespace fernwick::skin {

struct SkinImages {
  draw::Bitmap help;
  draw::Bitmap mainMenu;
  draw::Bitmap minimise;
  draw::Bitmap maximise;
  draw::Bitmap restore;
  draw::Bitmap close;
  draw::Bitmap messageBoxClose;  // no sheen: the box draws its own
  draw::Bitmap icon;             // the program's icon, 32 x 32
  // A green tick, 13 x 12, on white with alpha 0 (tinted per paint).
  draw::Bitmap tick;
  // The scroll bars' black arrows: up and down 7 x 4, left and right 4 x 7.
  draw::Bitmap up, down, left, right;

  // Needs a started drawing layer. At `ratio` pixels a unit, for screens
  // of that device pixel ratio; the sizes above are in units.
  static SkinImages Draw(double ratio = 1);
};

}  // namespace fernwick::skin
