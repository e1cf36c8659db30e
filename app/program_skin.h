// The skin steps that every window of the program runs when it is created.
#pragma once

#include "runtime/runtime.h"
#include "skin_api/skin_engine.h"

namespace fernwick::app {

// The theme colour of every highlight (0x00BBGGRR).
inline constexpr skin_api::ColorRef kThemeColour = 0xFF8800;
// How much of the photograph shows through the white face of a control
// (0 transparent .. 255 opaque white).
inline constexpr int kControlOverlayAlpha = 100;

// The stored photograph stretched over the window, the theme colour, controls
// skinned with the overlay alpha, not sizable, with a close button, and the
// pulse-and-fade effect on closing.
void ApplyProgramSkin(skin_api::SkinEngine& skin, runtime::WindowId window);

}  // namespace fernwick::app
