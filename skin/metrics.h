// The skin's numbers in one place: sizes of the frame and its caption
// buttons, the hover fade's pacing, and the colours and alphas of the window
// background named by what they paint.
#pragma once

#include <chrono>
#include <cstdint>

#include "draw/layer.h"
#include "skin_api/skin_engine.h"

namespace fernwick::skin {

using skin_api::ColorRef;

// 0x00BBGGRR with an alpha to the drawing layer's 0xAARRGGBB.
constexpr draw::Argb ToArgb(ColorRef colour, int alpha = 255) {
  return (static_cast<draw::Argb>(alpha & 0xFF) << 24) | ((colour & 0xFF) << 16) |
         (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// 0xAARRGGBB back to 0x00BBGGRR; the alpha goes to `alpha` when asked for.
constexpr ColorRef FromArgb(draw::Argb argb, int* alpha = nullptr) {
  if (alpha != nullptr) *alpha = static_cast<int>(argb >> 24);
  return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
}

namespace metrics {

// The frame.
inline constexpr int kBorderWidth = 3;
inline constexpr int kMinCaptionHeight = 25;
inline constexpr int kWindowCornerEllipse = 5;  // the window shape's corner ellipse
inline constexpr int kOuterBorderCorner = 7;    // arc diameters of the two border lines
inline constexpr int kInnerBorderCorner = 6;
inline constexpr float kOuterBorderWidth = 2;
inline constexpr int kMinTrackWidth = 200;
inline constexpr int kMinTrackHeight = 150;
// Resizing: the edge band and the corner square of a sizable window.
inline constexpr int kResizeBorder = 3;
inline constexpr int kResizeCorner = 10;

// The caption buttons and the strip that holds them at the top right.
inline constexpr int kCaptionButtonWidth = 26;
inline constexpr int kCloseButtonWidth = 38;  // its image; its rectangle is kCloseHitWidth
inline constexpr int kCloseHitWidth = 40;
inline constexpr int kCaptionButtonHeight = 18;
inline constexpr int kCaptionButtonPitch = 27;  // one button and its separator
inline constexpr int kStripHeight = 22;
inline constexpr int kStripMargin = 3;  // beyond the buttons and their separators
inline constexpr int kCloseCorner = 5;  // arc of the close button's top right corner

// The hover fade: eight steps of 30 alpha, one every 20 ms.
inline constexpr std::chrono::milliseconds kFadeInterval{20};
inline constexpr int kFadeSteps = 8;
inline constexpr int kFadeAlphaStep = 30;
inline constexpr int kFullHoverAlpha = kFadeSteps * kFadeAlphaStep;  // 240

// The title: the icon, then the text beside it.
inline constexpr int kTitleLeftOfBorder = 6;
inline constexpr int kTitleTopOfBorder = 1;
inline constexpr int kIconSize = 17;
inline constexpr int kTitleTextLeft = 20;  // from the icon's left
inline constexpr int kTitleTextTop = 2;
inline constexpr int kTitleHeight = 42;
inline constexpr int kTitleSpacing = 10;  // between the title and the strip
inline constexpr char kTitleFace[] = "宋体";
inline constexpr int kTitleFontSize = 12;

// The background.
inline constexpr int kPictureColourSamples = 2000;
inline constexpr double kFadedPictureShare = 0.3;  // of the width, for modes 0 and 1

// Text effects.
inline constexpr char kDefaultFace[] = "宋体";
inline constexpr int kOutlineAlpha = 150;
inline constexpr int kGlowReduction = 4;
inline constexpr int kGlowEchoAlpha = 60;

}  // namespace metrics

// Colours by role: 0x00BBGGRR and the alpha they are drawn at.
namespace colours {

struct Shade {
  ColorRef colour;
  int alpha;
  constexpr draw::Argb Argb() const { return ToArgb(colour, alpha); }
};

inline constexpr ColorRef kDefaultTheme = 0xDDCA22;
inline constexpr ColorRef kBlack = 0x000000;
inline constexpr ColorRef kWhite = 0xFFFFFF;
inline constexpr ColorRef kRed = 0x0000FF;

inline constexpr Shade kOuterBorder{kBlack, 180};
inline constexpr Shade kInnerBorder{kWhite, 180};
inline constexpr Shade kCaptionBandTop{kWhite, 150};
inline constexpr double kTintedBandTopShare = 0.2;  // of the tint alpha at the band's top

inline constexpr ColorRef kTitleText = kWhite;
inline constexpr ColorRef kTitleOutline = 0x808080;

// Caption buttons; a hover look at alpha h takes h / 5, h and h * 0.8.
inline constexpr int kHoverShadeDivisor = 5;
inline constexpr double kGlossLineShare = 0.8;
inline constexpr ColorRef kCloseHover = kRed;
inline constexpr Shade kSheenTop{kWhite, 50};
inline constexpr Shade kPressedTop{kBlack, 80};
inline constexpr Shade kPressedBottom{kWhite, 5};
inline constexpr Shade kClosePressedTop{kRed, 255};
inline constexpr Shade kClosePressedBottom{kWhite, 30};
inline constexpr int kFirstSeparatorAlpha = 100;
inline constexpr int kSeparatorAlpha = 60;

}  // namespace colours

}  // namespace fernwick::skin
