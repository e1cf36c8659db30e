// The frame of a skinned window: the caption (icon, title and the caption
// buttons with their looks), the hover fade, and the mouse handling that
// drags, resizes, minimises, maximises and closes the window. The frame
// procedure is the engine's event filter on the window: what it handles it
// consumes only where the window's own handling must not run (painting);
// everything else goes on to the window.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <memory>

#include "skin/engine_state.h"
#include "skin/window_record.h"

namespace fernwick::skin {

// The strip and the rectangles of the caption buttons at the window's width.
void LayOutCaptionButtons(FrameState& frame, int clientWidth);

// The 1-based caption button under a client point, 0 for none.
int HitTestCaption(const FrameState& frame, QPointF point);

// The icon and the title text (the window's title unless `text` is given).
void DrawTitle(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
               const QString* text = nullptr);

// Button `button` (1-based) at a hover alpha on the composition surface.
void DrawButton(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
                int button, int alpha);

// Where a press may start a resize of a sizable window; edges as Qt names
// them, none inside.
Qt::Edges ResizeZone(QPoint point, QSize client);

// The window procedure of one skinned window: an event filter that holds the
// window's record.
class FrameProcedure final : public QObject {
 public:
  FrameProcedure(QWidget& window, std::shared_ptr<SkinnedWindow> record, EngineState& engine);
  ~FrameProcedure() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  // One 20 ms step of the hover fade.
  void FadeTick();
  bool FadeTimerActive() const { return m_fadeTimer.isActive(); }

 private:
  bool Paint(const QRegion& area);
  void MouseMove(const QMouseEvent& event);
  void MouseLeave();
  void MousePress(const QMouseEvent& event);
  void MouseRelease(const QMouseEvent& event);
  void DoubleClick(const QMouseEvent& event);
  void Click(int button);
  // Draws a button outside a full render and repaints its rectangle.
  void ShowButton(int button, int alpha);
  void ShowPressed(int button);
  void ShowTitle(const QString& text);
  // Plays the window's closing effect and closes it after; false when it
  // closes at once.
  bool PlayClosingEffect();

  QPointer<QWidget> m_window;
  std::shared_ptr<SkinnedWindow> m_record;
  EngineState& m_engine;
  QTimer m_fadeTimer;
};

}  // namespace fernwick::skin
