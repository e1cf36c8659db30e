#include "skin/controls/control.h"

namespace fernwick::skin::controls {

ControlProcedure::ControlProcedure(QWidget& control, int number, WindowTable& table, int owner,
                                   EngineState& engine)
    : QObject(&control), m_control(&control), m_table(table), m_engine(engine) {
  control.setProperty(kControlNumber, number);
  control.setProperty(kOwnerNumber, owner);
  table[static_cast<std::size_t>(owner - 1)]->controlFilters.emplace_back(this);
  Watch(control);
}

ControlProcedure::~ControlProcedure() {
  for (const QPointer<QWidget>& part : m_watched)
    if (part) part->removeEventFilter(this);
}

void ControlProcedure::Watch(QWidget& part) {
  part.installEventFilter(this);
  m_watched.emplace_back(&part);
}

SkinnedWindow* ControlProcedure::Owner() const {
  if (m_control == nullptr) return nullptr;
  const int index = m_control->property(kOwnerNumber).toInt();
  if (index < 1 || index > static_cast<int>(m_table.size())) return nullptr;
  return m_table[static_cast<std::size_t>(index - 1)].get();
}

int ControlProcedure::Number() const {
  return m_control ? m_control->property(kControlNumber).toInt() : 0;
}

std::optional<ControlCanvas> VeiledCanvas(const WindowTable& table, const EngineState& engine,
                                          const QWidget& control, QRect rect) {
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(table, control, rect);
  if (!canvas) return canvas;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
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
