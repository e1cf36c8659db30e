// The closing effects: a snapshot of the window shrinking while it fades
// (shrink-and-fade), or shrinking and growing back while it fades
// (pulse-and-fade), shown by a frameless window of its own while the real
// window waits to close. The frames are played from the event loop, so the
// window's other work (rows arriving from workers) goes on meanwhile.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

#include "draw/draw.h"
#include "skin_api/skin_engine.h"

namespace fernwick::skin {

struct EffectFrame {
  QRect rect;       // where the frame stands on the screen
  int alpha = 255;  // 0 transparent .. 255 opaque
  int pauseMs = 0;  // after showing it
};

// The ten frames of an effect for a window at `window` (screen rectangle);
// none for no effect.
std::vector<EffectFrame> EffectFrames(skin_api::ClosingEffect effect, QRect window);

// The snapshot scaled to one frame's size.
draw::Bitmap FrameImage(const draw::Image& snapshot, QSize size);

// The image with each pixel's alpha scaled by `alpha` (0..255).
void FadeImage(draw::Bitmap& image, int alpha);

// A frameless, see-through window that shows the frames one after another
// and then calls `done`. It deletes itself at the end.
class EffectWindow final : public QWidget {
 public:
  EffectWindow(draw::Bitmap snapshot, std::vector<EffectFrame> frames, std::function<void()> done);

  // The alpha each frame asked for, in order.
  const std::vector<int>& Requested() const { return m_requested; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Next();

  draw::Bitmap m_snapshot;
  draw::Bitmap m_frame;
  std::vector<EffectFrame> m_frames;
  std::size_t m_next = 0;
  std::function<void()> m_done;
  std::vector<int> m_requested;
  QTimer m_pause;
};

}  // namespace fernwick::skin
