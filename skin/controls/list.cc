/*
 * Skins the list views among a widget's direct children, plus the horizontal headers of the table
 * views among them. AttachLists puts each list in the window's lists deque, lets its viewport show
 * the veiled picture, gives it the skin's scroll bars and installs a ListProcedure. Headers go
 * into a second deque with a HeaderProcedure. ListProcedure paints the veiled picture under the
 * rows, lets the view draw the rows on top, and draws the frame ring itself from the entry's hot
 * and focus flags. HeaderProcedure tracks the hot and pressed section from mouse events and paints
 * each visible section itself. Both procedures keep references to their deque entries, which
 * push_back on a std::deque leaves valid.
 */
#include "skin/controls/list.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include "skin/controls/scroll_bar.h"
#include "skin/painting.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

namespace {

// Line width given to each attached list's frame; it fixes the contents rect, and the band outside
// it is the ring that the list filter paints.
constexpr int kFrameWidth = Metrics::List_FrameWidth;
// Inset of a caption from both sides of its section: the caption box is the section width less
// twice this value.
constexpr int kSectionMargin = Metrics::Header_SectionMargin;

// The viewport is a separate widget from the list, so it needs its own background fill turned off
// for the presented picture to show under the rows.
void SeeThroughList(QAbstractItemView& list) {
  SeeThrough(list);
  list.viewport()->setAutoFillBackground(false);
  // Every paint covers its area with the veiled picture first, so nothing
  // beneath the rows has to be painted with them.
  list.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace

// Hot draws a 2-pixel theme pen on a rectangle inset by one; Focused and Idle draw a 1-pixel line
// on the outermost pixels, in theme colour at alpha 200 or black at alpha 90. For a 100x20 list
// the hot rectangle is (1,1,98,18) and the others are (0,0,99,19).
void PaintListFrame(draw::Graphics& graphics, QSize size, ListFrame state,
                    const EngineState& engine) {
  const auto W = static_cast<float>(size.width());
  const auto H = static_cast<float>(size.height());
  draw::Pen pen;
  if (state == ListFrame::Hot) {
    pen.Create(ToArgb(engine.themeColour, 200), 2);
    graphics.DrawRectangle(pen, 1, 1, W - 2, H - 2);
  } else {
    pen.Create(
        state == ListFrame::Focused ? ToArgb(engine.themeColour, 200) : ToArgb(colours::kBlack, 90),
        1);
    graphics.DrawRectangle(pen, 0, 0, W - 1, H - 1);
  }
}

// In button style the hot and pressed washes are laid over the base gradient, so a section that is
// both shows both layers. The separator is a vertical gradient line on the rightmost column, and
// the caption is one line, cut with an ellipsis.
void PaintHeaderSection(draw::Graphics& graphics, const HeaderSection& section, bool buttonStyle,
                        const draw::Font& font, const EngineState& engine) {
  const auto w = static_cast<float>(section.size.width());
  const auto h = static_cast<float>(section.size.height());
  const ColorRef theme = engine.themeColour;
  if (buttonStyle) {
    graphics.FillRectangle(
        Gradient({0, 0}, {0, h}, ToArgb(colours::kWhite, 80), ToArgb(theme, 120)), 0, 0, w, h);
    if (section.hot)
      graphics.FillRectangle(
          Gradient({0, 0}, {0, h}, ToArgb(theme, 60), ToArgb(colours::kBlack, 30)), 0, 0, w, h);
    if (section.pressed)
      graphics.FillRectangle(
          Gradient({0, 0}, {0, h}, ToArgb(colours::kBlack, 30), ToArgb(colours::kWhite, 120)), 0, 0,
          w, h);
  } else {
    graphics.FillRectangle(Gradient({0, 0}, {0, h}, ToArgb(theme, 60), ToArgb(theme, 10)), 0, 0, w,
                           h);
  }
  draw::Pen separator;
  separator.CreateFromBrush(
      Gradient({0, 0}, {0, h}, ToArgb(colours::kBlack, 60), ToArgb(colours::kWhite, 50)), 1);
  graphics.DrawLine(separator, w - 1, 0, w - 1, h);

  draw::StringFormat format;
  format.Create(draw::kStringFormatNoWrap);
  format.SetTrimming(draw::kTrimEllipsisCharacter);
  draw::SolidBrush black;
  black.Create(ToArgb(colours::kBlack));
  graphics.DrawString(section.caption, font, black,
                      QRectF(kSectionMargin, 0, w - 2 * kSectionMargin, h), &format);
}

void AttachLists(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                 QWidget* within) {
  // With no widget given, the window's own widget is searched; a window already gone attaches
  // nothing.
  QWidget* widget = within ? within : window->window.data();
  if (widget == nullptr) return;
  std::deque<ListSkin>& lists = window->controls.lists;
  std::vector<QHeaderView*> headers;
  for (QAbstractItemView* list :
       widget->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly)) {
    // QHeaderView derives from QAbstractItemView, so without this check a header that is a direct
    // child would be skinned as a list; IsAttached stops a repeated call from adding a second
    // entry.
    if (qobject_cast<QHeaderView*>(list) != nullptr || IsAttached(*list)) continue;
    lists.push_back({list, false, false});
    SeeThroughList(*list);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(kFrameWidth);
    // The number is the entry's 1-based place in the deque: the first list attached gets 1.
    new ListProcedure(*list, window, lists.back(), static_cast<int>(lists.size()), engine);
    SkinScrollBars(*list, window, engine);
    // Scrolled rows are drawn again over the picture, not moved with it.
    for (QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()})
      QObject::connect(bar, &QScrollBar::valueChanged, list->viewport(),
                       [viewport = list->viewport()] { viewport->update(); });
    // Only a table view's horizontal header is collected; headers are attached after every list
    // has its entry.
    if (auto* grid = qobject_cast<QTableView*>(list); grid && grid->horizontalHeader())
      headers.push_back(grid->horizontalHeader());
  }
  std::deque<HeaderSkin>& entries = window->controls.headers;
  for (QHeaderView* header : headers) {
    if (IsAttached(*header)) continue;
    HeaderSkin entry;
    entry.header = header;
    // A clickable header gets the raised look with hot and pressed sections; any other header gets
    // a flat theme wash.
    entry.buttonStyle = header->sectionsClickable();
    entries.push_back(entry);
    // Header painting starts with the veiled picture over the whole dirty area, so Qt need not
    // clear the viewport first.
    header->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    new HeaderProcedure(*header, window, entries.back(), static_cast<int>(entries.size()), engine);
    // Repaints at once so the header shows the skinned look without waiting for another change.
    header->viewport()->update();
  }
}

// --- Lists -------------------------------------------------------------------

ListProcedure::ListProcedure(QAbstractItemView& list, std::shared_ptr<SkinnedWindow> owner,
                             ListSkin& entry, int number, EngineState& engine)
    : ControlProcedure(list, std::move(owner), number, engine),
      m_entry(entry),
      m_viewport(list.viewport()) {
  // Rows and mouse moves go to the viewport, not to the list, so the filter also watches the
  // viewport.
  Watch(*m_viewport);
  // Tracking is needed so that MouseMove arrives with no button held and can turn the frame hot.
  m_viewport->setMouseTracking(true);
}

ListFrame ListProcedure::Frame() const {
  // A hot frame wins over focus, so a focused list under the mouse shows the hot ring.
  if (m_entry.hotFrame) return ListFrame::Hot;
  return m_entry.hasFocus ? ListFrame::Focused : ListFrame::Idle;
}

bool ListProcedure::eventFilter(QObject* watched, QEvent* event) {
  if (m_control == nullptr) return false;
  // When MarkHot returns false, the flag is left alone and nothing repaints.
  const auto hover = [&] {
    if (!MarkHot(HotKind::List)) return;
    m_entry.hotFrame = true;
    m_control->update();
  };
  if (watched == m_viewport) {
    if (event->type() == QEvent::MouseMove) hover();
    // Other viewport events pass on to the view after the hover check.
    if (event->type() != QEvent::Paint) return false;
    const QRegion area = static_cast<QPaintEvent*>(event)->region();
    // The canvas spans the bounding rectangle of the dirty region; PaintOnto below then clips to
    // the region itself.
    std::optional<ControlCanvas> canvas =
        VeiledCanvas(Owner(), m_engine, *m_viewport, area.boundingRect());
    if (!canvas) return false;
    // These counters are what ViewportPaints and LastViewportArea report.
    ++m_viewportPaints;
    m_lastArea = area;
    canvas->Present(*m_viewport);
    canvas->PaintOnto(*m_viewport, area);
    return false;  // the rows are drawn over it
  }
  if (watched != m_control) return false;
  switch (event->type()) {
    case QEvent::Paint: {
      // The frame ring only: the viewport and the header paint the rest.
      const QRegion area = static_cast<QPaintEvent*>(event)->region();
      std::optional<ControlCanvas> canvas =
          VeiledCanvas(Owner(), m_engine, *m_control, m_control->rect());
      if (!canvas) return false;
      draw::Graphics graphics;
      graphics.CreateOnImage(canvas->Surface());
      PaintListFrame(graphics, m_control->size(), Frame(), m_engine);
      auto* frame = qobject_cast<QFrame*>(m_control.data());
      if (frame == nullptr) return false;
      // The contents rect is where the viewport and header sit; only the band outside it belongs
      // to this paint.
      const QRegion inside(frame->contentsRect());
      canvas->Present(*m_control, inside);
      // An update that touches only the inside leaves an empty ring, and nothing is drawn onto the
      // control.
      if (const QRegion ring = area - inside; !ring.isEmpty()) canvas->PaintOnto(*m_control, ring);
      // Returning true keeps the frame from drawing its own box over the ring.
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // FocusIn sets the flag and FocusOut clears it; the update redraws the ring in its new
      // colour.
      m_entry.hasFocus = event->type() == QEvent::FocusIn;
      m_control->update();
      break;
    case QEvent::Enter: hover(); break;
    case QEvent::Leave:
      // Leaving clears the hot bookkeeping and the hot frame together, so Frame falls back to
      // Focused or Idle.
      ClearHot(HotKind::List);
      m_entry.hotFrame = false;
      m_control->update();
      break;
    default: break;
  }
  return false;
}

// --- Headers -----------------------------------------------------------------

HeaderProcedure::HeaderProcedure(QHeaderView& header, std::shared_ptr<SkinnedWindow> owner,
                                 HeaderSkin& entry, int number, EngineState& engine)
    : ControlProcedure(header, std::move(owner), number, engine),
      m_entry(entry),
      m_viewport(header.viewport()) {
  Watch(*m_viewport);
  m_viewport->setMouseTracking(true);
}

int HeaderProcedure::HitTest(QPoint point) const {
  const int visual = Header()->visualIndexAt(point.x());
  // visualIndexAt gives -1 past the last section, which maps to 0. Otherwise visual index 0
  // becomes 1, so 0 can mean no section.
  return visual < 0 ? 0 : visual + 1;
}

bool HeaderProcedure::eventFilter(QObject* watched, QEvent* event) {
  // Only viewport events count here, and once the header is being destroyed every event passes on.
  if (watched != m_viewport || Header() == nullptr) return false;
  ControlLists& controls = Controls();
  switch (event->type()) {
    // Returning true replaces the header's own section painting.
    case QEvent::Paint: Paint(static_cast<QPaintEvent*>(event)->region()); return true;
    case QEvent::MouseMove: {
      controls.hotControl = Number();
      controls.hotKind = HotKind::Header;
      m_entry.mouseInside = true;
      m_entry.hotItem = HitTest(static_cast<QMouseEvent*>(event)->position().toPoint());
      // The hot section is redrawn only when it changes, and not while a button is held, so a drag
      // keeps the look it started with.
      if (m_entry.hotItem >= 1 && m_entry.hotItem != m_entry.drawnHotItem && !m_entry.buttonDown) {
        m_entry.drawnHotItem = m_entry.hotItem;
        m_viewport->update();
      } else if (m_entry.hotItem == 0) {
        m_entry.drawnHotItem = 0;
        m_entry.mouseInside = false;
        m_viewport->update();
      }
      controls.drawnHotControl = controls.hotControl;
      break;
    }
    case QEvent::MouseButtonPress:
      m_entry.buttonDown = true;
      // A press outside every section leaves pressedItem as it was, which release has already set
      // to 0.
      if (m_entry.hotItem >= 1) m_entry.pressedItem = m_entry.hotItem;
      m_viewport->update();
      break;
    case QEvent::MouseButtonRelease:
      m_entry.buttonDown = false;
      m_entry.pressedItem = 0;
      m_viewport->update();
      break;
    case QEvent::Leave:
      controls.drawnHotControl = 0;
      m_entry.drawnHotItem = m_entry.hotItem = 0;
      m_entry.mouseInside = false;
      m_viewport->update();
      break;
    default: break;
  }
  return false;
}

void HeaderProcedure::Paint(const QRegion& area) {
  QHeaderView& header = *Header();
  // What no section covers shows the veiled picture.
  if (std::optional<ControlCanvas> rest =
          VeiledCanvas(Owner(), m_engine, *m_viewport, area.boundingRect())) {
    rest->Present(*m_viewport);
    rest->PaintOnto(*m_viewport, area);
  }
  draw::Font font;
  font.CreateFromQFont(header.font());
  const int count = header.count();
  // lastVisible ends as the highest visual index whose section is shown; it stays -1 when every
  // section is hidden, and then no section is painted.
  int lastVisible = -1;
  for (int visual = 0; visual < count; ++visual)
    if (!header.isSectionHidden(header.logicalIndex(visual))) lastVisible = visual;
  const auto* list = qobject_cast<const QAbstractItemView*>(header.parentWidget());
  // The list's viewport width is used when the header belongs to an item view; otherwise the
  // header's own width.
  const int listWidth = list ? list->viewport()->width() : m_viewport->width();
  for (int visual = 0; visual <= lastVisible; ++visual) {
    const int logical = header.logicalIndex(visual);
    if (header.isSectionHidden(logical)) continue;
    QRect rect(header.sectionViewportPosition(logical), 0, header.sectionSize(logical),
               m_viewport->height());
    // The last section reaches the list's right edge.
    if (visual == lastVisible && rect.right() + 1 < listWidth) rect.setRight(listWidth - 1);
    if (!area.intersects(rect)) continue;
    // A failed canvas stops the loop, and the remaining sections keep only the background painted
    // above.
    std::optional<ControlCanvas> canvas = VeiledCanvas(Owner(), m_engine, *m_viewport, rect);
    if (!canvas) return;
    HeaderSection section;
    section.size = rect.size();
    // Without a model the caption is left at its default.
    if (header.model() != nullptr)
      section.caption =
          Gbk(header.model()->headerData(logical, header.orientation()).toString().toStdString());
    // hotItem and pressedItem hold 1-based visual indexes, hence visual + 1; a header without
    // button style never shows hot or pressed.
    section.hot = m_entry.buttonStyle && m_entry.mouseInside && m_entry.hotItem == visual + 1;
    section.pressed = m_entry.buttonStyle && m_entry.pressedItem == visual + 1;
    draw::Graphics graphics;
    graphics.CreateOnImage(canvas->Surface());
    PaintHeaderSection(graphics, section, m_entry.buttonStyle, font, m_engine);
    canvas->Present(*m_viewport);
    canvas->PaintOnto(*m_viewport, area);
  }
}

}  // namespace fernwick::skin::controls
