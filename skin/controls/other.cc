/*
 * Skins the combo boxes, sliders, progress bars, spin boxes, toolbars and tab widgets among a
 * widget's direct children. Each control goes into its kind's deque in the window's control lists,
 * with a per-kind OtherProcedure subclass as its filter. The shared filter replaces painting: a
 * veiled canvas on which the subclass's PaintPart draws. It also keeps the hovered part, the
 * pressed part and the hot state in the control's ControlSkin entry. A tab widget's pages are
 * walked in turn, attaching buttons, edits, other kinds and lists with each page as parent.
 */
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

std::deque<ControlSkin>& ListOf(ControlLists& controls, OtherKind kind) {
  switch (kind) {
    case OtherKind::ComboBox: return controls.combos;
    case OtherKind::Trackbar: return controls.trackbars;
    case OtherKind::ProgressBar: return controls.progressBars;
    case OtherKind::UpDown: return controls.upDowns;
    case OtherKind::Toolbar: return controls.toolbars;
    case OtherKind::Container: return controls.containers;
  }
  // Reached only for a value outside the enumerators; it falls back to the containers list.
  return controls.containers;
}

// The control's entry in its kind's list, and its filter; nullptr when it
// was attached before.
template <typename Procedure>
ControlSkin* Attach(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                    QWidget& control, OtherKind kind) {
  // Returning nullptr on a repeat lets the caller skip work that only a new entry needs.
  if (IsAttached(control)) return nullptr;
  std::deque<ControlSkin>& list = ListOf(window->controls, kind);
  ControlSkin& entry = list.emplace_back();
  entry.control = &control;
  // With translucent controls on, the page veil uses the engine's overlay alpha; otherwise it is
  // 255, fully opaque.
  entry.pageVeil = engine.translucentControls ? engine.overlayAlpha : 255;
  // Every kind but a container paints its whole rect from the canvas, so Qt need not clear it
  // first; a container keeps its background painting.
  control.setAttribute(Qt::WA_OpaquePaintEvent, kind != OtherKind::Container);
  // The number is the entry's 1-based place in its own kind's list, so a combo box and a slider
  // can both be number 1.
  new Procedure(control, kind, window, entry, static_cast<int>(list.size()), engine);
  control.update();
  return &entry;
}

}  // namespace

void AttachOthers(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                  QWidget* within) {
  QWidget* parent = within ? within : window->window.data();
  if (parent == nullptr) return;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The checks are tried in order and the first match wins, so each child is attached as one
    // kind at most.
    if (auto* combo = qobject_cast<QComboBox*>(child)) {
      Attach<ComboBoxProcedure>(window, engine, *combo, OtherKind::ComboBox);
    } else if (auto* slider = qobject_cast<QSlider*>(child)) {
      Attach<TrackbarProcedure>(window, engine, *slider, OtherKind::Trackbar);
    } else if (auto* progress = qobject_cast<QProgressBar*>(child)) {
      Attach<ProgressBarProcedure>(window, engine, *progress, OtherKind::ProgressBar);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(child)) {
      Attach<UpDownProcedure>(window, engine, *spin, OtherKind::UpDown);
      // The spin box's line edit is its child, so attaching edits within the spin box reaches it.
      AttachEdits(window, engine, spin);  // the number's edit
    } else if (auto* toolbar = qobject_cast<QToolBar*>(child)) {
      Attach<ToolbarProcedure>(window, engine, *toolbar, OtherKind::Toolbar);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
      ControlSkin* entry = Attach<TabControlProcedure>(window, engine, *tabs, OtherKind::Container);
      // Each page is a container of its own controls, on the page's picture.
      auto* pages = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
      if (pages == nullptr) continue;
      // On a repeat call the entry is nullptr and its pages pointer stays as first set, but the
      // pages are still walked; the list and other attach calls there skip controls already
      // attached.
      if (entry != nullptr) entry->pages = pages;
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        AttachButtons(window, engine, false, page);
        AttachEdits(window, engine, page);
        // The recursion reaches tab widgets nested inside pages, to any depth.
        AttachOthers(window, engine, page);
        AttachLists(window, engine, page);
      }
    }
  }
}

// --- The event filter --------------------------------------------------------

OtherProcedure::OtherProcedure(QWidget& control, OtherKind kind,
                               std::shared_ptr<SkinnedWindow> owner, ControlSkin& entry, int number,
                               EngineState& engine)
    : ControlProcedure(control, std::move(owner), number, engine), m_kind(kind), m_entry(entry) {
  // Tracking lets MouseMove arrive with no button held, so hover parts can light up.
  control.setMouseTracking(true);
}

namespace {

// The hover bookkeeping of the kinds that show it.
std::optional<HotKind> HotKindOf(OtherKind kind) {
  // Progress bars, toolbars and containers get no hot kind, so they take no part in the hover
  // bookkeeping.
  switch (kind) {
    case OtherKind::ComboBox: return HotKind::ComboBox;
    case OtherKind::Trackbar: return HotKind::Trackbar;
    case OtherKind::UpDown: return HotKind::UpDown;
    default: return std::nullopt;
  }
}

}  // namespace

bool OtherProcedure::Hot() const {
  const std::optional<HotKind> hotKind = HotKindOf(m_kind);
  return hotKind && IsDrawnHot(*hotKind);
}

bool OtherProcedure::eventFilter(QObject* watched, QEvent* event) {
  if (m_control == nullptr) return false;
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
        const int part = PartAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A repaint happens only when the part under the mouse changes, not on every move.
        if (part != m_entry.hoverPart) {
          m_entry.hoverPart = part;
          m_control->update();
        }
        // MarkHot returning true means the control has just become the drawn hot one, so it
        // repaints for that too.
        if (MarkHot(*hotKind)) m_control->update();
      }
      break;
    case QEvent::Leave:
      if (hotKind) ClearHot(*hotKind);
      // The hover part is reset for every kind, including those without a hot kind.
      m_entry.hoverPart = 0;
      m_control->update();
      break;
    case QEvent::MouseButtonPress:
      // The pressed part is whatever part was under the mouse, 0 when none.
      m_entry.pressedPart = m_entry.hoverPart;
      m_control->update();
      break;
    case QEvent::MouseButtonRelease:
      m_entry.pressedPart = 0;
      m_control->update();
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: m_control->update(); break;
    default: break;
  }
  return false;
}

void OtherProcedure::Paint(QWidget& part, const QRegion& area) {
  // The canvas covers the whole part, so PaintPart draws a full look; PaintOnto then copies only
  // the dirty area.
  std::optional<ControlCanvas> canvas = VeiledCanvas(Owner(), m_engine, part, part.rect());
  if (!canvas) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  PaintPart(graphics, part);
  canvas->Present(part);
  canvas->PaintOnto(part, area);
}

}  // namespace fernwick::skin::controls
