// The program's message boxes in the skin: a rounded, frameless box 6 pixels
// wider than Qt made it and as tall as its panel needs, centred over its
// owner, painted with the photograph under white panels, its title in glow
// text, a painted close button, the skin's push buttons, its texts as glow
// text, and a fade-in to alpha 240 where windows have an opacity. The box
// keeps running itself (modal loop, buttons, keyboard); only its look and
// its caption's reactions change.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>

#include "skin/engine_state.h"
#include "skin/frame.h"

namespace fernwick::skin {

// Where a box of its present size stands: over the middle of its owner
// window, or of the screen without one, and whole on that screen.
QPoint BoxPlace(const QWidget& box);

// The row of the panel's dark line in a box of `height`: the panel, which
// holds the buttons, is the bottom 32 % of the box.
int PanelLine(int height);

// The height a box needs so that its text stands clear above the panel line
// and its buttons inside the panel, at least `natural`; sets the bottom
// margin of the box's layout so that the buttons stand in the middle of the
// panel at that height. `natural` when the box is not Qt's usual message box.
int FitPanel(QMessageBox& box, int natural);

// Draws the whole box into its record's composition surface; keeps the
// background (before the controls) and the picture under the close button.
void RenderMessageBox(SkinnedWindow& box, const EngineState& engine);
// The close button of the box, normal or hovered, on the composition surface.
void DrawMessageBoxClose(SkinnedWindow& box, const EngineState& engine, bool hovered);
// Whether a box point is on the painted close button.
bool OnMessageBoxClose(const SkinnedWindow& box, QPoint point);

// The event filter of a skinned box; it holds the box's record.
class MessageBoxProcedure final : public QObject {
 public:
  MessageBoxProcedure(QMessageBox& box, std::shared_ptr<SkinnedWindow> record, EngineState& engine);
  ~MessageBoxProcedure() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  // The opacity steps asked for so far.
  const std::vector<double>& FadeSteps() const { return m_fadeSteps; }

 private:
  void FadeStep();
  // Stands the box where BoxPlace says, on the widget and its native window.
  void Place();
  // Puts the box back where BoxPlace says when the window system has it
  // elsewhere after its first paint: a few times, and never once the user
  // has taken the caption.
  void KeepPlace();

  QPointer<QWidget> m_box;
  std::shared_ptr<SkinnedWindow> m_record;
  EngineState& m_engine;
  QTimer m_fade;
  int m_fadeStep = 0;  // 0: not started
  std::vector<double> m_fadeSteps;
  int m_widened = 0;    // the width the box was last widened to
  int m_lateMoves = 0;  // put right by KeepPlace
  bool m_userMoves = false;
  bool m_watchesWindow = false;  // KeepPlace hears of the native window's moves
};

}  // namespace fernwick::skin
