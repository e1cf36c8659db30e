// The skin engine of the desktop program: engine state and the table of
// skinned windows. Windows are reached through the Qt runtime's accessor;
// once started, the engine gives every window and message box of the runtime
// its look before it is first shown.
#pragma once

#include <QtCore/QObject>

#include <vector>

#include "runtime/qt/qt_runtime.h"
#include "skin_api/skin_engine.h"

namespace fernwick::skin {

// The engine state that SetSkinTheme and SetControlSkinOptions change and
// windows skinned afterwards take.
struct EngineState {
  Bytes picture;
  std::optional<skin_api::ColorRef> pictureColour;
  skin_api::ColorRef themeColour = 0xFF8800;
  skin_api::PictureMode pictureMode = skin_api::PictureMode::TiledAcross;
  int controlsOn = 1;
  int overlayAlpha = 160;
  bool translucentControls = false;
  int fourthSwitch = 1;
};

// One skinned window.
struct SkinnedWindow {
  runtime::WindowId window = 0;
  skin_api::SkinWindowOptions options;
  skin_api::ClosingEffect closingEffect = skin_api::ClosingEffect::None;
};

class Engine final : public skin_api::SkinEngine {
 public:
  explicit Engine(runtime::QtRuntime& runtime);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Sets up the application's style and font and starts catching the
  // runtime's windows before they are shown. User-interface thread.
  void StartSkinEngine() override;
  void SetSkinTheme(const Text& skinFile, std::string_view picture,
                    std::optional<skin_api::ColorRef> pictureColour,
                    std::optional<skin_api::ColorRef> themeColour,
                    std::optional<skin_api::PictureMode> pictureMode) override;
  void SetControlSkinOptions(int controlsOn, std::optional<int> overlayAlpha,
                             std::optional<int> fourthSwitch) override;
  void SkinWindow(runtime::WindowId window, const skin_api::SkinWindowOptions& options) override;
  int SetClosingEffect(runtime::WindowId window, skin_api::ClosingEffect effect) override;
  int FindSkinnedWindow(runtime::WindowId window) override;

  const EngineState& State() const { return m_state; }

 private:
  // Gives a window or message box that is about to be shown its controls' look.
  void BeforeShow(QWidget& window);
  // Forgets a window that the runtime has destroyed; later records move up.
  void Forget(runtime::WindowId window);

  runtime::QtRuntime& m_runtime;
  QObject m_context;                     // the engine's connections end with it
  bool m_started = false;                // user-interface thread only
  EngineState m_state;                   // user-interface thread only
  std::vector<SkinnedWindow> m_windows;  // user-interface thread only; entry k - 1 is record k
};

}  // namespace fernwick::skin
