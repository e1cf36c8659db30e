#include "skin/painting.h"

#include <algorithm>

namespace fernwick::skin {

Surface Blank(int width, int height, draw::Argb colour) {
  Surface surface;
  surface.image.CreateFromSize(std::max(1, width), std::max(1, height));
  surface.graphics.CreateOnImage(surface.image);
  surface.graphics.Clear(colour);
  return surface;
}

void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r) {
  const QImage* pixels = image.Pixels();
  if (pixels == nullptr) return;
  graphics.DrawImage(image,
                     static_cast<float>(static_cast<int>(r.center().x() - pixels->width() / 2.0)),
                     static_cast<float>(static_cast<int>(r.center().y() - pixels->height() / 2.0)));
}

void Restore(draw::Graphics& graphics, const draw::Image& cache, QRectF rectangle) {
  graphics.SetClipRect(static_cast<float>(rectangle.x()), static_cast<float>(rectangle.y()),
                       static_cast<float>(rectangle.width()),
                       static_cast<float>(rectangle.height()));
  graphics.DrawImage(cache, 0, 0);
  graphics.ResetClip();
}

}  // namespace fernwick::skin
