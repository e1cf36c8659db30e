// The skin's numbers in one place: sizes of the frame and its caption
// buttons, the hover fade's pacing, the numbers of every control painter,
// the message box and the closing effects, and the colours and alphas of the
// window background named by what they paint.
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

// A caption button's hover fade: eight steps of 30 alpha, one every 20 ms.
inline constexpr std::chrono::milliseconds kFadeInterval{20};
inline constexpr int kHoverFadeSteps = 8;
inline constexpr int kFadeAlphaStep = 30;
inline constexpr int kFullHoverAlpha = kHoverFadeSteps * kFadeAlphaStep;  // 240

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

// The numbers of the control painters, the message box and the closing
// effects, named Kind_Property.
struct Metrics {
  // Push buttons, check boxes and radio buttons.
  static constexpr int Button_Corner = 5;
  static constexpr float CheckBox_BoxSize = 12;  // the box, and a radio button's circle
  // The glyph as the caption's place counts it, the gap after it, and what
  // the caption leaves free on the right.
  static constexpr float CheckBox_GlyphWidth = 13;
  static constexpr float CheckBox_CaptionGap = 2;
  static constexpr float CheckBox_CaptionRight = 4;
  static constexpr int CheckBox_GlowCorner = 6;

  // Edit boxes, lists and their headers.
  static constexpr int Edit_ClientEdge = 2;  // the ring between the frame and the text
  static constexpr int List_FrameWidth = 2;
  static constexpr int Header_SectionMargin = 6;  // between a section's edge and its caption

  // Scroll bars: the system's thickness, which is also an arrow button's
  // length; the face drawn on an arrow button is shorter.
  static constexpr int ScrollBar_Extent = 17;
  static constexpr int ScrollBar_ArrowFace = 15;
  static constexpr int ScrollBar_Corner = 5;

  // The other kinds.
  static constexpr int Trackbar_ChannelThickness = 4;
  static constexpr int Trackbar_Corner = 5;
  static constexpr int ProgressBar_Corner = 5;
  static constexpr int UpDown_Corner = 3;
  static constexpr int ComboBox_ButtonCorner = 4;
  static constexpr int TabControl_Corner = 5;

  // Message boxes: widened beyond what Qt makes them, a close button in a
  // strip of their own, the fade-in, and the panel at the bottom that holds
  // the buttons, with room kept between its line and what is above and in it.
  static constexpr int MessageBox_Widening = 6;
  static constexpr int MessageBox_CloseWidth = 36;
  static constexpr int MessageBox_StripHeight = 22;
  static constexpr int MessageBox_FadeInSteps = 10;
  static constexpr int MessageBox_FadeInAlphaStep = 24;  // it ends at 240, a little see-through
  static constexpr double MessageBox_PanelShare = 0.32;
  static constexpr int MessageBox_PanelRoom = 4;

  // The closing effects: ten frames, each 25 alpha less.
  static constexpr int ClosingEffect_Frames = 10;
  static constexpr int ClosingEffect_AlphaStep = 25;
};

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

// Controls.
inline constexpr ColorRef kDisabledFace = 0xC0C0C0;
inline constexpr ColorRef kFocusGlow = 0xDDCA22;
inline constexpr ColorRef kButtonShadow = 0x808080;

}  // namespace colours

}  // namespace fernwick::skin
