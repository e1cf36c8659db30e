// What every control skin's event filter shares: the control it watches,
// held weakly; its skinned window's record and its number in its kind's
// list, both held from when it is attached; the pairing of installing and
// removing the filter; and the hover bookkeeping of the kinds.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "skin/controls/canvas.h"
#include "skin/engine_state.h"
#include "skin/window_record.h"

namespace fernwick::skin::controls {

class ControlProcedure : public QObject {
 public:
  // Watches the control, and registers itself with the window so that the
  // engine can remove it when it goes. `number` is the control's place in
  // its kind's list of `owner`.
  ControlProcedure(QWidget& control, std::shared_ptr<SkinnedWindow> owner, int number,
                   EngineState& engine);
  ~ControlProcedure() override;

 protected:
  SkinnedWindow& Owner() const { return *m_owner; }
  ControlLists& Controls() const { return m_owner->controls; }
  int Number() const { return m_number; }
  // Watches a part of the control as well (a viewport, a scroll bar).
  void Watch(QWidget& part);

  // The window keeps one control drawn hot, with its kind. The mouse is over
  // this one: true when it must be drawn hot now, that is when it was not
  // the one drawn hot before.
  bool MarkHot(HotKind kind);
  // The mouse has left it: it is drawn hot no more.
  void ClearHot(HotKind kind);
  // Whether it is the one drawn hot.
  bool IsDrawnHot(HotKind kind) const;

  QPointer<QWidget> m_control;
  EngineState& m_engine;

 private:
  std::shared_ptr<SkinnedWindow> m_owner;
  int m_number;
  std::vector<QPointer<QWidget>> m_watched;
};

// Whether the skin already draws `control`: it carries a control skin's filter.
bool IsAttached(const QWidget& control);

// Text and rows drawn over what is behind them: no base fill of their own.
void SeeThrough(QWidget& widget);

// A canvas of `rect` (control coordinates) of the window's background under
// the control, veiled with white at the overlay alpha when controls are
// translucent (opaque white otherwise).
std::optional<ControlCanvas> VeiledCanvas(SkinnedWindow& owner, const EngineState& engine,
                                          const QWidget& control, QRect rect);

}  // namespace fernwick::skin::controls
