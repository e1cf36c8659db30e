// Push buttons, check boxes and radio buttons drawn by the skin over the
// window's background: their looks (normal, hot, focused, pressed, disabled,
// checked), and the event filter that draws each look with the state its
// event passes: hot on entering, plain (or focused while held) on leaving,
// and the window system's state (pushed, focused) on the button's own
// repaints.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

#include <optional>

#include "draw/draw.h"
#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// What a look shows, as item-state bits.
enum ItemState : int {
  kSelected = 0x1,  // pressed
  kDisabled = 0x4,
  kFocus = 0x10,
  kHotLight = 0x40,  // under the mouse
};

// Attaches the push buttons, then the check boxes and radio buttons, among
// the window's direct children (or all its children: a message box keeps its
// buttons in a box of their own); a button that is already attached, and the
// picture button that draws itself, are left out.
void AttachButtons(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                   bool nested = false, QWidget* within = nullptr);

// How a button's caption is drawn.
struct Caption {
  Text text;
  draw::Font font;
  ColorRef colour = 0;
};

// The looks, drawn on a canvas of the button's client size.
void PaintPushButton(draw::Graphics& graphics, QRectF rect, int state, const Caption& caption,
                     ColorRef theme);
void PaintCheckBox(draw::Graphics& graphics, QRectF rect, int state, bool checked,
                   const Caption& caption, ColorRef theme, const draw::Image& tick);
void PaintRadioButton(draw::Graphics& graphics, QRectF rect, int state, bool checked,
                      const Caption& caption, ColorRef theme);

// The tick in the theme colour: each pixel that is not pure white becomes
// the theme colour scaled by its own channels, with an alpha that grows as
// it darkens.
draw::Bitmap TintedTick(const draw::Image& tick, ColorRef theme);

// The event filter of one attached button; holds the button's entry in its
// window's list.
class ButtonProcedure final : public ControlProcedure {
 public:
  ButtonProcedure(QAbstractButton& button, std::shared_ptr<SkinnedWindow> owner, ButtonSkin& entry,
                  int number, EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;
  // How many times the button was painted; the hover rules keep it low.
  int Paints() const { return m_paints; }
  // The item state of the last paint.
  int LastState() const { return m_lastState; }

 private:
  void Paint();
  // The state a repaint of the button's own shows: what the window system
  // would pass in it.
  int RepaintState() const;
  // Repaints with the state an event passes.
  void RedrawWith(int state);

  // Null while the button is being destroyed: it is only a QWidget then.
  QAbstractButton* Button() const { return qobject_cast<QAbstractButton*>(m_control.data()); }

  ButtonSkin& m_entry;
  int m_paints = 0;
  int m_lastState = 0;
  std::optional<int> m_eventState;  // what the next paint shows, when an event chose it
};

}  // namespace fernwick::skin::controls
