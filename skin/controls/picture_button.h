// The look of a picture button: a magnifying glass on a rounded face that
// lights up under the mouse and when pressed.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

namespace fernwick::skin::controls {

// Paints the button in place of its own painting; the button keeps its
// behaviour. Lives as long as the button.
class PictureButtonSkin final : public QObject {
 public:
  explicit PictureButtonSkin(QAbstractButton& button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QAbstractButton& button) const;

  QPointer<QAbstractButton> m_button;
};

}  // namespace fernwick::skin::controls
