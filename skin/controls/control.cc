#include "skin/controls/control.h"

#include <algorithm>

namespace fernwick::skin::controls {

// Parented to the control, so the filter is deleted with it.
ControlProcedure::ControlProcedure(QWidget& control, std::shared_ptr<SkinnedWindow> owner,
                                   int number, EngineState& engine)
    : QObject(&control),
      m_control(&control),
      m_engine(engine),
      m_owner(std::move(owner)),
      m_number(number) {
  m_owner->controls.filters.emplace_back(this);
  Watch(control);
}

ControlProcedure::~ControlProcedure() {
  // Parts already destroyed are skipped.
  for (const QPointer<QWidget>& part : m_watched)
    if (part) part->removeEventFilter(this);
}

void ControlProcedure::Watch(QWidget& part) {
  part.installEventFilter(this);
  m_watched.emplace_back(&part);
}

bool ControlProcedure::MarkHot(HotKind kind) {
  ControlLists& controls = Controls();
  // The hot number always follows the mouse; drawing is needed only when the number or kind
  // changes: the first move over edit 3 returns true, later moves false.
  controls.hotControl = m_number;
  if (controls.drawnHotControl == m_number && controls.hotKind == kind) return false;
  controls.drawnHotControl = m_number;
  controls.hotKind = kind;
  return true;
}

void ControlProcedure::ClearHot(HotKind kind) {
  // Only the one drawn hot clears the mark, so leaving one control never unmarks another; numbers
  // start at 1, so 0 means none.
  if (IsDrawnHot(kind)) Controls().drawnHotControl = 0;
}

bool ControlProcedure::IsDrawnHot(HotKind kind) const {
  const ControlLists& controls = Controls();
  return controls.hotKind == kind && controls.drawnHotControl == m_number;
}

void SeeThrough(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::AlternateBase, Qt::transparent);
  widget.setPalette(palette);
}

bool IsAttached(const QWidget& control) {
  const QObjectList& children = control.children();
  // Filters are parented to their controls, so a filter child means the control is attached.
  return std::any_of(children.begin(), children.end(), [](const QObject* child) {
    return dynamic_cast<const ControlProcedure*>(child) != nullptr;
  });
}

std::optional<ControlCanvas> VeiledCanvas(SkinnedWindow& owner, const EngineState& engine,
                                          const QWidget& control, QRect rect) {
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(owner, control, rect);
  if (!canvas) return canvas;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  // Translucent controls let the background show through the veil; otherwise white replaces it
  // entirely.
  if (engine.translucentControls) {
    draw::SolidBrush veil;
    veil.Create(ToArgb(colours::kWhite, engine.overlayAlpha));
    graphics.FillRectangle(veil, 0, 0, static_cast<float>(rect.width()),
                           static_cast<float>(rect.height()));
  } else {
    graphics.Clear(ToArgb(colours::kWhite));
  }
  return canvas;
}

}  // namespace fernwick::skin::controls
