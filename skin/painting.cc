/*
 * Creates blank drawing surfaces, draws an image centred on whole pixels, and puts part of a
 * cached image back through a clip.
 */
#include "skin/painting.h"

#include <algorithm>

namespace fernwick::skin {

Surface Blank(int width, int height, draw::Argb colour, double ratio) {
  Surface surface;
  // A zero or negative size still gets a one-pixel image, so the graphics created next has
  // something to draw on.
  surface.image.CreateFromSize(std::max(1, width), std::max(1, height), ratio);
  surface.graphics.CreateOnImage(surface.image);
  surface.graphics.Clear(colour);
  return surface;
}

void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r) {
  if (image.IsEmpty()) return;
  // The casts truncate: a centre at x 20 with an image 9 wide gives 15.5, and the image is drawn
  // at 15.
  graphics.DrawImage(image,
                     static_cast<float>(static_cast<int>(r.center().x() - image.Width() / 2.0)),
                     static_cast<float>(static_cast<int>(r.center().y() - image.Height() / 2.0)));
}

void Restore(draw::Graphics& graphics, const draw::Image& cache, QRectF rectangle) {
  // The clip limits the whole-cache draw at (0, 0) to the rectangle; ResetClip afterwards also
  // drops any clip the caller had set.
  graphics.SetClipRect(static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()),
                       static_cast<float>(rectangle.width()),
                       static_cast<float>(rectangle.height()));
  graphics.DrawImage(cache, 0, 0);
  graphics.ResetClip();
}

}  // namespace fernwick::skin
