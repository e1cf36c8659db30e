/*
 * Builds and plays the closing effects. EffectFrames computes each frame's screen rectangle, alpha
 * and pause. FrameImage scales the window snapshot to a frame's size, and FadeImage bakes the
 * alpha into the pixels where window opacity is unavailable. EffectWindow plays the frames from a
 * single-shot timer: Next shows one frame and waits for its pause. After the last frame it calls
 * `done` and then closes, which deletes the window because of WA_DeleteOnClose.
 */
#include "skin/effects.h"

#include <QtGui/QPaintEvent>

#include <algorithm>
#include <cmath>

#include "skin/metrics.h"
#include "skin/window_system.h"

namespace fernwick::skin {

namespace {

constexpr int kFrames = Metrics::ClosingEffect_Frames;
constexpr int kAlphaStep = Metrics::ClosingEffect_AlphaStep;

// A coordinate moved by a half step, its fraction dropped.
int Half(int at, int step, int sign) {
  // The fraction is cut toward zero: 100 with step 15 gives 107 for sign 1 and 92 for sign -1.
  return static_cast<int>(at + sign * step / 2.0);
}

}  // namespace

std::vector<EffectFrame> EffectFrames(skin_api::ClosingEffect effect, QRect window) {
  std::vector<EffectFrame> frames;
  if (effect == skin_api::ClosingEffect::None) return frames;
  const int W0 = window.width(), H0 = window.height();
  const bool pulse = effect == skin_api::ClosingEffect::PulseAndFade;
  // Pulse steps by 2% of the size, floored; shrink steps by a tenth. For a window 800 wide that is
  // 16 or 80 pixels.
  const int dw = pulse ? static_cast<int>(std::floor(W0 * 0.02)) : W0 / 10;
  const int dh = pulse ? static_cast<int>(std::floor(H0 * 0.02)) : H0 / 10;
  int w = W0, h = H0, x = window.x(), y = window.y(), alpha = 255;
  for (int i = 1; i <= kFrames; ++i) {
    // Pulse shrinks through the first kFrames/2 frames and grows back through the rest; shrink
    // shrinks on every frame. x and y move by half a step, which keeps the frame centred on the
    // window.
    const int sign = !pulse || i <= kFrames / 2 ? 1 : -1;
    w -= sign * dw;
    h -= sign * dh;
    x = Half(x, dw, sign);
    y = Half(y, dh, sign);
    alpha -= kAlphaStep;
    // The pause is 20 - 2i ms for pulse and 20 - i ms for shrink; Next clamps a negative pause to
    // 0.
    frames.push_back({QRect(x, y, w, h), alpha, pulse ? 20 - 2 * i : 20 - i});
  }
  return frames;
}

draw::Bitmap FrameImage(const draw::Image& snapshot, QSize size) {
  draw::Bitmap frame;
  // An empty size or a failed creation returns an empty bitmap, and paintEvent then draws nothing.
  if (size.isEmpty() || !frame.CreateFromSize(size.width(), size.height(), snapshot.Ratio()))
    return frame;
  draw::Graphics graphics;
  graphics.CreateOnImage(frame);
  // Source copy makes the snapshot's own alpha replace the new bitmap's pixels instead of blending
  // onto them.
  graphics.SetCompositingMode(draw::kCompositingSourceCopy);
  graphics.DrawImageRect(snapshot, 0, 0, static_cast<float>(size.width()),
                         static_cast<float>(size.height()));
  return frame;
}

void FadeImage(draw::Bitmap& image, int alpha) {
  const QImage* pixels = image.Pixels();
  // With no pixels, or with full alpha, the image is left as it is.
  if (pixels == nullptr || alpha >= 255) return;
  QImage faded = pixels->convertToFormat(QImage::Format_ARGB32);
  const auto scale = static_cast<unsigned>(std::clamp(alpha, 0, 255));
  for (int y = 0; y < faded.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
    for (int x = 0; x < faded.width(); ++x)
      line[x] = (line[x] & 0x00FFFFFFu) | ((qAlpha(line[x]) * scale / 255u) << 24);
  }
  image.CreateFromPixels(faded);
}

EffectWindow::EffectWindow(draw::Bitmap snapshot, std::vector<EffectFrame> frames,
                           std::function<void()> done)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      m_snapshot(std::move(snapshot)),
      m_frames(std::move(frames)),
      m_done(std::move(done)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  // Single-shot: each Next starts the pause that leads to the following Next.
  m_pause.setSingleShot(true);
  m_pause.setTimerType(Qt::PreciseTimer);
  connect(&m_pause, &QTimer::timeout, this, &EffectWindow::Next);
  // The first frame is shown straight from the constructor.
  Next();
}

void EffectWindow::Next() {
  if (m_next >= m_frames.size()) {
    // The caller's step may close the real window; this one goes after it.
    if (m_done) m_done();
    close();
    return;
  }
  const EffectFrame& frame = m_frames[m_next++];
  m_frame = FrameImage(m_snapshot, frame.rect.size());
  // Every frame's alpha is recorded, whichever way it is then applied.
  m_requested.push_back(frame.alpha);
  // Without a compositing window manager the opacity is asked for and not
  // shown; the frames still shrink and grow. A platform without window
  // opacity gets the alpha in the frame's own pixels: the window is
  // see-through.
  if (WindowOpacityWorks())
    setWindowOpacity(frame.alpha / 255.0);
  else
    FadeImage(m_frame, frame.alpha);
  // The geometry is set before the first show, so the window appears at the frame's rectangle.
  setGeometry(frame.rect);
  if (!isVisible()) show();
  update();
  FlushWindowSystem();  // each frame shows while the user does nothing
  m_pause.start(std::max(frame.pauseMs, 0));
}

void EffectWindow::paintEvent(QPaintEvent* event) {
  if (!m_frame.IsEmpty()) draw::Present(*this, m_frame, QPoint(0, 0), event->region());
}

}  // namespace fernwick::skin
