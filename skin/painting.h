// The drawing helpers every part of the skin shares: blank surfaces, white
// and black at an alpha, an image centred or restored from a cache; and,
// through the headers included here, paths, the gradient, the text effects
// and the picture's colour. All of it draws through the drawing layer.
#pragma once

#include <QtCore/QRectF>

#include "draw/draw.h"
#include "skin/gradients.h"
#include "skin/metrics.h"
#include "skin/paths.h"
#include "skin/picture_colour.h"
#include "skin/text_effects.h"

namespace fernwick::skin {

// A new image cleared to one colour (transparent black unless given), with a
// graphics on it; `ratio` pixels a unit (see draw::Bitmap).
struct Surface {
  draw::Bitmap image;
  draw::Graphics graphics;
};
Surface Blank(int width, int height, draw::Argb colour = 0, double ratio = 1);

// White or black at an alpha.
constexpr draw::Argb White(int alpha) {
  return ToArgb(colours::kWhite, alpha);
}
constexpr draw::Argb Black(int alpha) {
  return ToArgb(colours::kBlack, alpha);
}

// The image at the centre of `r`, on whole pixels.
void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r);

// Puts the rectangle of `cache` (which starts at the surface's (0, 0)) back
// onto the surface.
void Restore(draw::Graphics& graphics, const draw::Image& cache, QRectF rectangle);

}  // namespace fernwick::skin
