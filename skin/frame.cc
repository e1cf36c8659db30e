#include "skin/frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QToolTip>

#include "skin/effects.h"
#include "skin/painting.h"
#include "skin/render.h"
#include "text/codec.h"

namespace fernwick::skin {

namespace {

constexpr int kMaximiseTooltip = 0;
constexpr int kRestoreTooltip = 1;
constexpr const char* kMaximiseTexts[] = {"最大化", "还原"};

QRectF ButtonArea(const CaptionButton& button) {
  // What the looks paint: one pixel left of the rectangle for the separator
  // and the restore, one beyond the image on the right.
  const QRectF& r = button.rectangle;
  return QRectF(r.left() - 3, r.top(), button.width + 4, button.height + 1);
}

}  // namespace

void LayOutCaptionButtons(SkinnedWindow& window, int clientWidth) {
  int width = 0;
  for (const CaptionButton& button : window.captionButtons) width += button.width;
  const int count = static_cast<int>(window.captionButtons.size());
  width += (count > 0 ? count - 1 : 0) + metrics::kStripMargin;
  window.strip = QRectF(clientWidth - width + 1, 0, width, metrics::kStripHeight);
  for (int i = 0; i < count; ++i) {
    CaptionButton& button = window.captionButtons[static_cast<std::size_t>(i)];
    const int hitWidth = button.kind == CaptionButtonKind::Close ? metrics::kCloseHitWidth
                                                                 : metrics::kCaptionButtonWidth;
    button.rectangle = QRectF(window.strip.left() + 2 + metrics::kCaptionButtonPitch * i,
                              window.strip.top() + 1, hitWidth, metrics::kCaptionButtonHeight);
  }
}

int HitTestCaption(const SkinnedWindow& window, QPointF point) {
  const QRectF& strip = window.strip;
  if (point.x() < strip.left() || point.y() < strip.top() ||
      point.y() > strip.top() + metrics::kStripHeight)
    return 0;
  for (std::size_t i = 0; i < window.captionButtons.size(); ++i) {
    const QRectF& r = window.captionButtons[i].rectangle;
    if (r.left() < point.x() && point.x() < r.right() && r.top() < point.y() &&
        point.y() < r.bottom())
      return static_cast<int>(i) + 1;
  }
  return 0;
}

namespace {

// Where the icon and the title stand: from inside the border to the strip,
// down to the caption's bottom.
QRectF TitleArea(const SkinnedWindow& window, const EngineState& engine, int clientWidth) {
  const int border = engine.borderWidth;
  const int left = border + metrics::kTitleLeftOfBorder;
  const int top = border + metrics::kTitleTopOfBorder;
  return QRectF(left, top, clientWidth - window.strip.width() - metrics::kTitleSpacing - 2 * border,
                window.captionHeight - top);
}

}  // namespace

void DrawTitle(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
               const QString* text) {
  QWidget* widget = window.window;
  if (widget == nullptr) return;
  const QRectF place = TitleArea(window, engine, widget->width());
  const auto x0 = static_cast<float>(place.x());
  const auto y0 = static_cast<float>(place.y());
  const double width = place.width();
  if (!engine.images.icon.IsEmpty()) {
    graphics.SetInterpolationMode(draw::kInterpolationHighQualityBicubic);
    graphics.DrawImageRect(engine.images.icon, x0, y0, metrics::kIconSize, metrics::kIconSize);
    graphics.SetInterpolationMode(draw::kInterpolationDefault);
  }
  const Text title = Gbk((text ? *text : widget->windowTitle()).toStdString());
  const QRectF area(x0 + metrics::kTitleTextLeft, y0 + metrics::kTitleTextTop, width,
                    metrics::kTitleHeight);
  TextStyle style{window.titleFace, static_cast<float>(window.titleFontSize),
                  window.titleBold ? draw::kBold : draw::kRegular, draw::kNear};
  if (window.titleGlow) {
    DrawGlowText(graphics, title, area, window.titleColour,
                 window.titleOutlineColour < 0 ? colours::kBlack
                                               : static_cast<ColorRef>(window.titleOutlineColour),
                 metrics::kGlowReduction, style);
  } else if (window.titleOutlineColour < 0) {
    draw::Font font;
    font.CreateFromFamilyName(style.face, style.size, style.style, draw::kUnitWorld);
    draw::SolidBrush brush;
    brush.Create(ToArgb(window.titleColour));
    graphics.DrawString(title, font, brush, area, nullptr);
  } else {
    DrawOutlinedText(graphics, title, area, window.titleColour,
                     static_cast<ColorRef>(window.titleOutlineColour), 1, style);
  }
}

void DrawButton(SkinnedWindow& window, const EngineState& engine, draw::Graphics& graphics,
                int button, int alpha) {
  const int count = static_cast<int>(window.captionButtons.size());
  if (button < 1 || button > count || window.captionCache.IsEmpty()) return;
  CaptionButton& record = window.captionButtons[static_cast<std::size_t>(button - 1)];
  ButtonPlace place{button == 1, button == count, static_cast<float>(window.strip.top()),
                    window.maximised};
  DrawCaptionButton(graphics, window.captionCache, record, alpha, engine.themeColour, place);
  record.shownLook = alpha;
}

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
  return Qt::SizeBDiagCursor;
}

}  // namespace

FrameProcedure::FrameProcedure(QWidget& window, WindowTable& table, EngineState& engine)
    : QObject(&window), m_window(&window), m_table(table), m_engine(engine) {
  m_fadeTimer.setInterval(metrics::kFadeInterval);
  connect(&m_fadeTimer, &QTimer::timeout, this, &FrameProcedure::FadeTick);
  window.setMouseTracking(true);
  window.installEventFilter(this);
}

FrameProcedure::~FrameProcedure() {
  if (m_window) m_window->removeEventFilter(this);
}

SkinnedWindow* FrameProcedure::Record() const {
  if (m_window == nullptr) return nullptr;
  const int index = m_window->property("Hw_lbID").toInt();
  if (index < 1 || index > static_cast<int>(m_table.size())) return nullptr;
  SkinnedWindow* record = m_table[static_cast<std::size_t>(index - 1)].get();
  return record->window == m_window ? record : nullptr;
}

bool FrameProcedure::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window) return false;
  SkinnedWindow* record = Record();
  if (record == nullptr) return false;
  SkinnedWindow& window = *record;
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      window.hoveredButton = 0;
      if (m_engine.firstSizePending) {
        window.dirty = false;
        m_engine.firstSizePending = false;
      } else {
        window.dirty = true;
      }
      LayOutCaptionButtons(window, size.width());
      if (window.systemBox) m_window->setMask(RoundedShape(size));
      break;
    }
    case QEvent::Show:
      if (!window.laterShow) {
        RenderWindow(window, m_engine, true);
        window.justShown = true;
        window.dirty = false;
      } else {
        window.justShown = false;
      }
      break;
    case QEvent::Hide:
      window.laterShow = true;
      window.justShown = false;
      break;
    case QEvent::Paint: return Paint(window, static_cast<QPaintEvent*>(event)->region());
    case QEvent::Close:
      if (PlayClosingEffect(window)) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::WindowActivate: window.active = true; break;
    case QEvent::WindowDeactivate: window.active = false; break;
    case QEvent::WindowTitleChange:
      if (window.showTitle && window.systemBox) ShowTitle(window, m_window->windowTitle());
      break;
    case QEvent::WindowStateChange: {
      const auto* change = static_cast<QWindowStateChangeEvent*>(event);
      if ((change->oldState() & Qt::WindowMinimized) && !m_window->isMinimized()) {
        window.minimised = false;
        window.restorePending = true;
        window.dirty = true;
      }
      break;
    }
    case QEvent::MouseMove: MouseMove(window, *static_cast<QMouseEvent*>(event)); break;
    case QEvent::Enter: window.mouseTracked = true; break;
    case QEvent::Leave: MouseLeave(window); break;
    case QEvent::MouseButtonPress: MousePress(window, *static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: MouseRelease(window, *static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonDblClick: DoubleClick(window, *static_cast<QMouseEvent*>(event)); break;
    case QEvent::ToolTip: {
      if (!window.tooltips) break;
      const auto* help = static_cast<QHelpEvent*>(event);
      const int button = HitTestCaption(window, help->pos());
      if (button == 0) {
        QToolTip::hideText();
        break;
      }
      QToolTip::showText(
          help->globalPos(),
          QString::fromStdString(GbkToUtf8(window.captionButtons[button - 1].tooltip)), m_window);
      return true;
    }
    default: break;
  }
  return false;
}

bool FrameProcedure::Paint(SkinnedWindow& window, const QRegion& area) {
  if (window.minimised) {
    window.dirty = false;
    return true;
  }
  if (window.dirty || window.composition.IsEmpty()) {
    RenderWindow(window, m_engine, false);
    if (window.restorePending) window.restorePending = false;
    window.justShown = false;
    PresentWindow(window, QRegion(m_window->rect()));
    return true;
  }
  PresentWindow(window, area);
  return true;
}

bool FrameProcedure::PlayClosingEffect(SkinnedWindow& window) {
  if (window.closingEffect == skin_api::ClosingEffect::None || window.effectPlayed) return false;
  // Not while the program is going down, nor without a loop to play it in.
  if (QCoreApplication::closingDown() || QThread::currentThread()->loopLevel() == 0) return false;
  if (!m_window->isVisible() || m_window->isMinimized()) return false;
  // A window larger than the screens together closes without frames: their
  // copies would be as large as the window.
  const QSize bound = SurfaceBound(*m_window);
  if (m_window->width() > bound.width() || m_window->height() > bound.height()) return false;
  draw::Bitmap snapshot;
  if (!snapshot.CreateFromPixels(m_window->grab().toImage())) return false;
  window.effectPlayed = true;
  QPointer<QWidget> target = m_window;
  new EffectWindow(std::move(snapshot), EffectFrames(window.closingEffect, m_window->geometry()),
                   [target] {
                     if (target) target->close();
                   });
  // The snapshot stands in for the window until it closes.
  m_window->setWindowOpacity(0);
  return true;
}

// --- Caption buttons ---------------------------------------------------------

void FrameProcedure::ShowButton(SkinnedWindow& window, int button, int alpha) {
  if (button < 1 || button > static_cast<int>(window.captionButtons.size())) return;
  if (window.composition.IsEmpty()) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(window.composition);
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  DrawButton(window, m_engine, graphics, button, alpha);
  m_window->update(ButtonArea(window.captionButtons[button - 1]).toAlignedRect());
}

void FrameProcedure::ShowPressed(SkinnedWindow& window, int button) {
  if (button < 1 || button > static_cast<int>(window.captionButtons.size())) return;
  if (window.composition.IsEmpty() || window.captionCache.IsEmpty()) return;
  CaptionButton& record = window.captionButtons[button - 1];
  draw::Graphics graphics;
  graphics.CreateOnImage(window.composition);
  DrawPressedCaptionButton(graphics, window.captionCache, record, window.maximised);
  record.shownLook = kPressedLook;
  m_window->update(ButtonArea(record).toAlignedRect());
}

void FrameProcedure::ShowTitle(SkinnedWindow& window, const QString& text) {
  if (window.composition.IsEmpty() || window.captionCache.IsEmpty()) return;
  const QRectF area = TitleArea(window, m_engine, m_window->width());
  draw::Graphics graphics;
  graphics.CreateOnImage(window.composition);
  Restore(graphics, window.captionCache, area);
  graphics.SetClipRect(static_cast<float>(area.x()), static_cast<float>(area.y()),
                       static_cast<float>(area.width()), static_cast<float>(area.height()));
  DrawTitle(window, m_engine, graphics, &text);
  m_window->update(area.toAlignedRect());
}

// --- Hover fade --------------------------------------------------------------

void FrameProcedure::MouseMove(SkinnedWindow& window, const QMouseEvent& event) {
  window.mouseTracked = true;
  const QPointF point = event.position();
  if (window.movePress) {
    m_window->move(window.moveOrigin + event.globalPosition().toPoint() - *window.movePress);
    return;
  }
  if (window.systemBox) {
    const QRectF& strip = window.strip;
    const bool inStrip = point.x() >= strip.left() - 2 && point.x() <= strip.right() &&
                         point.y() >= 0 && point.y() <= metrics::kStripHeight;
    if (inStrip) {
      if (!window.fadeTimerRunning) {
        m_fadeTimer.start();
        window.fadeTimerRunning = true;
      }
    } else {
      window.fadeTimerRunning = false;
    }
    const int hovered = HitTestCaption(window, point);
    m_engine.hoveredCaptionButton = hovered;
    if (window.hoveredButton >= 1 && window.hoveredButton != hovered) {
      if (window.fadeOut.step < metrics::kFadeSteps) ShowButton(window, window.fadeOut.button, 0);
      window.fadeOut = {window.hoveredButton, 0};
    }
    if (hovered >= 1 && hovered != window.hoveredButton) window.fadeIn = {hovered, 0};
    window.hoveredButton = hovered;
  }
  if (window.sizable && !window.maximised) {
    const Qt::Edges zone = ResizeZone(point.toPoint(), m_window->size());
    if (zone)
      m_window->setCursor(CursorFor(zone));
    else
      m_window->unsetCursor();
  }
}

void FrameProcedure::FadeTick() {
  SkinnedWindow* record = Record();
  if (record == nullptr) {
    m_fadeTimer.stop();
    return;
  }
  SkinnedWindow& window = *record;
  using metrics::kFadeAlphaStep, metrics::kFadeSteps, metrics::kFullHoverAlpha;
  if (window.fadeIn.button >= 1 && window.fadeIn.step < kFadeSteps) {
    ++window.fadeIn.step;
    ShowButton(window, window.fadeIn.button, window.fadeIn.step * kFadeAlphaStep);
  }
  if (window.fadeOut.button >= 1 && window.fadeOut.step < kFadeSteps) {
    ++window.fadeOut.step;
    ShowButton(window, window.fadeOut.button,
               kFullHoverAlpha - window.fadeOut.step * kFadeAlphaStep);
  }
  if (window.mouseTracked && window.fadeTimerRunning) return;
  if (window.fadeOut.step >= kFadeSteps || window.fadeOut.button == 0) {
    window.fadeTimerRunning = false;
    m_fadeTimer.stop();
    window.hoveredButton = 0;
    window.fadeIn = {};
    window.fadeOut = {};
  }
}

void FrameProcedure::MouseLeave(SkinnedWindow& window) {
  window.mouseTracked = false;
  if (window.hoveredButton < 1 || !window.systemBox) return;
  if (window.fadeOut.step < metrics::kFadeSteps && window.fadeIn.step < metrics::kFadeSteps) {
    ShowButton(window, window.fadeOut.button, 0);
    window.fadeIn = {};
  }
  window.fadeOut = {window.hoveredButton, 0};
  window.hoveredButton = 0;
}

// --- Pressing and clicking -----------------------------------------------------

void FrameProcedure::MousePress(SkinnedWindow& window, const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  window.fadeIn.button = 0;
  if (!window.systemBox || window.maximised || window.minimised) return;
  const QPoint p = event.position().toPoint();
  const int W = m_window->width();
  const QRectF& strip = window.strip;
  const bool onButtons = p.x() >= strip.left() && p.x() <= strip.right() && p.y() > 2 &&
                         p.y() <= metrics::kStripHeight;
  const int b = metrics::kResizeBorder;
  if (!onButtons) {
    if (p.y() <= window.captionHeight && p.y() > b && p.x() > b && p.x() < W - b) {
      // The window system moves the window where it can; a bare X server
      // without a window manager cannot, so the window follows the mouse.
      QWindow* handle = m_window->windowHandle();
      if (handle == nullptr || !handle->startSystemMove()) {
        window.movePress = event.globalPosition().toPoint();
        window.moveOrigin = m_window->pos();
      }
    } else if (window.sizable) {
      if (const Qt::Edges zone = ResizeZone(p, m_window->size())) {
        window.dirty = true;
        m_window->setCursor(CursorFor(zone));
        if (QWindow* handle = m_window->windowHandle()) handle->startSystemResize(zone);
      }
    }
  }
  m_engine.hoveredCaptionButton = HitTestCaption(window, event.position());
  if (m_engine.hoveredCaptionButton >= 1) ShowPressed(window, m_engine.hoveredCaptionButton);
}

void FrameProcedure::MouseRelease(SkinnedWindow& window, const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  if (window.movePress) {
    window.movePress.reset();
    return;
  }
  const int button = m_engine.hoveredCaptionButton;
  if (window.systemBox && button >= 1 && button <= static_cast<int>(window.captionButtons.size()))
    Click(window, button);
}

void FrameProcedure::DoubleClick(SkinnedWindow& window, const QMouseEvent& event) {
  if (event.position().y() > window.captionHeight || !window.sizable) return;
  for (std::size_t i = 0; i < window.captionButtons.size(); ++i) {
    if (window.captionButtons[i].kind == CaptionButtonKind::MaximiseRestore) {
      Click(window, static_cast<int>(i) + 1);
      return;
    }
  }
}

void FrameProcedure::Click(SkinnedWindow& window, int button) {
  CaptionButton& record = window.captionButtons[static_cast<std::size_t>(button - 1)];
  switch (record.kind) {
    case CaptionButtonKind::Close: m_window->close(); break;
    case CaptionButtonKind::MaximiseRestore:
      window.minimised = false;
      window.dirty = true;
      if (window.maximised) {
        window.maximised = false;
        record.tooltip = Gbk(kMaximiseTexts[kMaximiseTooltip]);
        m_window->showNormal();
      } else {
        window.maximised = true;
        record.tooltip = Gbk(kMaximiseTexts[kRestoreTooltip]);
        m_window->showMaximized();
      }
      break;
    case CaptionButtonKind::Minimise:
      window.minimised = true;
      window.dirty = true;
      m_window->showMinimized();
      break;
    case CaptionButtonKind::MainMenu:
    case CaptionButtonKind::Help:
    case CaptionButtonKind::Custom: break;  // no routines in this program
  }
}

}  // namespace fernwick::skin
