// What every control skin's event filter shares: the control it watches,
// held weakly, the way to its skinned window through "Hw_FuID" and its
// number in its kind's list through "Hw_lbID", and the pairing of installing
// and removing the filter.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

#include "skin/controls/canvas.h"
#include "skin/engine_state.h"
#include "skin/frame.h"

namespace fernwick::skin::controls {

inline constexpr char kControlNumber[] = "Hw_lbID";
inline constexpr char kOwnerNumber[] = "Hw_FuID";
inline constexpr char kTextColour[] = "Kj_Ztys";

class ControlProcedure : public QObject {
 public:
  // Numbers the control, watches it, and registers itself with the window
  // so that the engine can remove it when it goes.
  ControlProcedure(QWidget& control, int number, WindowTable& table, int owner,
                   EngineState& engine);
  ~ControlProcedure() override;

 protected:
  // The skinned window of the control; nullptr once it is gone.
  SkinnedWindow* Owner() const;
  int Number() const;
  // This control's record in its kind's list of the owner, the record's
  // widget in `control`; nullptr when it is not there.
  template <typename Record>
  Record* RecordIn(std::vector<Record>& records, QPointer<QWidget> Record::*control) const {
    const int number = Number();
    if (number < 1 || number > static_cast<int>(records.size())) return nullptr;
    Record& record = records[static_cast<std::size_t>(number - 1)];
    return record.*control == m_control ? &record : nullptr;
  }
  // Watches a part of the control as well (a viewport, a scroll bar).
  void Watch(QWidget& part);

  QPointer<QWidget> m_control;
  WindowTable& m_table;
  EngineState& m_engine;

 private:
  std::vector<QPointer<QWidget>> m_watched;
};

// A canvas of `rect` (control coordinates) of the window's background under
// the control, veiled with white at the overlay alpha when controls are
// translucent (opaque white otherwise).
std::optional<ControlCanvas> VeiledCanvas(const WindowTable& table, const EngineState& engine,
                                          const QWidget& control, QRect rect);

}  // namespace fernwick::skin::controls
