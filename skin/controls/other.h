// The control kinds beyond buttons, edits and lists that the skin draws when
// a skinned window holds them (none is in the program's own windows): combo
// boxes, trackbars, progress bars, up-down controls, toolbars and tab
// controls, whose pages are containers with a picture of their own for the
// controls inside. Here is what they share: attaching them, each kind in a
// numbered list of its own, and the event filter that keeps their hover,
// press and focus; each kind's look is in a file of its own.
#pragma once

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

enum class OtherKind { ComboBox, Trackbar, ProgressBar, UpDown, Toolbar, Container };

// Attaches the other kinds among the direct children of `within` (the
// window when null), each kind in its own numbered list; a tab control's
// pages become containers whose children are attached in turn.
void AttachOthers(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                  QWidget* within = nullptr);

class OtherProcedure : public ControlProcedure {
 public:
  OtherProcedure(QWidget& control, OtherKind kind, std::shared_ptr<SkinnedWindow> owner,
                 ControlSkin& entry, int number, EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  ControlSkin& Entry() const { return m_entry; }
  // Whether the control is drawn hot: the one under the mouse of the kinds
  // that show it.
  bool Hot() const;

 private:
  // Draws the kind's look of `part` (the control, or a part of it that the
  // filter watches) over its veiled canvas.
  virtual void PaintPart(draw::Graphics& graphics, QWidget& part) = 0;
  // The part of the control under a point that lights up on its own: 1 the
  // first half, 2 the second; 0 for none, or for a kind without parts.
  virtual int PartAt(QPoint /*point*/) const { return 0; }

  void Paint(QWidget& part, const QRegion& area);

  OtherKind m_kind;
  ControlSkin& m_entry;
};

}  // namespace fernwick::skin::controls
