/*
 * Sizes, places, paints and drives the skinned message box. MessageBoxProcedure filters the box's
 * events: each width Qt gives is widened and given the height FitPanel finds, and Place and
 * KeepPlace hold the box where BoxPlace says until the user drags the caption. Paint re-renders
 * through RenderMessageBox only when needed, then presents the record's composition surface. The
 * first paint starts FadeStep's timer chain, and the close button's hover redraws only its
 * rectangle on that surface.
 */
#include "skin/message_box.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <algorithm>
#include <cmath>

#include "skin/painting.h"
#include "skin/render.h"
#include "skin/window_system.h"
#include "text/codec.h"

namespace fernwick::skin {

namespace {

constexpr char kTitleFace[] = "黑体";

// The first caption button is the close button; with no buttons this gives an empty rectangle.
QRect CloseRect(const SkinnedWindow& box) {
  return box.frame.captionButtons.empty() ? QRect()
                                          : box.frame.captionButtons.front().rectangle.toRect();
}

}  // namespace

QPoint BoxPlace(const QWidget& box) {
  // The screen falls back from the owner's, to the one under the cursor, to the primary; with no
  // screen the box stays where it is.
  const QWidget* owner = box.parentWidget() != nullptr ? box.parentWidget()->window() : nullptr;
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return box.pos();
  const QRect area = screen->availableGeometry();
  QRect place(QPoint(), box.size());
  place.moveCenter((owner != nullptr ? owner->frameGeometry() : area).center());
  // Whole on the screen, its caption first, when the owner stands near an edge.
  place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
  place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
  return place.topLeft();
}

int PanelLine(int height) {
  // The returned row is the panel's first one, where RenderMessageBox draws the dark line, with a
  // white line just above it.
  return height - static_cast<int>(std::floor(Metrics::MessageBox_PanelShare * height));
}

int FitPanel(QMessageBox& box, int natural) {
  auto* layout = box.layout();
  // Qt's own message box names its parts this way; other boxes keep their natural height.
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
  if (layout == nullptr || label == nullptr || buttons == nullptr) return natural;
  const QMargins margins = layout->contentsMargins();
  const int width = box.width();
  // What stands above the buttons as Qt lays the box out (the text and the
  // spacing under it), the text's bottom, and the buttons' height.
  const int least = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                : layout->totalMinimumSize().height();
  const int buttonHeight = buttons->sizeHint().height();
  const int above = least - margins.bottom() - buttonHeight;
  const int textBottom =
      margins.top() + (label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                  : label->sizeHint().height());
  const int room = Metrics::MessageBox_PanelRoom;
  // The buttons in the middle of the panel, below its two lines.
  const auto buttonTop = [&](int height) {
    const int line = PanelLine(height);
    return line + 1 + (height - line - 1 - buttonHeight) / 2;
  };
  // Grows a row at a time until the text clears the white line by room, the buttons clear the dark
  // line by room without rising above Qt's place for them, and room is left below them; gives up
  // at 4 * natural + 400.
  int height = std::max(natural, 1);
  while (height < 4 * natural + 400) {
    const int line = PanelLine(height), top = buttonTop(height);
    if (textBottom + room <= line - 1 && top >= line + 1 + room && top >= above &&
        top + buttonHeight + room <= height)
      break;
    ++height;
  }
  // The bottom margin is what stands below the centred buttons, so Qt's layout puts them there.
  layout->setContentsMargins(margins.left(), margins.top(), margins.right(),
                             height - buttonTop(height) - buttonHeight);
  return height;
}

void RenderMessageBox(SkinnedWindow& box, const EngineState& engine) {
  QWidget* widget = box.window;
  if (widget == nullptr) return;
  const int W = widget->width(), H = widget->height();
  const auto w = static_cast<float>(W), h = static_cast<float>(H);
  box.surfaces.composition = draw::Bitmap();
  // Sized to the widget at its device pixel ratio, so a box on another screen draws sharp.
  box.surfaces.composition.CreateFromSize(W, H, widget->devicePixelRatioF());
  draw::Graphics graphics;
  graphics.CreateOnImage(box.surfaces.composition);
  graphics.Clear(ToArgb(engine.picture.Colour()));
  if (!engine.picture.Placed().IsEmpty()) graphics.DrawImage(engine.picture.Placed(), 0, 0);
  draw::SolidBrush veil;
  veil.Create(ToArgb(engine.picture.Colour(), 150));
  graphics.FillRectangle(veil, 0, 0, w, h);
  veil.Create(White(100));
  graphics.FillRectangle(veil, 0, 0, w, h);
  box.surfaces.captionCache = CopyOf(box.surfaces.composition);  // what the close button stands on

  // The panel's height; h - p equals PanelLine(H).
  const auto p = static_cast<float>(H - PanelLine(H));
  graphics.FillRectangle(Gradient({0, 25}, {0, h - p + 5}, White(120), White(200)), 0, 25, w,
                         h - p - 25);
  graphics.FillRectangle(Gradient({0, h - p}, {0, h}, White(160), White(80)), 0, h - p, w, p);
  draw::Pen line;
  line.Create(ToArgb(colours::kBlack, 30), 1);
  graphics.DrawLine(line, 5, h - p, w - 5, h - p);
  line.Create(White(30), 1);
  graphics.DrawLine(line, 5, h - p - 1, w - 5, h - p - 1);
  draw::GraphicsPath outer, inner;
  outer.Create();
  inner.Create();
  AddRoundedRectangle(outer, 0, 0, w - 1, h - 1, 5);
  AddRoundedRectangle(inner, 1, 1, w - 3, h - 3, 3);
  draw::Pen edge;
  edge.Create(ToArgb(colours::kBlack, 120), 1);
  graphics.DrawPath(edge, outer);
  edge.Create(White(180), 1);
  graphics.DrawPath(edge, inner);
  DrawPathGlowText(graphics, Gbk(widget->windowTitle().toStdString()), QRectF(8, -3, w, 30),
                   colours::kBlack, colours::kWhite, metrics::kGlowReduction,
                   {Gbk(kTitleFace), 12, draw::kRegular, draw::kNear});
  // The finished ground before the close button, which is then drawn normal; after that the
  // surface counts as current.
  box.surfaces.background = CopyOf(box.surfaces.composition);
  DrawMessageBoxClose(box, engine, false);
  box.surfaces.dirty = false;
}

void DrawMessageBoxClose(SkinnedWindow& box, const EngineState& engine, bool hovered) {
  if (box.surfaces.composition.IsEmpty() || box.surfaces.captionCache.IsEmpty()) return;
  const QRect r = CloseRect(box);
  const auto x = static_cast<float>(r.x()), y = static_cast<float>(r.y());
  const auto w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
  draw::Graphics graphics;
  graphics.CreateOnImage(box.surfaces.composition);
  // Clipped to the button's rectangle shifted down 2 and narrowed by 2, so either look changes
  // only those pixels.
  graphics.SetClipRect(x, y + 2, w - 2, h);
  if (hovered) {
    graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
    draw::GraphicsPath face, ring;
    face.Create();
    ring.Create();
    AddRoundedRectangle(face, x + 6, y + 2, w - 12, h - 4, 5);
    AddRoundedRectangle(ring, x + 7, y + 3, w - 14, h - 6, 3);
    graphics.FillPath(
        Gradient({x + 3, y + 2}, {x + 3, y + h - 2}, White(10), ToArgb(colours::kRed, 200)), face);
    draw::Pen pen;
    pen.Create(White(130), 1);
    graphics.DrawPath(pen, ring);
  } else {
    // Under the clip, the cached picture restores just the button's ground, wiping a hovered face.
    graphics.DrawImage(box.surfaces.captionCache, 0, 0);
  }
  graphics.DrawImage(engine.images.messageBoxClose, x, y + 3);
  box.frame.captionButtons.front().shownLook = hovered ? metrics::kFullHoverAlpha : 0;
}

bool OnMessageBoxClose(const SkinnedWindow& box, QPoint point) {
  const QRectF& strip = box.frame.strip;
  const int W = box.window ? box.window->width() : 0;
  // Narrower than the strip: x strictly between its left and 5 short of the right edge, y in rows
  // 4 to 20.
  return point.x() > strip.left() && point.x() < W - 5 && point.y() > 3 && point.y() <= 20;
}

// --- The event filter --------------------------------------------------------

MessageBoxProcedure::MessageBoxProcedure(QMessageBox& box, std::shared_ptr<SkinnedWindow> record,
                                         EngineState& engine)
    : QObject(&box), m_box(&box), m_record(std::move(record)), m_engine(engine) {
  // One shot per step: FadeStep restarts it with a new delay each time.
  m_fade.setSingleShot(true);
  m_fade.setTimerType(Qt::PreciseTimer);
  connect(&m_fade, &QTimer::timeout, this, &MessageBoxProcedure::FadeStep);
  // Mouse moves with no button held are needed for the hover.
  box.setMouseTracking(true);
  box.installEventFilter(this);
}

MessageBoxProcedure::~MessageBoxProcedure() {
  if (m_box) m_box->removeEventFilter(this);
}

void MessageBoxProcedure::Place() {
  if (!WindowsArePlaceable()) return;  // the compositor stands it over its owner
  const QPoint at = BoxPlace(*m_box);
  if (m_box->pos() != at) m_box->move(at);
  // Qt and the X server exchange the box's geometry several times while Qt
  // sizes it; a late answer about an older one leaves the native window at
  // that older place (the screen's corner) while the widget keeps the new
  // one, and the next resize would send the window there: asked again.
  QWindow* window = m_box->windowHandle();
  if (window != nullptr && window->position() != at) window->setPosition(at);
}

void MessageBoxProcedure::KeepPlace() {
  // Never after the user has taken the caption nor after four corrections, so a window system that
  // keeps its own place is not fought forever.
  if (m_box == nullptr || m_userMoves || m_lateMoves >= 4 || !WindowsArePlaceable()) return;
  const QPoint at = BoxPlace(*m_box);
  const QWindow* window = m_box->windowHandle();
  if (m_box->pos() == at && (window == nullptr || window->position() == at)) return;
  ++m_lateMoves;
  Place();
}

void MessageBoxProcedure::FadeStep() {
  if (m_box == nullptr) return;
  KeepPlace();
  if (m_fadeStep > 0) {
    // The first call, from the first paint, only arms the timer; each later step asks for step
    // times the alpha step out of 255, recorded even where opacity does nothing.
    const double opacity = Metrics::MessageBox_FadeInAlphaStep * m_fadeStep / 255.0;
    m_fadeSteps.push_back(opacity);
    if (WindowOpacityWorks()) {
      m_box->setWindowOpacity(opacity);
      FlushWindowSystem();  // a step must show while the user does nothing
    }
  }
  // Ends the chain once the step reaches FadeInSteps.
  if (m_fadeStep >= Metrics::MessageBox_FadeInSteps) return;
  ++m_fadeStep;
  m_fade.start(50 - 5 * m_fadeStep);  // 45, 40, .. 0 ms
}

bool MessageBoxProcedure::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_box || m_box == nullptr) return false;
  SkinnedWindow& box = *m_record;
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      // setFixedSize sends a second Resize at the widened width, which takes the layout branch
      // below; e.g. when Qt makes the box 300 wide, m_widened becomes 300 plus the widening, and
      // the follow-up Resize at that width lays out the strip.
      if (size.width() != m_widened) {
        // Wider than Qt made it, once for each size it makes, and as tall
        // as its panel needs.
        m_widened = size.width() + Metrics::MessageBox_Widening;
        m_box->setFixedSize(m_widened,
                            FitPanel(*static_cast<QMessageBox*>(m_box.data()), size.height()));
        return false;
      }
      const int W = size.width();
      // Over its owner until first painted; the user may move it after.
      if (m_fadeStep == 0) Place();
      // The strip reaches 5 pixels past the right edge; the close button is the part of it inside
      // the window.
      box.frame.strip = QRectF(W - Metrics::MessageBox_CloseWidth, 0,
                               Metrics::MessageBox_CloseWidth + 5, Metrics::MessageBox_StripHeight);
      box.frame.captionButtons.front().rectangle =
          QRectF(W - Metrics::MessageBox_CloseWidth, 0, Metrics::MessageBox_CloseWidth,
                 Metrics::MessageBox_StripHeight);
      box.surfaces.dirty = true;
      m_box->setMask(RoundedShape(size));
      break;
    }
    case QEvent::Move:  // the window system's word on where it stands
      if (m_fadeStep == 0)
        Place();
      else
        KeepPlace();
      break;
    case QEvent::Show:
      // An answer about an older geometry may come after the first paint
      // too, and move the native window alone (the widget keeps its place,
      // so no Move comes): the native window's moves are heard as well.
      if (QWindow* window = m_box->windowHandle(); window != nullptr && !m_watchesWindow) {
        // Set once, so that a second Show adds no duplicate connections.
        m_watchesWindow = true;
        QObject::connect(window, &QWindow::xChanged, this, [this] { KeepPlace(); });
        QObject::connect(window, &QWindow::yChanged, this, [this] { KeepPlace(); });
      }
      break;
    case QEvent::Paint:
      // Re-rendered when dirty, never rendered, or at another device pixel ratio; rendering draws
      // the close button normal, so a held hover is drawn again.
      if (box.surfaces.dirty || box.surfaces.composition.IsEmpty() ||
          box.surfaces.composition.Ratio() != m_box->devicePixelRatioF()) {
        RenderMessageBox(box, m_engine);
        if (box.frame.closeHovered) DrawMessageBoxClose(box, m_engine, true);
      }
      draw::Present(*m_box, box.surfaces.composition, QPoint(0, 0),
                    static_cast<QPaintEvent*>(event)->region());
      if (m_fadeStep == 0) FadeStep();
      // Consumed, so the box's own painting does not run.
      return true;
    case QEvent::MouseMove: {
      const QMouseEvent& move = *static_cast<QMouseEvent*>(event);
      if (box.frame.movePress) {
        // The manual move: the window's place at the press plus the cursor's travel since.
        m_box->move(box.frame.moveOrigin + move.globalPosition().toPoint() - *box.frame.movePress);
        return true;
      }
      const bool on = OnMessageBoxClose(box, move.position().toPoint());
      if (on != box.frame.closeHovered) {
        box.frame.closeHovered = on;
        DrawMessageBoxClose(box, m_engine, on);
        m_box->update(CloseRect(box));
      }
      break;
    }
    case QEvent::Leave:
      if (box.frame.closeHovered) {
        box.frame.closeHovered = false;
        DrawMessageBoxClose(box, m_engine, false);
        m_box->update(CloseRect(box));
      }
      break;
    case QEvent::MouseButtonPress: {
      const QMouseEvent& press = *static_cast<QMouseEvent*>(event);
      if (press.button() != Qt::LeftButton) break;
      const QPoint at = press.position().toPoint();
      // Consumed; the button acts only at release.
      if (OnMessageBoxClose(box, at)) return true;
      // A press in the caption rows asks the window system to move the box, falling back to the
      // manual move when it refuses or there is no native window.
      if (at.y() <= metrics::kMinCaptionHeight) {
        m_userMoves = true;  // where it goes now is the user's
        QWindow* handle = m_box->windowHandle();
        if (handle == nullptr || !handle->startSystemMove()) {
          box.frame.movePress = press.globalPosition().toPoint();
          box.frame.moveOrigin = m_box->pos();
        }
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      const QMouseEvent& release = *static_cast<QMouseEvent*>(event);
      if (release.button() != Qt::LeftButton) break;
      // Ends a manual move, consuming the release.
      if (box.frame.movePress) {
        box.frame.movePress.reset();
        return true;
      }
      if (OnMessageBoxClose(box, release.position().toPoint())) {
        m_box->close();  // answered as the box answers its own close
        return true;
      }
      break;
    }
    default: break;
  }
  return false;
}

}  // namespace fernwick::skin
