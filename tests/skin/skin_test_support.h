// What the skin's tests share: the stored photograph, and mouse and plain
// events sent straight to a widget (through its event filters), as the
// window system would deliver them.
#pragma once

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <fstream>
#include <string>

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

}  // namespace fernwick::testing
