// The state the whole engine shares: the theme that windows skinned
// afterwards take, the control switches, the images, and the caption button
// under the mouse (one for all windows).
#pragma once

#include <optional>

#include "draw/draw.h"
#include "skin/images.h"
#include "skin/metrics.h"
#include "skin/theme_picture.h"

namespace fernwick::skin {

struct EngineState {
  ColorRef themeColour = colours::kDefaultTheme;
  skin_api::PictureMode pictureMode = skin_api::PictureMode::TiledAcross;
  ThemePicture picture;  // with its colour
  int themeSerial = 0;   // counts the theme's changes
  int controlsOn = 1;
  int overlayAlpha = 160;
  bool translucentControls = false;
  int fourthSwitch = 1;
  int borderWidth = metrics::kBorderWidth;
  bool firstSizePending = true;
  unsigned drawingToken = 0;
  SkinImages images;
  int hoveredCaptionButton = 0;  // 1-based, 0 for none
};

}  // namespace fernwick::skin
