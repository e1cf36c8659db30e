#include "skin/controls/other.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "skin/controls/button.h"
#include "skin/controls/combo_box.h"
#include "skin/controls/edit.h"
#include "skin/controls/list.h"
#include "skin/controls/progress_bar.h"
#include "skin/controls/tab_control.h"
#include "skin/controls/toolbar.h"
#include "skin/controls/trackbar.h"
#include "skin/controls/up_down.h"

namespace fernwick::skin::controls {

// --- Attaching ---------------------------------------------------------------

namespace {

std::vector<ControlSkin>& ListOf(SkinnedWindow& window, OtherKind kind) {
  switch (kind) {
    case OtherKind::ComboBox: return window.combos;
    case OtherKind::Trackbar: return window.trackbars;
    case OtherKind::ProgressBar: return window.progressBars;
    case OtherKind::UpDown: return window.upDowns;
    case OtherKind::Toolbar: return window.toolbars;
    case OtherKind::Container: return window.containers;
  }
  return window.containers;
}

template <typename Procedure>
void Attach(WindowTable& table, int windowIndex, EngineState& engine, QWidget& control,
            OtherKind kind) {
  if (control.property(kControlNumber).isValid()) return;
  SkinnedWindow& window = *table[static_cast<std::size_t>(windowIndex - 1)];
  std::vector<ControlSkin>& list = ListOf(window, kind);
  ControlSkin record;
  record.control = &control;
  record.pageVeil = engine.translucentControls ? engine.overlayAlpha : 255;
  list.push_back(std::move(record));
  control.setAttribute(Qt::WA_OpaquePaintEvent, kind != OtherKind::Container);
  new Procedure(control, static_cast<int>(list.size()), table, windowIndex, engine);
  control.update();
}

}  // namespace

void AttachOthers(WindowTable& table, int windowIndex, EngineState& engine, QWidget* within) {
  SkinnedWindow& window = *table[static_cast<std::size_t>(windowIndex - 1)];
  QWidget* parent = within ? within : window.window.data();
  if (parent == nullptr) return;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* combo = qobject_cast<QComboBox*>(child)) {
      Attach<ComboBoxProcedure>(table, windowIndex, engine, *combo, OtherKind::ComboBox);
    } else if (auto* slider = qobject_cast<QSlider*>(child)) {
      Attach<TrackbarProcedure>(table, windowIndex, engine, *slider, OtherKind::Trackbar);
    } else if (auto* progress = qobject_cast<QProgressBar*>(child)) {
      Attach<ProgressBarProcedure>(table, windowIndex, engine, *progress, OtherKind::ProgressBar);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(child)) {
      Attach<UpDownProcedure>(table, windowIndex, engine, *spin, OtherKind::UpDown);
      AttachEdits(table, windowIndex, engine, spin);  // the number's edit
    } else if (auto* toolbar = qobject_cast<QToolBar*>(child)) {
      Attach<ToolbarProcedure>(table, windowIndex, engine, *toolbar, OtherKind::Toolbar);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
      Attach<TabControlProcedure>(table, windowIndex, engine, *tabs, OtherKind::Container);
      // Each page is a container of its own controls, on the page's picture.
      auto* pages = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
      if (pages == nullptr) continue;
      pages->setProperty(kContainerMark, windowIndex);
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        AttachButtons(table, windowIndex, engine, false, page);
        AttachEdits(table, windowIndex, engine, page);
        AttachOthers(table, windowIndex, engine, page);
        AttachLists(table, windowIndex, engine, page);
      }
    }
  }
}

// --- The event filter --------------------------------------------------------

OtherProcedure::OtherProcedure(QWidget& control, OtherKind kind, int number, WindowTable& table,
                               int owner, EngineState& engine)
    : ControlProcedure(control, number, table, owner, engine), m_kind(kind) {
  control.setMouseTracking(true);
}

ControlSkin* OtherProcedure::Record() const {
  SkinnedWindow* owner = Owner();
  return owner ? RecordIn(ListOf(*owner, m_kind), &ControlSkin::control) : nullptr;
}

namespace {

// The hover bookkeeping of the kinds that show it.
std::optional<HotKind> HotKindOf(OtherKind kind) {
  switch (kind) {
    case OtherKind::ComboBox: return HotKind::ComboBox;
    case OtherKind::Trackbar: return HotKind::Trackbar;
    case OtherKind::UpDown: return HotKind::UpDown;
    default: return std::nullopt;
  }
}

}  // namespace

bool OtherProcedure::Hot() const {
  const SkinnedWindow* owner = Owner();
  const std::optional<HotKind> hotKind = HotKindOf(m_kind);
  return owner != nullptr && hotKind && owner->drawnHotControl == Number() &&
         owner->hotKind == *hotKind;
}

bool OtherProcedure::eventFilter(QObject* watched, QEvent* event) {
  ControlSkin* record = Record();
  SkinnedWindow* owner = Owner();
  if (record == nullptr || owner == nullptr) return false;
  if (watched != m_control) {
    // A part the kind watches (a tab control's tabs) is painted, nothing more.
    auto* part = qobject_cast<QWidget*>(watched);
    if (part == nullptr || event->type() != QEvent::Paint) return false;
    Paint(*part, static_cast<QPaintEvent*>(event)->region());
    return true;
  }
  const std::optional<HotKind> hotKind = HotKindOf(m_kind);
  switch (event->type()) {
    case QEvent::Paint:
      Paint(*m_control, static_cast<QPaintEvent*>(event)->region());
      // A combo box that types its text keeps its own edit over the picture.
      return true;
    case QEvent::MouseMove:
      if (hotKind) {
        owner->hotControl = Number();
        const int part = PartAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (part != record->hoverPart) {
          record->hoverPart = part;
          m_control->update();
        }
        if (owner->drawnHotControl != owner->hotControl || owner->hotKind != *hotKind) {
          owner->drawnHotControl = owner->hotControl;
          owner->hotKind = *hotKind;
          m_control->update();
        }
      }
      break;
    case QEvent::Leave:
      if (hotKind && owner->hotKind == *hotKind && owner->drawnHotControl == Number())
        owner->drawnHotControl = 0;
      record->hoverPart = 0;
      m_control->update();
      break;
    case QEvent::MouseButtonPress:
      record->pressedPart = record->hoverPart;
      m_control->update();
      break;
    case QEvent::MouseButtonRelease:
      record->pressedPart = 0;
      m_control->update();
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      record->hasFocus = event->type() == QEvent::FocusIn;
      m_control->update();
      break;
    default: break;
  }
  return false;
}

void OtherProcedure::Paint(QWidget& part, const QRegion& area) {
  std::optional<ControlCanvas> canvas = VeiledCanvas(m_table, m_engine, part, part.rect());
  if (!canvas) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  PaintPart(graphics, part);
  canvas->Present(part);
  canvas->PaintOnto(part, area);
}

}  // namespace fernwick::skin::controls
