// The skin engine as the program's handlers see it: the entry operations they
// call when a window is created. No Qt, so that the handlers stay headless;
// the desktop program passes the engine of skin/, a program without a skin
// passes NoSkin. The engine of skin/ also catches every window and message box
// of the Qt runtime before it is first shown, which gives the program's
// message boxes (the skinned look of SkinMessageBox) their look.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace fernwick::skin_api {

// A Windows colour value 0x00BBGGRR.
using ColorRef = std::uint32_t;

// Where the background picture stands in a window's client area.
enum class PictureMode : int {
  FadedTopLeft = 0,   // natural size at (0, 0), faded on its right and bottom edges
  FadedTopRight = 1,  // natural size, right-aligned, faded on its left and bottom edges
  Centred = 2,        // natural size, centred
  Stretched = 3,      // stretched over the whole client area
  TiledAcross = 4,    // repeated across the client width at natural height
};

// What closing a skinned window plays.
enum class ClosingEffect : int {
  None = 0,
  ShrinkAndFade = 1,
  PulseAndFade = 2,
};

struct SkinMenuItem {
  int id = 0;
  Text first;
  Text second;
};

// The options of SkinWindow, numbered as the engine numbers them; an option
// left empty was not given and takes the engine's default.
struct SkinWindowOptions {
  std::optional<int> captionHeight;           // 1
  std::optional<int> systemBox;               // 2
  std::optional<int> sizable;                 // 3
  std::optional<int> helpButton;              // 4
  std::optional<int> mainMenuButton;          // 5
  std::optional<int> showTitle;               // 6
  std::optional<int> captionBand;             // 7
  std::optional<int> menuItemCount;           // 8
  std::vector<SkinMenuItem> menuItems;        // 9
  Bytes ownPicture;                           // 10
  std::optional<PictureMode> ownPictureMode;  // 11
  std::optional<ColorRef> tintColour;         // 12
  std::optional<int> tintAlpha;               // 13
  std::optional<int> noCloseButton;           // 14
};

class SkinEngine {
 public:
  virtual ~SkinEngine() = default;
  // Once, before any window is created.
  virtual void StartSkinEngine() = 0;
  // The background of every window skinned afterwards.
  virtual void SetSkinTheme(const Text& skinFile, std::string_view picture,
                            std::optional<ColorRef> pictureColour,
                            std::optional<ColorRef> themeColour,
                            std::optional<PictureMode> pictureMode) = 0;
  virtual void SetControlSkinOptions(int controlsOn, std::optional<int> overlayAlpha,
                                     std::optional<int> fourthSwitch) = 0;
  // Skins a top-level window and its controls; a second call does nothing.
  virtual void SkinWindow(runtime::WindowId window, const SkinWindowOptions& options) = 0;
  // 1 when the window is skinned (and now plays `effect`), else 0.
  virtual int SetClosingEffect(runtime::WindowId window, ClosingEffect effect) = 0;
  // The window's 1-based place in the engine's table; 0 when not skinned.
  virtual int FindSkinnedWindow(runtime::WindowId window) = 0;
};

// No skin at all: the headless runtime's windows have nothing to draw.
class NoSkin final : public SkinEngine {
 public:
  void StartSkinEngine() override {}
  void SetSkinTheme(const Text&, std::string_view, std::optional<ColorRef>, std::optional<ColorRef>,
                    std::optional<PictureMode>) override {}
  void SetControlSkinOptions(int, std::optional<int>, std::optional<int>) override {}
  void SkinWindow(runtime::WindowId, const SkinWindowOptions&) override {}
  int SetClosingEffect(runtime::WindowId, ClosingEffect) override { return 0; }
  int FindSkinnedWindow(runtime::WindowId) override { return 0; }
};

}  // namespace fernwick::skin_api
