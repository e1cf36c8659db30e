/*
 * Draws a progress bar as a rounded, veiled track, with the done share filled by a gradient
 * towards the theme colour; ProgressBarProcedure turns the bar's value into that share.
 */
#include "skin/controls/progress_bar.h"

#include <QtWidgets/QProgressBar>

#include <algorithm>

#include "skin/painting.h"

namespace fernwick::skin::controls {

void PaintProgressBar(draw::Graphics& graphics, QSize size, double filled, bool vertical,
                      ColorRef theme) {
  const double W = size.width(), H = size.height();
  Outline(graphics, RoundedPath(QRectF(0, 0, W - 1, H - 1), Metrics::ProgressBar_Corner),
          Black(50));
  const QRectF inside(1, 1, W - 2, H - 2);
  FillAlong(graphics, RoundedPath(inside, 1), inside, vertical, White(160), Black(30));
  // Out-of-range shares are clamped, and with nothing done only the track is drawn.
  const double share = std::clamp(filled, 0.0, 1.0);
  if (share <= 0) return;
  // A vertical bar fills from the bottom: with H 102 and share 0.25, the bar starts at y 76 and is
  // 25 high.
  const QRectF bar = vertical ? QRectF(1, 1 + (H - 2) * (1 - share), W - 2, (H - 2) * share)
                              : QRectF(1, 1, (W - 2) * share, H - 2);
  const draw::GraphicsPath path = RoundedPath(bar, 3);
  FillAlong(graphics, path, bar, vertical, White(90), ToArgb(theme));
  Outline(graphics, path, ToArgb(theme, 150));
}

void ProgressBarProcedure::PaintPart(draw::Graphics& graphics, QWidget& part) {
  auto* progress = qobject_cast<QProgressBar*>(&part);
  if (progress == nullptr) return;
  // A range of 0 or less draws an empty bar; min 0, max 200 and value 50 give a share of 0.25.
  const int span = progress->maximum() - progress->minimum();
  PaintProgressBar(graphics, part.size(),
                   span > 0 ? double(progress->value() - progress->minimum()) / span : 0,
                   progress->orientation() == Qt::Vertical, m_engine.themeColour);
}

}  // namespace fernwick::skin::controls
