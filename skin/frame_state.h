// The frame of one skinned window as the engine keeps it: the switches it
// was skinned with, its caption buttons and their hover fade, its state
// (shown, active, maximised, moved by hand) and its closing effect. The
// painting that uses it lives in frame.* and render.*.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <QtCore/QSize>

#include <optional>
#include <vector>

#include "draw/draw.h"
#include "skin/metrics.h"

namespace fernwick::skin {

enum class CaptionButtonKind : int {
  Close = 0,
  MaximiseRestore = 1,
  Minimise = 2,
  MainMenu = 3,
  Help = 4,
  Custom = 5,
};

struct CaptionButton {
  int width = 0;
  int height = 0;
  const draw::Image* image = nullptr;
  const draw::Image* secondImage = nullptr;  // the restore image of the maximise button
  CaptionButtonKind kind = CaptionButtonKind::Custom;
  Text tooltip;
  QRectF rectangle;  // client coordinates
  // What the button shows now: a hover alpha 0..240, or kPressedLook.
  int shownLook = 0;
};
inline constexpr int kPressedLook = -1;

// One running hover fade: the 1-based button and how many steps it has gone.
struct Fade {
  int button = 0;
  int step = 0;
};

struct FrameState {
  bool laterShow = false;
  skin_api::ClosingEffect closingEffect = skin_api::ClosingEffect::None;
  bool effectPlayed = false;  // the close that follows the effect goes through
  bool closeHovered = false;  // a message box's painted close button
  int captionHeight = metrics::kMinCaptionHeight;
  bool showTitle = true;
  bool captionBand = false;
  draw::Bitmap ownPicture;  // this window's own background, decoded; usually none
  skin_api::PictureMode ownPictureMode = skin_api::PictureMode::TiledAcross;
  ColorRef ownPictureColour = 0xFF000000;
  int tintColour = -1;  // ColorRef, or -1 for no veil
  int tintAlpha = 255;
  std::vector<CaptionButton> captionButtons;  // help, main menu, minimise, maximise, close
  QRectF strip;                               // holds the caption buttons
  bool maximised = false;
  bool minimised = false;
  QSize minimumTrack{metrics::kMinTrackWidth, metrics::kMinTrackHeight};
  QSize maximumTrack;
  bool sizable = true;
  bool systemBox = true;
  bool tooltips = false;  // the caption buttons' tooltips
  ColorRef titleColour = colours::kTitleText;
  int titleOutlineColour = static_cast<int>(colours::kTitleOutline);  // -1: plain text
  Text titleFace;
  int titleFontSize = metrics::kTitleFontSize;
  bool titleBold = true;
  bool titleGlow = false;
  int hoveredButton = 0;
  bool mouseTracked = false;
  Fade fadeIn, fadeOut;
  bool fadeTimerRunning = false;
  // The press that started a move by hand, in global coordinates, and where
  // the window stood then; empty while no such move runs.
  std::optional<QPoint> movePress;
  QPoint moveOrigin;
};

}  // namespace fernwick::skin
