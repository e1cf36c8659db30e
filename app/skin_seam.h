// Where the windows hand themselves to the skin engine. This default does
// nothing, which is what the headless runtime uses; the desktop program fills
// it with the skin engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace fernwick::app {

// A Windows colour value 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct SkinMenuItem {
  int id = 0;
  Text first;
  Text second;
};

// The options of SkinWindow; an option left empty was not given.
struct SkinWindowOptions {
  std::optional<int> captionHeight;     // 1
  std::optional<int> systemBox;         // 2
  std::optional<int> sizable;           // 3
  std::optional<int> helpButton;        // 4
  std::optional<int> mainMenuButton;    // 5
  std::optional<int> showTitle;         // 6
  std::optional<int> captionBand;       // 7
  std::optional<int> menuItemCount;     // 8
  std::vector<SkinMenuItem> menuItems;  // 9
  Bytes ownPicture;                     // 10
  std::optional<int> ownPictureMode;    // 11
  std::optional<ColorRef> tintColour;   // 12
  std::optional<int> tintAlpha;         // 13
  std::optional<int> noCloseButton;     // 14
};

class SkinSeam {
 public:
  virtual ~SkinSeam() = default;
  virtual void StartSkinEngine() {}
  virtual void SetSkinTheme(const Text& /*skinFile*/, std::string_view /*picture*/,
                            std::optional<ColorRef> /*pictureColour*/,
                            std::optional<ColorRef> /*themeColour*/,
                            std::optional<int> /*pictureMode*/) {}
  virtual void SetControlSkinOptions(int /*controlsOn*/, std::optional<int> /*overlayAlpha*/,
                                     std::optional<int> /*fourthSwitch*/) {}
  virtual void SkinWindow(runtime::WindowId /*window*/, const SkinWindowOptions& /*options*/) {}
  virtual int SetClosingEffect(runtime::WindowId /*window*/, int /*kind*/) { return 0; }
};

// The skin steps that every window of the program runs when it is created:
// the stored picture, theme colour 0xFF8800 and picture mode 3; controls on
// with overlay alpha 100; not sizable and with a close button; pulse-and-fade
// on closing.
void ApplyProgramSkin(SkinSeam& skin, runtime::WindowId window);

}  // namespace fernwick::app
