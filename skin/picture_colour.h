// What the skin makes of a background picture: its average colour, and the
// picture faded into that colour for the placements that need it.
#pragma once

#include <string_view>

#include "skin/metrics.h"

namespace fernwick::skin {

// The average colour of `samples` pixels at pseudo-random places, opaque
// (0xFF in the top byte); 0xFF000000 for a picture that does not decode.
ColorRef PictureColour(std::string_view picture, int samples = metrics::kPictureColourSamples);

// The picture as PNG, faded into `colour` on its bottom edge and on its
// right (top-left placement) or left (top-right placement) edge.
Bytes FadedPicture(std::string_view picture, ColorRef colour, skin_api::PictureMode mode);

}  // namespace fernwick::skin
