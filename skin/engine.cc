#include "skin/engine.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "runtime/qt/picture_button.h"
#include "skin/application.h"
#include "skin/controls/picture_button.h"
#include "skin/controls/report_list.h"

namespace fernwick::skin {

Engine::Engine(runtime::QtRuntime& runtime) : m_runtime(runtime) {}

Engine::~Engine() {
  // The runtime may outlive the engine: it must not call into it any more.
  if (m_started) m_runtime.SetBeforeShowHook(nullptr);
}

void Engine::StartSkinEngine() {
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    SetUpApplication(*application);
  m_runtime.SetBeforeShowHook([this](QWidget* window) { BeforeShow(*window); });
  m_started = true;
}

void Engine::BeforeShow(QWidget& window) {
  for (QTableView* list : window.findChildren<QTableView*>()) controls::SkinReportList(*list);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (dynamic_cast<runtime::PictureButton*>(button) != nullptr)
      new controls::PictureButtonSkin(*button);  // owned by the button
}

void Engine::SetSkinTheme(const Text& /*skinFile*/, std::string_view picture,
                          std::optional<skin_api::ColorRef> pictureColour,
                          std::optional<skin_api::ColorRef> themeColour,
                          std::optional<skin_api::PictureMode> pictureMode) {
  m_state.picture.assign(picture);
  m_state.pictureColour = pictureColour;
  if (themeColour) m_state.themeColour = *themeColour;
  if (pictureMode) m_state.pictureMode = *pictureMode;
}

void Engine::SetControlSkinOptions(int controlsOn, std::optional<int> overlayAlpha,
                                   std::optional<int> fourthSwitch) {
  m_state.controlsOn = controlsOn;
  m_state.overlayAlpha = overlayAlpha.value_or(160);
  m_state.translucentControls = overlayAlpha.has_value();
  m_state.fourthSwitch = fourthSwitch.value_or(1);
}

void Engine::SkinWindow(runtime::WindowId window, const skin_api::SkinWindowOptions& options) {
  if (FindSkinnedWindow(window) != 0) return;
  QWidget* widget = m_runtime.WindowWidget(window);
  if (widget == nullptr) return;
  m_windows.push_back({window, options, skin_api::ClosingEffect::None});
  QObject::connect(widget, &QObject::destroyed, &m_context, [this, window] { Forget(window); });
}

int Engine::SetClosingEffect(runtime::WindowId window, skin_api::ClosingEffect effect) {
  const int index = FindSkinnedWindow(window);
  if (index == 0) return 0;
  m_windows[static_cast<std::size_t>(index - 1)].closingEffect = effect;
  return 1;
}

int Engine::FindSkinnedWindow(runtime::WindowId window) {
  for (std::size_t i = 0; i < m_windows.size(); ++i)
    if (m_windows[i].window == window) return static_cast<int>(i) + 1;
  return 0;
}

void Engine::Forget(runtime::WindowId window) {
  std::erase_if(m_windows,
                [window](const SkinnedWindow& record) { return record.window == window; });
}

}  // namespace fernwick::skin
