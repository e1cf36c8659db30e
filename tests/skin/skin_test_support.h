// What the skin's tests share: the stored photograph, and mouse and plain
// events sent straight to a widget (through its event filters), as the
// window system would deliver them.
#pragma once

#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <fstream>
#include <string>

#include "skin/engine.h"
#include "tests/support/qt_helpers.h"

namespace fernwick::testing {

// The stored 640 x 480 background picture (JPEG).
inline std::string Background() {
  std::ifstream in(FERNWICK_BACKGROUND, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A mouse event at `at`; `button` is held from a press up to its release.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPointF at,
                      Qt::MouseButton button = Qt::NoButton) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// An event without data: Leave, Enter and the like.
inline void SendPlain(QWidget& widget, QEvent::Type type) {
  QEvent event(type);
  QApplication::sendEvent(&widget, &event);
}

// A window of a form, skinned with the photograph, the theme colour and the
// translucent controls as the program skins its windows, shown and painted.
class SkinnedForm : public ::testing::Test {
 protected:
  void Open(const runtime::FormDescription& form) {
    engine.StartSkinEngine();
    engine.SetSkinTheme({}, Background(), std::nullopt, 0xFF8800, skin_api::PictureMode::Stretched);
    engine.SetControlSkinOptions(1, 100, std::nullopt);
    window = rt.CreateForm(form, nullptr);
    skin_api::SkinWindowOptions options;
    options.sizable = 0;
    engine.SkinWindow(window, options);
    rt.ShowWindow(window);
    Settle();
  }
  void TearDown() override {
    rt.CloseWindow(window);
    PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
  }
  // Lets held repaints through: the window paints at most once a frame.
  static void Settle() { PumpFor(50); }
  skin::SkinnedWindow& Record() { return *engine.Record(1); }

  runtime::QtRuntime rt{"/nonexistent"};
  skin::Engine engine{rt};
  runtime::WindowId window = 0;
};

}  // namespace fernwick::testing
