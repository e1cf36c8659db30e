// What the skin's tests share: the stored photograph, and mouse and plain
// events sent straight to a widget (through its event filters), as the
// window system would deliver them.
#pragma once

#include <gtest/gtest.h>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <fstream>
#include <functional>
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

// Runs `act` on the next message box once it is shown, or `afterMs` later
// (to let it paint and fade in first).
inline void WithNextBox(const std::function<void(QMessageBox&)>& act, int afterMs = 0) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, afterMs] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      poll->stop();
      poll->deleteLater();
      if (afterMs == 0)
        act(*box);
      else
        QTimer::singleShot(afterMs, box, [box, act] { act(*box); });
      return;
    }
  });
  poll->start(5);
}

// The engine's record of a skinned window; null when it has none.
inline skin::SkinnedWindow* RecordOf(skin::Engine& engine, const QWidget& window) {
  for (int i = 1; engine.Record(i) != nullptr; ++i)
    if (engine.Record(i)->window == &window) return engine.Record(i);
  return nullptr;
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
