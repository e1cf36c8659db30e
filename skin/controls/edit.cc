/*
 * Skins line and multi-line edits. AttachEdits records each edit in the window's list, turns off
 * its frame and base fill, makes its painting surface opaque and installs an EditProcedure. On
 * paint, the procedure builds a veiled canvas from the window's background, draws the frame for
 * the current state, presents it into the composition surface and paints it on the widget; for a
 * multi-line edit the viewport paints its own veiled area, and the frame leaves it out. Focus
 * changes set the entry's hasFocus, and mouse moves and leaving update the window's shared hot
 * mark; each of these triggers a repaint, in which a hot frame takes priority over a focused one.
 */
#include "skin/controls/edit.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include "skin/controls/scroll_bar.h"
#include "skin/window_properties.h"

namespace fernwick::skin::controls {

namespace {

// Serves as the line edit's side margins and the multi-line edit's frame width.
constexpr int kClientEdge = Metrics::Edit_ClientEdge;

// A one-pixel outline from x to x+w: a width of W-1 keeps a 100-wide edit within pixels 0 to 99.
void Rectangle(draw::Graphics& graphics, float x, float y, float w, float h, draw::Argb colour) {
  draw::Pen pen;
  pen.Create(colour, 1);
  graphics.DrawRectangle(pen, x, y, w, h);
}

}  // namespace

void PaintEditFrame(draw::Graphics& graphics, QSize size, EditFrame state,
                    const EngineState& engine) {
  const auto W = static_cast<float>(size.width());
  const auto H = static_cast<float>(size.height());
  const ColorRef theme = engine.themeColour;
  // Hot lays a faint white and a theme ring on the edge, then a stronger theme ring one pixel
  // inside; otherwise a single edge, theme when focused, faint black when idle.
  if (state == EditFrame::Hot) {
    Rectangle(graphics, 0, 0, W - 1, H - 1, ToArgb(colours::kWhite, 60));
    Rectangle(graphics, 0, 0, W - 1, H - 1, ToArgb(theme, 90));
    Rectangle(graphics, 1, 1, W - 3, H - 3, ToArgb(theme, 180));
  } else {
    Rectangle(graphics, 0, 0, W - 1, H - 1,
              state == EditFrame::Focused ? ToArgb(theme, 180) : ToArgb(colours::kBlack, 80));
  }
}

void AttachEdits(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                 QWidget* within) {
  // Only direct children of the window, or of `within`, are searched.
  QWidget* widget = within ? within : window->window.data();
  if (widget == nullptr) return;
  std::deque<EditSkin>& edits = window->controls.edits;
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* line = qobject_cast<QLineEdit*>(child);
    auto* text = qobject_cast<QPlainTextEdit*>(child);
    // Anything not an edit, and edits already attached, are skipped.
    if ((line == nullptr && text == nullptr) || IsAttached(*child)) continue;
    // A deque keeps earlier entries where they are, so the references procedures hold survive
    // later pushes.
    edits.push_back({child, false});
    child->setProperty(properties::kTextColour, 0);
    SeeThrough(*child);
    if (line != nullptr) {
      // The skin draws the frame, so the line edit's own is off and its text is kept off the
      // edges.
      line->setFrame(false);
      line->setTextMargins(kClientEdge, 0, kClientEdge, 0);
    } else {
      // The multi-line edit keeps a plain frame of the client edge's width, which the skin paints
      // over; its viewport fills no background of its own.
      text->setFrameStyle(QFrame::Box | QFrame::Plain);
      text->setLineWidth(kClientEdge);
      text->viewport()->setAutoFillBackground(false);
    }
    // Every paint covers its area with the veiled picture first.
    (line ? static_cast<QWidget*>(line) : text->viewport())->setAttribute(Qt::WA_OpaquePaintEvent);
    // The number is the list's size after the push, so numbering starts at 1; the procedure is
    // parented to the edit.
    new EditProcedure(*child, window, edits.back(), static_cast<int>(edits.size()), engine);
    if (text != nullptr) {
      SkinScrollBars(*text, window, engine);
      // The picture stays behind scrolled text: the text area is drawn
      // again, not moved.
      for (QScrollBar* bar : {text->verticalScrollBar(), text->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, text->viewport(),
                         [viewport = text->viewport()] { viewport->update(); });
    }
    // Repaints at once with the skin.
    child->update();
  }
}

EditProcedure::EditProcedure(QWidget& edit, std::shared_ptr<SkinnedWindow> owner, EditSkin& entry,
                             int number, EngineState& engine)
    : ControlProcedure(edit, std::move(owner), number, engine), m_entry(entry) {
  // Tracking delivers mouse moves with no button pressed, which hovering needs.
  edit.setMouseTracking(true);
  if (auto* text = qobject_cast<QPlainTextEdit*>(&edit)) {
    m_viewport = text->viewport();
    Watch(*m_viewport);
  }
}

EditFrame EditProcedure::Frame() const {
  // Hot wins over focus.
  if (IsDrawnHot(HotKind::Edit)) return EditFrame::Hot;
  return m_entry.hasFocus ? EditFrame::Focused : EditFrame::Idle;
}

void EditProcedure::Hover() {
  // Repaints only when this edit newly becomes the one drawn hot.
  if (MarkHot(HotKind::Edit)) m_control->update();
}

bool EditProcedure::eventFilter(QObject* watched, QEvent* event) {
  // The edit is gone; let events pass.
  if (m_control == nullptr) return false;
  if (watched == m_viewport) {
    if (event->type() == QEvent::Paint)
      PaintViewport(*m_viewport, static_cast<QPaintEvent*>(event)->region());
    else if (event->type() == QEvent::MouseMove)
      Hover();
    return false;  // the edit draws its text over the picture
  }
  if (watched != m_control) return false;
  switch (event->type()) {
    case QEvent::Paint:
      PaintFrame(*m_control, static_cast<QPaintEvent*>(event)->region(), m_viewport != nullptr);
      // A multi-line edit's own frame is replaced; a line edit draws its
      // text next.
      return m_viewport != nullptr;
    case QEvent::FocusIn:
      m_entry.hasFocus = true;
      m_control->update();
      break;
    case QEvent::FocusOut:
      m_entry.hasFocus = false;
      m_control->update();
      break;
    case QEvent::Enter:
    case QEvent::MouseMove: Hover(); break;
    case QEvent::Leave:
      ClearHot(HotKind::Edit);
      m_control->update();
      break;
    default: break;
  }
  return false;
}

void EditProcedure::PaintFrame(QWidget& edit, const QRegion& area, bool keepViewport) {
  // The canvas covers the whole edit, frame and text area alike.
  std::optional<ControlCanvas> canvas = VeiledCanvas(Owner(), m_engine, edit, edit.rect());
  if (!canvas) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  PaintEditFrame(graphics, edit.size(), Frame(), m_engine);
  // The text area of a multi-line edit is its viewport's to paint.
  const QRegion inside = keepViewport && m_viewport ? QRegion(m_viewport->geometry()) : QRegion();
  // The viewport's area is left alone in the composition surface, where the viewport presents its
  // own canvas.
  canvas->Present(edit, inside);
  // A paint that lies wholly inside the viewport leaves no frame area, and nothing is painted
  // here.
  if (const QRegion frame = area - inside; !frame.isEmpty()) canvas->PaintOnto(edit, frame);
}

void EditProcedure::PaintViewport(QWidget& viewport, const QRegion& area) {
  // Only the dirty area's bounding rectangle is built, and only the area itself is painted on the
  // viewport.
  std::optional<ControlCanvas> canvas =
      VeiledCanvas(Owner(), m_engine, viewport, area.boundingRect());
  if (!canvas) return;
  canvas->Present(viewport);
  canvas->PaintOnto(viewport, area);
}

}  // namespace fernwick::skin::controls
