// Edit boxes over the window's picture: the text area shows the background
// under the edit veiled with white, a thin frame around it shows focus and
// hover, and a multi-line edit's scroll bar is the skin's. Typing, the caret,
// selection and input methods stay the edit's own.
#pragma once

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// Attaches the window's direct single-line and multi-line edits.
void AttachEdits(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                 QWidget* within = nullptr);

enum class EditFrame { Idle, Focused, Hot };

// The frame of an edit of `size`: the veil over the whole canvas, then the
// border by state.
void PaintEditFrame(draw::Graphics& graphics, QSize size, EditFrame state,
                    const EngineState& engine);

class EditProcedure final : public ControlProcedure {
 public:
  EditProcedure(QWidget& edit, std::shared_ptr<SkinnedWindow> owner, EditSkin& entry, int number,
                EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;
  EditFrame Frame() const;

 private:
  void PaintFrame(QWidget& edit, const QRegion& area, bool keepViewport);
  void PaintViewport(QWidget& viewport, const QRegion& area);
  void Hover();

  EditSkin& m_entry;
  QPointer<QWidget> m_viewport;  // a multi-line edit's text area
};

}  // namespace fernwick::skin::controls
