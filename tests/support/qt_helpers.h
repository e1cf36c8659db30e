// Small helpers for driving real widgets in tests.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <functional>

namespace fernwick::testing {

// Processes events until `done` or until the time is up; gives `done`.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Processes events for a while, so that timers and held repaints run.
inline void PumpFor(int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Presses `button` of the next message box that appears, once it is shown.
inline void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr,
                                 QString* title = nullptr) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, button, text, title] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      if (text) *text = box->text();
      if (title) *title = box->windowTitle();
      poll->deleteLater();
      if (button == QMessageBox::NoButton)
        box->close();
      else
        box->button(button)->click();
      return;
    }
  });
  poll->start(10);
}

}  // namespace fernwick::testing
