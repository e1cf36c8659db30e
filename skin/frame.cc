/*
 * Draws and runs the frame of a skinned window: a FrameProcedure is attached to each window as a
 * child event filter and handles resizing, showing, painting, closing, title changes, tooltips and
 * the mouse. Drawing goes into the record's composition bitmap, which caption buttons, the title
 * and fades change in place before asking Qt to repaint just that area; Paint then renders
 * everything again only when the surfaces are dirty, empty or at a different pixel ratio. Caption
 * button geometry comes from LayOutCaptionButtons on every resize, and both HitTestCaption and the
 * mouse handlers depend on it. The caption button under the mouse is kept in the engine state and
 * shared by every window, and MouseRelease clicks whatever button it names.
 */
#include "skin/frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include "skin/caption_buttons.h"
#include "skin/effects.h"
#include "skin/painting.h"
#include "skin/render.h"
#include "skin/window_system.h"
#include "text/codec.h"

namespace fernwick::skin {

namespace {

// Indices into kMaximiseTexts; the tooltip names the action the next click performs, so after
// maximising it holds the restore text.
constexpr int kMaximiseTooltip = 0;
constexpr int kRestoreTooltip = 1;
constexpr const char* kMaximiseTexts[] = {"最大化", "还原"};

QRectF ButtonArea(const CaptionButton& button) {
  // What the looks paint: one pixel left of the rectangle for the separator
  // and the restore, one beyond the image on the right.
  const QRectF& r = button.rectangle;
  // For example, a rectangle at x = 100 with a button width of 30 gives an area from 97 to 131,
  // one pixel taller than the button.
  return QRectF(r.left() - 3, r.top(), button.width + 4, button.height + 1);
}

// A window shown that the program's end waits for, as Qt counts them: a
// normal window or a dialog without a parent, not a tool window such as the
// effects' copies.
bool AnyPrimaryWindowShown() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = top->windowType();
    // Tool windows and parented dialogs are left out, so the effect copies never count as windows
    // keeping the program alive.
    if (top->isVisible() && top->parentWidget() == nullptr &&
        top->testAttribute(Qt::WA_QuitOnClose) && (type == Qt::Window || type == Qt::Dialog))
      return true;
  }
  return false;
}

}  // namespace

// Lays the strip out from the right edge of the client area, and must run again after each resize
// because the hit tests read the rectangles it stores.
void LayOutCaptionButtons(FrameState& frame, int clientWidth) {
  int width = 0;
  for (const CaptionButton& button : frame.captionButtons) width += button.width;
  const int count = static_cast<int>(frame.captionButtons.size());
  // One pixel goes between each pair of buttons plus the margin: three buttons 30 wide give 90 + 2
  // + kStripMargin.
  width += (count > 0 ? count - 1 : 0) + metrics::kStripMargin;
  frame.strip = QRectF(clientWidth - width + 1, 0, width, metrics::kStripHeight);
  for (int i = 0; i < count; ++i) {
    CaptionButton& button = frame.captionButtons[static_cast<std::size_t>(i)];
    const int hitWidth = button.kind == CaptionButtonKind::Close ? metrics::kCloseHitWidth
                                                                 : metrics::kCaptionButtonWidth;
    // Buttons are placed at a fixed pitch from the strip's left edge, not by adding up their
    // widths, and only the close button gets a different hit width.
    button.rectangle = QRectF(frame.strip.left() + 2 + metrics::kCaptionButtonPitch * i,
                              frame.strip.top() + 1, hitWidth, metrics::kCaptionButtonHeight);
  }
}

// Returns the button number counted from 1, or 0 for none; a point left of the strip or above or
// below it is rejected before any button is tested.
int HitTestCaption(const FrameState& frame, QPointF point) {
  const QRectF& strip = frame.strip;
  if (point.x() < strip.left() || point.y() < strip.top() ||
      point.y() > strip.top() + metrics::kStripHeight)
    return 0;
  for (std::size_t i = 0; i < frame.captionButtons.size(); ++i) {
    const QRectF& r = frame.captionButtons[i].rectangle;
    // Strict comparisons, so a point exactly on a rectangle's edge hits nothing; where rectangles
    // overlap, the first one wins.
    if (r.left() < point.x() && point.x() < r.right() && r.top() < point.y() &&
        point.y() < r.bottom())
      return static_cast<int>(i) + 1;
  }
  return 0;
}

namespace {

// Where the icon and the title stand: from inside the border to the strip,
// down to the caption's bottom.
QRectF TitleArea(const FrameState& frame, const EngineState& engine, int clientWidth) {
  const int border = engine.borderWidth;
  const int left = border + metrics::kTitleLeftOfBorder;
  const int top = border + metrics::kTitleTopOfBorder;
  // Width is what is left after the strip, the spacing and both borders: an 800-wide client with a
  // 100-wide strip and a border of 4 gives 692 minus kTitleSpacing.
  return QRectF(left, top, clientWidth - frame.strip.width() - metrics::kTitleSpacing - 2 * border,
                frame.captionHeight - top);
}

}  // namespace

// Draws the icon and the title into graphics; text, when given, replaces the window's current
// title.
void DrawTitle(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
               const QString* text) {
  QWidget* widget = window.window;
  if (widget == nullptr) return;
  const FrameState& frame = window.frame;
  const QRectF place = TitleArea(frame, engine, widget->width());
  const auto x0 = static_cast<float>(place.x());
  const auto y0 = static_cast<float>(place.y());
  const double width = place.width();
  if (!engine.images.icon.IsEmpty()) {
    // High-quality scaling for the icon only; the default mode is set back because the same
    // graphics goes on to draw the text.
    graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
    graphics.DrawImageRect(engine.images.icon, x0, y0, metrics::kIconSize, metrics::kIconSize);
    graphics.SetInterpolationMode(draw::kInterpolationDefault);
  }
  const Text title = Gbk((text ? *text : widget->windowTitle()).toStdString());
  const QRectF area(x0 + metrics::kTitleTextLeft, y0 + metrics::kTitleTextTop, width,
                    metrics::kTitleHeight);
  TextStyle style{frame.titleFace, static_cast<float>(frame.titleFontSize),
                  frame.titleBold ? draw::kBold : draw::kRegular, draw::kNear};
  // A negative titleOutlineColour means no outline. With glow it falls back to black; without
  // glow, plain text is drawn with a solid brush, and otherwise the text gets a one-pixel outline.
  if (frame.titleGlow) {
    DrawGlowText(graphics, title, area, frame.titleColour,
                 frame.titleOutlineColour < 0 ? colours::kBlack
                                              : static_cast<ColorRef>(frame.titleOutlineColour),
                 metrics::kGlowReduction, style);
  } else if (frame.titleOutlineColour < 0) {
    draw::Font font;
    font.CreateFromFamilyName(style.face, style.size, style.style, draw::kUnitWorld);
    draw::SolidBrush brush;
    brush.Create(ToArgb(frame.titleColour));
    graphics.DrawString(title, font, brush, area, nullptr);
  } else {
    DrawOutlinedText(graphics, title, area, frame.titleColour,
                     static_cast<ColorRef>(frame.titleOutlineColour), 1, style);
  }
}

// Draws button (counted from 1) at the given hover alpha; nothing happens for a number out of
// range or before the caption cache exists.
void DrawButton(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
                int button, int alpha) {
  FrameState& frame = window.frame;
  const int count = static_cast<int>(frame.captionButtons.size());
  if (button < 1 || button > count || window.surfaces.captionCache.IsEmpty()) return;
  CaptionButton& record = frame.captionButtons[static_cast<std::size_t>(button - 1)];
  ButtonPlace place{button == 1, button == count, static_cast<float>(frame.strip.top()),
                    frame.maximised};
  DrawCaptionButton(graphics, window.surfaces.captionCache, record, alpha, engine.themeColour,
                    place);
  // Keeps the look that was drawn so the button's current state can be read back later.
  record.shownLook = alpha;
}

// The side edges are tested first and leave out the corner bands, then the four corner squares,
// then the top edge. With b = 4 and c = 10 in a 400×300 client, (2, 150) gives the left edge and
// (2, 5) the top-left corner.
Qt::Edges ResizeZone(QPoint p, QSize client) {
  const int W = client.width();
  const int H = client.height();
  const int b = metrics::kResizeBorder;
  const int c = metrics::kResizeCorner;
  if (p.x() <= b && p.y() >= c + 1 && p.y() < H - c) return Qt::LeftEdge;
  if (p.x() >= W - b && p.y() >= c + 1 && p.y() < H - c) return Qt::RightEdge;
  if (p.x() >= c + 1 && p.y() >= H - b && p.x() < W - c) return Qt::BottomEdge;
  if (p.x() <= c && p.y() <= c) return Qt::TopEdge | Qt::LeftEdge;
  if (p.x() >= W - c && p.y() <= c) return Qt::TopEdge | Qt::RightEdge;
  if (p.x() <= c && p.y() >= H - c) return Qt::BottomEdge | Qt::LeftEdge;
  if (p.x() >= W - c && p.y() >= H - c) return Qt::BottomEdge | Qt::RightEdge;
  if (p.x() >= c + 1 && p.y() <= b && p.x() < W - c) return Qt::TopEdge;
  return {};
}

namespace {

Qt::CursorShape CursorFor(Qt::Edges edges) {
  if (edges == Qt::LeftEdge || edges == Qt::RightEdge) return Qt::SizeHorCursor;
  if (edges == Qt::TopEdge || edges == Qt::BottomEdge) return Qt::SizeVerCursor;
  if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
    return Qt::SizeFDiagCursor;
  // Top-right, bottom-left and any other combination fall through to the back-diagonal cursor.
  return Qt::SizeBDiagCursor;
}

}  // namespace

// As a child of the window, the procedure is destroyed with it. Mouse tracking is needed so moves
// arrive with no button held, because hovering and fading depend on them.
FrameProcedure::FrameProcedure(QWidget& window, std::shared_ptr<SkinnedWindow> record,
                               EngineState& engine)
    : QObject(&window), m_window(&window), m_record(std::move(record)), m_engine(engine) {
  m_fadeTimer.setInterval(metrics::kFadeInterval);
  connect(&m_fadeTimer, &QTimer::timeout, this, &FrameProcedure::FadeTick);
  window.setMouseTracking(true);
  window.installEventFilter(this);
}

FrameProcedure::~FrameProcedure() {
  if (m_window) m_window->removeEventFilter(this);
}

bool FrameProcedure::eventFilter(QObject* watched, QEvent* event) {
  // Events for any other object pass through untouched.
  if (watched != m_window || m_window == nullptr) return false;
  FrameState& frame = m_record->frame;
  WindowSurfaces& surfaces = m_record->surfaces;
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      frame.hoveredButton = 0;
      // firstSizePending is shared by the whole engine, so only the very first resize of any
      // window leaves its surfaces clean; every later resize forces Paint to render again.
      if (m_engine.firstSizePending) {
        surfaces.dirty = false;
        m_engine.firstSizePending = false;
      } else {
        surfaces.dirty = true;
      }
      LayOutCaptionButtons(frame, size.width());
      // Windows with a system box are clipped to a rounded shape that is rebuilt at each new size.
      if (frame.systemBox) m_window->setMask(RoundedShape(size));
      break;
    }
    case QEvent::Show:
      // laterShow is set on Hide. Only a show before any hide renders fully here; showing again
      // reuses the existing composition unless it is dirty.
      if (!frame.laterShow) {
        RenderWindow(*m_record, m_engine, true);
        surfaces.dirty = false;
      }
      break;
    case QEvent::Hide: frame.laterShow = true; break;
    // Paint is always consumed, so the widget's own painting never runs on a skinned window.
    case QEvent::Paint: return Paint(static_cast<QPaintEvent*>(event)->region());
    case QEvent::Close:
      // While the effect plays the close is refused; the effect's callback closes the window again
      // once its frames end.
      if (PlayClosingEffect()) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::WindowTitleChange:
      // Only the title area of the composition is redrawn; the rest of the frame stays as it is.
      if (frame.showTitle && frame.systemBox) ShowTitle(m_window->windowTitle());
      break;
    case QEvent::WindowStateChange: {
      const auto* change = static_cast<QWindowStateChangeEvent*>(event);
      // Leaving the minimised state clears the flag that suppresses painting and marks the
      // surfaces dirty so the first paint renders afresh.
      if ((change->oldState() & Qt::WindowMinimized) && !m_window->isMinimized()) {
        frame.minimised = false;
        surfaces.dirty = true;
      }
      break;
    }
    case QEvent::MouseMove: MouseMove(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::Enter: frame.mouseTracked = true; break;
    case QEvent::Leave: MouseLeave(); break;
    case QEvent::MouseButtonPress: MousePress(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: MouseRelease(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonDblClick: DoubleClick(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::ToolTip: {
      if (!frame.tooltips) break;
      const auto* help = static_cast<QHelpEvent*>(event);
      const int button = HitTestCaption(frame, help->pos());
      if (button == 0) {
        QToolTip::hideText();
        break;
      }
      // Button tooltips are stored as GBK and converted to UTF-8 for Qt; returning true keeps Qt
      // from showing any tooltip of its own.
      QToolTip::showText(
          help->globalPos(),
          QString::fromStdString(GbkToUtf8(frame.captionButtons[button - 1].tooltip)), m_window);
      return true;
    }
    default: break;
  }
  return false;
}

bool FrameProcedure::Paint(const QRegion& area) {
  FrameState& frame = m_record->frame;
  WindowSurfaces& surfaces = m_record->surfaces;
  // A minimised window draws nothing, and the event is still consumed.
  if (frame.minimised) {
    surfaces.dirty = false;
    return true;
  }
  // A window moved to a screen of another pixel ratio is drawn again at it.
  if (surfaces.dirty || surfaces.composition.IsEmpty() ||
      surfaces.composition.Ratio() != m_window->devicePixelRatioF()) {
    RenderWindow(*m_record, m_engine, false);
    PresentWindow(*m_record, QRegion(m_window->rect()));
    return true;
  }
  // When nothing has changed, only the region Qt asks for is copied from the composition, which is
  // what ShowButton and ShowTitle rely on.
  PresentWindow(*m_record, area);
  return true;
}

bool FrameProcedure::PlayClosingEffect() {
  FrameState& frame = m_record->frame;
  // effectPlayed is set before the effect starts, so the close issued by its callback returns
  // false here and goes through normally.
  if (frame.closingEffect == skin_api::ClosingEffect::None || frame.effectPlayed) return false;
  // Not while the program is going down, nor without a loop to play it in;
  // nor where the program cannot place the copy over the window (Wayland):
  // the window closes at once there.
  if (QCoreApplication::closingDown() || QThread::currentThread()->loopLevel() == 0) return false;
  if (!WindowsArePlaceable()) return false;
  if (!m_window->isVisible() || m_window->isMinimized()) return false;
  // A window larger than the screens together closes without frames: their
  // copies would be as large as the window.
  const QSize bound = SurfaceBound(*m_window);
  if (m_window->width() > bound.width() || m_window->height() > bound.height()) return false;
  draw::Bitmap snapshot;
  // If the window cannot be grabbed, it closes at once with no effect.
  if (!snapshot.CreateFromPixels(m_window->grab().toImage())) return false;
  frame.effectPlayed = true;
  // Guarded pointer: if the window is destroyed while the frames play, the callback does nothing.
  QPointer<QWidget> target = m_window;
  const QRect place = m_window->geometry();
  // The snapshot stands in for the window until it closes. Without a
  // compositing manager an opacity is not seen, and the window would stand
  // whole under the frames: it goes first, as it does where windows have no
  // opacity of their own.
  const bool hidden = !(WindowOpacityWorks() && CompositorRuns(*m_window));
  if (hidden)
    m_window->hide();
  else
    m_window->setWindowOpacity(0);
  new EffectWindow(std::move(snapshot), EffectFrames(frame.closingEffect, place), [target, hidden] {
    if (!target) return;
    target->close();
    // A window hidden for its frames is not counted as the last one when it
    // closes: the program would go on without a window.
    if (hidden && !target->isVisible() && QGuiApplication::quitOnLastWindowClosed() &&
        !AnyPrimaryWindowShown())
      QCoreApplication::quit();
  });
  return true;
}

// --- Caption buttons ---------------------------------------------------------

void FrameProcedure::ShowButton(int button, int alpha) {
  const std::vector<CaptionButton>& buttons = m_record->frame.captionButtons;
  if (button < 1 || button > static_cast<int>(buttons.size())) return;
  draw::Bitmap& composition = m_record->surfaces.composition;
  if (composition.IsEmpty()) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(composition);
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  DrawButton(*m_record, m_engine, graphics, button, alpha);
  // Only the painted area is queued, so Paint presents just that region from the composition.
  m_window->update(ButtonArea(buttons[button - 1]).toAlignedRect());
}

void FrameProcedure::ShowPressed(int button) {
  FrameState& frame = m_record->frame;
  WindowSurfaces& surfaces = m_record->surfaces;
  if (button < 1 || button > static_cast<int>(frame.captionButtons.size())) return;
  if (surfaces.composition.IsEmpty() || surfaces.captionCache.IsEmpty()) return;
  CaptionButton& record = frame.captionButtons[button - 1];
  draw::Graphics graphics;
  graphics.CreateOnImage(surfaces.composition);
  DrawPressedCaptionButton(graphics, surfaces.captionCache, record, frame.maximised);
  // The pressed look replaces the hover alpha as the button's shown look.
  record.shownLook = kPressedLook;
  m_window->update(ButtonArea(record).toAlignedRect());
}

void FrameProcedure::ShowTitle(const QString& text) {
  WindowSurfaces& surfaces = m_record->surfaces;
  if (surfaces.composition.IsEmpty() || surfaces.captionCache.IsEmpty()) return;
  const QRectF area = TitleArea(m_record->frame, m_engine, m_window->width());
  draw::Graphics graphics;
  graphics.CreateOnImage(surfaces.composition);
  // The caption background is copied back over the title area first to erase the old title, and
  // the clip keeps a long new title out of the strip.
  Restore(graphics, surfaces.captionCache, area);
  graphics.SetClipRect(static_cast<float>(area.x()), static_cast<float>(area.y()),
                       static_cast<float>(area.width()), static_cast<float>(area.height()));
  DrawTitle(*m_record, m_engine, graphics, &text);
  m_window->update(area.toAlignedRect());
}

// --- Hover fade --------------------------------------------------------------

void FrameProcedure::MouseMove(const QMouseEvent& event) {
  FrameState& frame = m_record->frame;
  frame.mouseTracked = true;
  const QPointF point = event.position();
  if (frame.movePress) {
    // Manual move used when the window system cannot move the window: origin plus the mouse's
    // travel. A press at (500, 300) with the window at (100, 100) and the mouse now at (520, 310)
    // puts it at (120, 110).
    m_window->move(frame.moveOrigin + event.globalPosition().toPoint() - *frame.movePress);
    return;
  }
  if (frame.systemBox) {
    const QRectF& strip = frame.strip;
    // The strip test reaches two pixels left of the strip and spans the caption from its top, a
    // little wider than the hit test.
    const bool inStrip = point.x() >= strip.left() - 2 && point.x() <= strip.right() &&
                         point.y() >= 0 && point.y() <= metrics::kStripHeight;
    if (inStrip) {
      // The timer is started once on entering the strip. Leaving only clears the flag; FadeTick
      // stops the timer after the fade-out completes.
      if (!frame.fadeTimerRunning) {
        m_fadeTimer.start();
        frame.fadeTimerRunning = true;
      }
    } else {
      frame.fadeTimerRunning = false;
    }
    const int hovered = HitTestCaption(frame, point);
    // Written on every move, including with the button held, so a release away from the pressed
    // button clicks nothing.
    m_engine.hoveredCaptionButton = hovered;
    if (frame.hoveredButton >= 1 && frame.hoveredButton != hovered) {
      // A fade-out still running is cut short, with that button drawn at alpha 0, before the newly
      // left button starts fading out.
      if (frame.fadeOut.step < metrics::kHoverFadeSteps) ShowButton(frame.fadeOut.button, 0);
      frame.fadeOut = {frame.hoveredButton, 0};
    }
    if (hovered >= 1 && hovered != frame.hoveredButton) frame.fadeIn = {hovered, 0};
    frame.hoveredButton = hovered;
  }
  if (frame.sizable && !frame.maximised) {
    const Qt::Edges zone = ResizeZone(point.toPoint(), m_window->size());
    if (zone)
      m_window->setCursor(CursorFor(zone));
    else
      m_window->unsetCursor();
  }
}

// Each tick moves both fades one step. Fade-in alpha is step × kFadeAlphaStep and fade-out alpha
// is kFullHoverAlpha minus that, so after 3 steps fade-in stands at 3 × kFadeAlphaStep.
void FrameProcedure::FadeTick() {
  if (m_window == nullptr) {
    m_fadeTimer.stop();
    return;
  }
  FrameState& frame = m_record->frame;
  using metrics::kFadeAlphaStep, metrics::kHoverFadeSteps, metrics::kFullHoverAlpha;
  if (frame.fadeIn.button >= 1 && frame.fadeIn.step < kHoverFadeSteps) {
    ++frame.fadeIn.step;
    ShowButton(frame.fadeIn.button, frame.fadeIn.step * kFadeAlphaStep);
  }
  if (frame.fadeOut.button >= 1 && frame.fadeOut.step < kHoverFadeSteps) {
    ++frame.fadeOut.step;
    ShowButton(frame.fadeOut.button, kFullHoverAlpha - frame.fadeOut.step * kFadeAlphaStep);
  }
  // The timer keeps running while the mouse is inside the window and over the strip.
  if (frame.mouseTracked && frame.fadeTimerRunning) return;
  // Stops once the fade-out has finished or none exists, then clears all hover state for the next
  // entry.
  if (frame.fadeOut.step >= kHoverFadeSteps || frame.fadeOut.button == 0) {
    frame.fadeTimerRunning = false;
    m_fadeTimer.stop();
    frame.hoveredButton = 0;
    frame.fadeIn = {};
    frame.fadeOut = {};
  }
}

void FrameProcedure::MouseLeave() {
  FrameState& frame = m_record->frame;
  frame.mouseTracked = false;
  // If neither fade has finished, the fading-out button is cleared at once and the fade-in is
  // dropped, so the hovered button alone fades out.
  if (frame.hoveredButton < 1 || !frame.systemBox) return;
  if (frame.fadeOut.step < metrics::kHoverFadeSteps &&
      frame.fadeIn.step < metrics::kHoverFadeSteps) {
    ShowButton(frame.fadeOut.button, 0);
    frame.fadeIn = {};
  }
  frame.fadeOut = {frame.hoveredButton, 0};
  frame.hoveredButton = 0;
}

// --- Pressing and clicking -----------------------------------------------------

void FrameProcedure::MousePress(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  FrameState& frame = m_record->frame;
  // Clearing the fade-in button stops FadeTick from advancing it over the pressed look.
  frame.fadeIn.button = 0;
  // Maximised or minimised windows cannot be moved or resized here and show no pressed button.
  if (!frame.systemBox || frame.maximised || frame.minimised) return;
  const QPoint p = event.position().toPoint();
  const int W = m_window->width();
  const QRectF& strip = frame.strip;
  const bool onButtons = p.x() >= strip.left() && p.x() <= strip.right() && p.y() > 2 &&
                         p.y() <= metrics::kStripHeight;
  const int b = metrics::kResizeBorder;
  if (!onButtons) {
    // A press in the caption, inside the resize border and off the buttons, starts a move.
    if (p.y() <= frame.captionHeight && p.y() > b && p.x() > b && p.x() < W - b) {
      // The window system moves the window where it can; a bare X server
      // without a window manager cannot, so the window follows the mouse.
      QWindow* handle = m_window->windowHandle();
      if (handle == nullptr || !handle->startSystemMove()) {
        frame.movePress = event.globalPosition().toPoint();
        frame.moveOrigin = m_window->pos();
      }
    } else if (frame.sizable) {
      if (const Qt::Edges zone = ResizeZone(p, m_window->size())) {
        // A resize changes the size, so the surfaces are marked for a full render on the next
        // paint.
        m_record->surfaces.dirty = true;
        m_window->setCursor(CursorFor(zone));
        if (QWindow* handle = m_window->windowHandle()) handle->startSystemResize(zone);
      }
    }
  }
  // Records the button for MouseRelease; a press off the buttons stores 0.
  m_engine.hoveredCaptionButton = HitTestCaption(frame, event.position());
  if (m_engine.hoveredCaptionButton >= 1) ShowPressed(m_engine.hoveredCaptionButton);
}

void FrameProcedure::MouseRelease(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  FrameState& frame = m_record->frame;
  // Ending a manual move never counts as a click.
  if (frame.movePress) {
    frame.movePress.reset();
    return;
  }
  const int button = m_engine.hoveredCaptionButton;
  if (frame.systemBox && button >= 1 && button <= static_cast<int>(frame.captionButtons.size()))
    Click(button);
}

void FrameProcedure::DoubleClick(const QMouseEvent& event) {
  const FrameState& frame = m_record->frame;
  // A double-click in the caption of a sizable window acts as the first maximise/restore button;
  // nothing happens when the window has no such button.
  if (event.position().y() > frame.captionHeight || !frame.sizable) return;
  for (std::size_t i = 0; i < frame.captionButtons.size(); ++i) {
    if (frame.captionButtons[i].kind == CaptionButtonKind::MaximiseRestore) {
      Click(static_cast<int>(i) + 1);
      return;
    }
  }
}

// button must be between 1 and the number of buttons; the callers check this before calling.
void FrameProcedure::Click(int button) {
  FrameState& frame = m_record->frame;
  CaptionButton& record = frame.captionButtons[static_cast<std::size_t>(button - 1)];
  switch (record.kind) {
    case CaptionButtonKind::Close: m_window->close(); break;
    case CaptionButtonKind::MaximiseRestore:
      frame.minimised = false;
      // The window is about to change size, so the next paint renders the whole frame again.
      m_record->surfaces.dirty = true;
      if (frame.maximised) {
        frame.maximised = false;
        record.tooltip = Gbk(kMaximiseTexts[kMaximiseTooltip]);
        m_window->showNormal();
      } else {
        frame.maximised = true;
        record.tooltip = Gbk(kMaximiseTexts[kRestoreTooltip]);
        m_window->showMaximized();
      }
      break;
    case CaptionButtonKind::Minimise:
      frame.minimised = true;
      m_record->surfaces.dirty = true;
      m_window->showMinimized();
      break;
    case CaptionButtonKind::MainMenu:
    case CaptionButtonKind::Help:
    case CaptionButtonKind::Custom: break;  // no routines in this program
  }
}

}  // namespace fernwick::skin
