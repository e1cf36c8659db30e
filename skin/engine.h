// The skin engine of the desktop program: engine state and the table of
// skinned windows. Windows are reached through the Qt runtime's accessor;
// once started, the engine gives every window and message box of the runtime
// its controls' look before it is first shown, and SkinWindow draws a
// window's frame and background itself.
#pragma once

#include <QtCore/QObject>
#include <QtWidgets/QMessageBox>

#include "runtime/qt/qt_runtime.h"
#include "skin/engine_state.h"
#include "skin/frame.h"
#include "skin_api/skin_engine.h"

namespace fernwick::skin {

class Engine final : public skin_api::SkinEngine {
 public:
  explicit Engine(runtime::QtRuntime& runtime);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Starts the drawing layer, draws the caption images and the icon, sets
  // up the application's style and font and starts catching the runtime's
  // windows before they are shown. User-interface thread.
  void StartSkinEngine() override;
  // Starts decoding the picture a theme is about to be set with, while the
  // program builds its window: SetSkinTheme with the same bytes takes the
  // decoding up. After StartSkinEngine.
  void PreparePicture(std::string_view picture) { m_state.picture.Prepare(picture); }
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
  // Record k (1-based) of the table; nullptr outside it.
  SkinnedWindow* Record(int index) const;
  FrameProcedure* Procedure(int index) const;
  const WindowTable& Table() const { return m_windows; }

 private:
  // Gives a window or message box that is about to be shown its controls' look.
  void BeforeShow(QWidget& window);
  // Gives one of the program's message boxes the skin's look.
  void SkinMessageBoxDialog(QMessageBox& box);
  // Forgets a window that is being destroyed; later records move up and are
  // numbered again, their controls with them.
  void Unskin(const SkinnedWindow* record);
  // Puts a new record at the end of the table and publishes its number.
  void Add(std::shared_ptr<SkinnedWindow> record);

  runtime::QtRuntime& m_runtime;
  QObject m_context;       // the engine's connections end with it
  bool m_started = false;  // user-interface thread only
  EngineState m_state;     // user-interface thread only
  WindowTable m_windows;   // user-interface thread only; entry k - 1 is record k
};

}  // namespace fernwick::skin
