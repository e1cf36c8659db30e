/*
 * Applies the shared skin to one window: first the engine-wide theme and control options, then
 * that window's frame and closing effect.
 */
#include "app/program_skin.h"

namespace fernwick::resources {
std::string_view BackgroundPicture();
}

namespace fernwick::app {

void ApplyProgramSkin(skin_api::SkinEngine& skin, runtime::WindowId window) {
  // The theme is set on the engine again for every window, before that window is skinned.
  skin.SetSkinTheme({}, resources::BackgroundPicture(), std::nullopt, kThemeColour,
                    skin_api::PictureMode::Stretched);
  skin.SetControlSkinOptions(1, kControlOverlayAlpha, std::nullopt);
  skin_api::SkinWindowOptions options;
  options.sizable = 0;
  options.noCloseButton = 0;
  skin.SkinWindow(window, options);
  skin.SetClosingEffect(window, skin_api::ClosingEffect::PulseAndFade);
}

}  // namespace fernwick::app
