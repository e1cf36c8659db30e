/*
 * Gives each runtime::PictureButton among a skinned window's direct children a drawn look: a
 * magnifying glass on a rounded face. The filter handles only Paint, so clicks, focus and keys
 * keep the button's own behaviour. The look is chosen at each paint from the button's enabled,
 * down and under-mouse state.
 */
#include "skin/controls/picture_button.h"

#include <QtGui/QPaintEvent>

#include <algorithm>

#include "runtime/qt/picture_button.h"
#include "skin/painting.h"

namespace fernwick::skin::controls {

void AttachPictureButtons(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine) {
  if (window->window == nullptr) return;
  for (QAbstractButton* button :
       window->window->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    // Only runtime::PictureButton instances are skinned, and a button attached before is skipped.
    if (dynamic_cast<runtime::PictureButton*>(button) == nullptr || IsAttached(*button)) continue;
    new PictureButtonProcedure(*button, window, engine);
    button->update();
  }
}

void PaintPictureButton(draw::Graphics& graphics, QSize size, PictureButtonLook look,
                        ColorRef theme) {
  const auto w = static_cast<float>(size.width()), h = static_cast<float>(size.height());
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  const bool disabled = look == PictureButtonLook::Disabled;
  // The face is inset one pixel on the right and bottom so its outline stays on the canvas; the
  // corner radius is 6.
  const draw::GraphicsPath face = RoundedPath({0, 0, w - 1, h - 1}, 6);
  Fill(graphics, face, disabled ? ToArgb(colours::kDisabledFace) : White(255));
  // Hot and pressed tint the white face at alpha 50 and 90, so the pressed face is the darker.
  if (look == PictureButtonLook::Hot) Fill(graphics, face, ToArgb(theme, 50));
  if (look == PictureButtonLook::Pressed) Fill(graphics, face, ToArgb(theme, 90));
  Outline(graphics, face, disabled ? Black(80) : ToArgb(theme));

  // The glass: a ring, and its handle towards the bottom right.
  const float glass = std::min(w, h) - 6;
  const float radius = glass * 0.32F;
  const float cx = w / 2 - glass * 0.12F, cy = h / 2 - glass * 0.12F;
  const draw::Argb stroke = disabled ? Black(80) : ToArgb(0x333333);
  draw::GraphicsPath ring;
  ring.Create();
  ring.AddEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
  Outline(graphics, ring, stroke, 1.4F);
  draw::Pen handle;
  handle.Create(stroke, 2);
  const float from = radius * 0.72F;
  graphics.DrawLine(handle, cx + from, cy + from, cx + from + glass * 0.28F,
                    cy + from + glass * 0.28F);
}

PictureButtonProcedure::PictureButtonProcedure(QAbstractButton& button,
                                               std::shared_ptr<SkinnedWindow> owner,
                                               EngineState& engine)
    : ControlProcedure(button, std::move(owner), 0, engine) {
  button.setAttribute(Qt::WA_OpaquePaintEvent);  // the canvas covers it whole
}

bool PictureButtonProcedure::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QAbstractButton*>(m_control.data());
  if (button == nullptr || watched != button || event->type() != QEvent::Paint) return false;
  Paint(*button, static_cast<QPaintEvent*>(event)->region());
  return true;  // the button's own painting is replaced
}

void PictureButtonProcedure::Paint(QAbstractButton& button, const QRegion& area) {
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(Owner(), button, button.rect());
  if (!canvas) return;
  // Disabled wins over pressed, and pressed over hot.
  const PictureButtonLook look = !button.isEnabled()   ? PictureButtonLook::Disabled
                                 : button.isDown()     ? PictureButtonLook::Pressed
                                 : button.underMouse() ? PictureButtonLook::Hot
                                                       : PictureButtonLook::Normal;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  PaintPictureButton(graphics, button.size(), look, m_engine.themeColour);
  canvas->Present(button);
  canvas->PaintOnto(button, area);
}

}  // namespace fernwick::skin::controls
