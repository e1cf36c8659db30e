// The look of a picture button: a magnifying glass on a rounded face over
// the window's background, the face tinted by the theme colour under the
// mouse and more when pressed. The button keeps its behaviour; it has no
// entry in a kind's list and no numbers, and takes no part in the hover
// bookkeeping of the other kinds.
#pragma once

#include <QtWidgets/QAbstractButton>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// Gives the picture buttons among the window's direct children their look.
void AttachPictureButtons(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine);

enum class PictureButtonLook { Normal, Hot, Pressed, Disabled };

// The look on a canvas of the button's size.
void PaintPictureButton(draw::Graphics& graphics, QSize size, PictureButtonLook look,
                        ColorRef theme);

class PictureButtonProcedure final : public ControlProcedure {
 public:
  PictureButtonProcedure(QAbstractButton& button, std::shared_ptr<SkinnedWindow> owner,
                         EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QAbstractButton& button, const QRegion& area);
};

}  // namespace fernwick::skin::controls
