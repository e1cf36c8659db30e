/*
 * Draws the window's labels as glow text over its background and keeps label text off the border.
 * AttachLabels installs a LabelProcedure on every label anywhere in the window; that filter takes
 * over each paint event, building a canvas of the background under the label, drawing black text
 * with a white glow, presenting it into the composition surface and painting it onto the label, so
 * the label's own painting never runs. InsetLabelsFromBorder widens only those margins a label
 * needs to clear the border, keeping larger existing ones.
 */
#include "skin/controls/label.h"

#include <QtCore/QEvent>
#include <QtGui/QFontInfo>

#include <algorithm>

#include "skin/painting.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

void InsetLabelsFromBorder(QWidget& window, int border) {
  // The first x under the right border: for a 400-wide window with border 8 it is 392, so a label
  // over 0..399 gets margins of 8 on each side.
  const int right = window.width() - border;
  for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect place = label->geometry();
    const QMargins margins = label->contentsMargins();
    label->setContentsMargins(std::max(margins.left(), border - place.left()), margins.top(),
                              std::max(margins.right(), place.right() + 1 - right),
                              margins.bottom());
  }
}

void AttachLabels(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine) {
  if (window->window == nullptr) return;
  std::deque<QPointer<QWidget>>& statics = window->controls.statics;
  // Every label at any depth, not only direct children.
  for (QLabel* label : window->window->findChildren<QLabel*>()) {
    if (IsAttached(*label)) continue;
    statics.emplace_back(label);
    // The canvas covers the whole label on each paint.
    label->setAttribute(Qt::WA_OpaquePaintEvent);
    new LabelProcedure(*label, window, static_cast<int>(statics.size()), engine);
  }
}

LabelProcedure::LabelProcedure(QLabel& label, std::shared_ptr<SkinnedWindow> owner, int number,
                               EngineState& engine)
    : ControlProcedure(label, std::move(owner), number, engine) {}

bool LabelProcedure::eventFilter(QObject* watched, QEvent* event) {
  // Only the label's own paint events are taken over.
  if (watched != m_control || event->type() != QEvent::Paint) return false;
  auto* label = qobject_cast<QLabel*>(m_control.data());
  if (label == nullptr) return false;
  Paint(*label);
  // Handled, so the label does not paint its text again.
  return true;
}

void LabelProcedure::Paint(QLabel& label) {
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(Owner(), label, label.rect());
  if (!canvas) return;
  const QString text = label.text();
  // Blank text draws nothing, but the background is still presented and painted.
  if (!text.trimmed().isEmpty()) {
    draw::Graphics graphics;
    graphics.CreateOnImage(canvas->Surface());
    const QFont& font = label.font();
    // Point-sized fonts report no pixel size, so it is taken from the font as resolved.
    const float size =
        font.pixelSize() > 0 ? static_cast<float>(font.pixelSize()) : QFontInfo(font).pixelSize();
    TextStyle style{Gbk(font.family().toStdString()), size,
                    font.bold() ? draw::kBold : draw::kRegular, draw::kNear};
    // The layout box starts 2 pixels left and is wider than the label by the size plus 10, so a
    // 100-wide label at 12 pixels gets 122; only what falls on the label's canvas is kept.
    DrawGlowText(graphics, Gbk(text.toStdString()),
                 QRectF(-2, 0, label.width() + size + 10, label.height()), colours::kBlack,
                 colours::kWhite, metrics::kGlowReduction, style);
  }
  canvas->Present(label);
  canvas->PaintOnto(label);
}

}  // namespace fernwick::skin::controls
