// What the skin makes of a background picture: its average colour, and the
// picture faded into that colour for the placements that need it.
#pragma once

#include <string_view>

#include "draw/draw.h"
#include "skin/metrics.h"

namespace fernwick::skin {

// The average colour of `samples` pixels at pseudo-random places, opaque
// (0xFF in the top byte); 0xFF000000 for a picture that does not decode.
ColorRef PictureColour(std::string_view picture, int samples = metrics::kPictureColourSamples);
// The same of a picture decoded already; 0xFF000000 for an empty one.
ColorRef PictureColour(const draw::Image& picture, int samples = metrics::kPictureColourSamples);

// The picture faded into `colour` on its bottom edge and on its right
// (top-left placement) or left (top-right placement) edge; empty for an
// empty picture.
draw::Bitmap FadedPicture(const draw::Image& picture, ColorRef colour, skin_api::PictureMode mode);

// The decoded picture as windows draw it in `mode`: faded into `colour` for
// the placements that fade, as it is for the others.
draw::Bitmap PlacedPicture(draw::Bitmap decoded, ColorRef colour, skin_api::PictureMode mode);

}  // namespace fernwick::skin
