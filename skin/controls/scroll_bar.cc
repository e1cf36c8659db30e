/*
 * Skins a scroll area's two scroll bars with a ScrollBarSkin filter each. A proxy style sets the
 * bar's thickness. GeometryOf asks the bar's style where the thumb is, and PartsOf derives the
 * arrow and thumb rectangles from that. Mouse moves hit-test those rectangles to pick the hovered
 * part, and Paint draws the bar with PaintScrollBar on a canvas. Axes lets the painter give every
 * coordinate as for a vertical bar and have it swapped for a horizontal one.
 */
#include "skin/controls/scroll_bar.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

#include "skin/painting.h"

namespace fernwick::skin::controls {

namespace {

constexpr int kArrowLength = Metrics::ScrollBar_ArrowFace;
constexpr int kCorner = Metrics::ScrollBar_Corner;

// Rectangles and points given for a vertical bar, turned for a horizontal one.
struct Axes {
  bool horizontal;
  QRectF Rect(double x, double y, double w, double h) const {
    // For a horizontal bar, Rect(1, T, w, h) becomes (T, 1, h, w): the along-offset turns into x.
    return horizontal ? QRectF(y, x, h, w) : QRectF(x, y, w, h);
  }
  QPointF Point(double x, double y) const { return horizontal ? QPointF(y, x) : QPointF(x, y); }
};

// The style of a skinned scroll bar: the application's, with the bar as
// thick as the system's and its arrow buttons as long, which is what the
// painter draws; so the style's parts, which take the presses, are the
// painter's parts.
class ScrollBarStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Only the thickness is changed; every other metric comes from the wrapped style.
    if (metric == PM_ScrollBarExtent) return Metrics::ScrollBar_Extent;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

ScrollGeometry GeometryOf(const QScrollBar& bar) {
  // The option is filled from the bar's current state, as the style's own hit tests would see it,
  // so the thumb rect here matches the one that takes presses.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  option.upsideDown = bar.invertedAppearance();
  if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  const QRect thumb =
      bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
  ScrollGeometry geometry;
  geometry.orientation = bar.orientation();
  geometry.size = bar.size();
  const bool vertical = bar.orientation() == Qt::Vertical;
  geometry.button = vertical ? bar.width() : bar.height();
  geometry.thumbStart = vertical ? thumb.top() : thumb.left();
  // The thumb end is exclusive, one past the last pixel, so U minus T is the thumb's length.
  geometry.thumbEnd = vertical ? thumb.bottom() + 1 : thumb.right() + 1;
  // A disabled bar, or one with an empty range, is drawn without a thumb or arrow hover.
  geometry.available = bar.isEnabled() && bar.maximum() > bar.minimum();
  return geometry;
}

ScrollParts PartsOf(const ScrollGeometry& g) {
  // The arrow buttons are as long as the bar is thick; the thumb lies
  // between them.
  const int W = g.size.width(), H = g.size.height(), B = g.button;
  const int T = g.thumbStart, U = g.thumbEnd;
  if (g.orientation == Qt::Vertical)
    return {QRect(0, 0, W, std::min(B, H / 2)),
            QRect(0, H - std::min(B, H / 2), W, std::min(B, H / 2)), QRect(0, T, W, U - T)};
  return {QRect(0, 0, std::min(B, W / 2), H),
          QRect(W - std::min(B, W / 2), 0, std::min(B, W / 2), H), QRect(T, 0, U - T, H)};
}

ScrollPart HitTestScrollBar(const ScrollParts& parts, QPoint point) {
  // The arrows are tested before the thumb, so a point where they overlap counts as an arrow.
  if (parts.first.contains(point)) return ScrollPart::First;
  if (parts.second.contains(point)) return ScrollPart::Second;
  if (parts.thumb.contains(point)) return ScrollPart::Thumb;
  return ScrollPart::None;
}

void PaintScrollBar(draw::Graphics& graphics, const ScrollGeometry& g, ScrollPart hover,
                    ColorRef theme, const SkinImages& images) {
  const Axes axes{g.orientation == Qt::Horizontal};
  const bool vertical = !axes.horizontal;
  // Across the bar and along it.
  const double across = vertical ? g.size.width() : g.size.height();
  const double along = vertical ? g.size.height() : g.size.width();
  const double B = g.button, T = g.thumbStart, U = g.thumbEnd;
  const auto white = [](int alpha) { return ToArgb(colours::kWhite, alpha); };

  // The background runs across the bar, from a light theme tint to white.
  graphics.FillRectangle(Gradient({0, 0}, axes.Point(across, 0), ToArgb(theme, 40), white(255)), 0,
                         0, static_cast<float>(g.size.width()),
                         static_cast<float>(g.size.height()));
  if (g.available) {
    const draw::GraphicsPath thumb =
        RoundedPath(axes.Rect(static_cast<int>(across - B) / 2 + 1, T, B - 3, U - T - 1), kCorner);
    // The hover light goes under the gradients, so they tint it rather than cover it.
    if (hover == ScrollPart::Thumb) {
      draw::SolidBrush light;
      light.Create(white(180));
      graphics.FillPath(light, thumb);
    }
    graphics.FillPath(
        Gradient(axes.Point(1, T), axes.Point(B - 2, T), white(150), ToArgb(theme, 150)), thumb);
    graphics.FillPath(Gradient(axes.Point(1, T), axes.Point(B - 2, T), white(0), white(150)),
                      thumb);
    Outline(graphics, thumb, ToArgb(colours::kBlack, 100));
  }
  // Draws one arrow button: a hover wash, an outline, an inner highlight 12 long, and the arrow
  // image at arrowAt.
  const auto button = [&](double at, double innerAt, ScrollPart part, const draw::Image& arrow,
                          QPointF arrowAt) {
    const draw::GraphicsPath face = RoundedPath(axes.Rect(1, at, B - 3, kArrowLength), kCorner);
    if (hover == part && g.available)
      graphics.FillPath(
          Gradient(axes.Point(1, 1), axes.Point(B - 2, 1), white(100), ToArgb(theme, 150)), face);
    Outline(graphics, face, ToArgb(colours::kBlack, 60));
    Outline(graphics, RoundedPath(axes.Rect(2, innerAt, B - 5, 12), 3), white(150));
    graphics.DrawImage(arrow, static_cast<float>(arrowAt.x()), static_cast<float>(arrowAt.y()));
  };
  const draw::Image& first = vertical ? images.up : images.left;
  const draw::Image& second = vertical ? images.down : images.right;
  // The image's size across and along the bar.
  const auto sizes = [&](const draw::Image& image) {
    const auto w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());
    return vertical ? std::pair{w, h} : std::pair{h, w};
  };
  const auto [firstAcross, firstAlong] = sizes(first);
  const auto [secondAcross, secondAlong] = sizes(second);
  // The first button starts one pixel in, and the second starts one thickness before the far end;
  // each image is centred across the bar and in its face along it.
  button(1, 2, ScrollPart::First, first,
         axes.Point(static_cast<int>((B - firstAcross) / 2),
                    static_cast<int>((kArrowLength - firstAlong) / 2 + 2)));
  button(along - B, along - B + 2, ScrollPart::Second, second,
         axes.Point(static_cast<int>((B - secondAcross) / 2),
                    static_cast<int>(along - B + 2 + (kArrowLength - secondAlong) / 2)));
}

// --- The event filter --------------------------------------------------------

ScrollBarSkin::ScrollBarSkin(QScrollBar& bar, std::shared_ptr<SkinnedWindow> owner,
                             EngineState& engine)
    : QObject(&bar), m_bar(&bar), m_owner(std::move(owner)), m_engine(engine) {
  m_owner->controls.filters.emplace_back(this);
  bar.setMouseTracking(true);
  bar.setAttribute(Qt::WA_OpaquePaintEvent);
  // The proxy wraps a fresh style of the same name as the bar's current one, and is parented to
  // the bar so it is deleted with it.
  auto* style = new ScrollBarStyle(QStyleFactory::create(bar.style()->name()));
  style->setParent(&bar);
  bar.setStyle(style);
  bar.installEventFilter(this);
  bar.update();
}

ScrollBarSkin::~ScrollBarSkin() {
  // The filter is removed only while the bar still exists.
  if (m_bar) m_bar->removeEventFilter(this);
}

bool ScrollBarSkin::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_bar || Bar() == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const ScrollPart part = HitTestScrollBar(
          PartsOf(GeometryOf(*Bar())), static_cast<QMouseEvent*>(event)->position().toPoint());
      // A repaint happens only when the hovered part changes.
      if (part != m_hover) {
        m_hover = part;
        m_bar->update();
      }
      break;
    }
    case QEvent::Leave:
      if (m_hover != ScrollPart::None) {
        m_hover = ScrollPart::None;
        m_bar->update();
      }
      break;
    case QEvent::Paint: {
      std::optional<ControlCanvas> canvas = ControlCanvas::Make(*m_owner, *m_bar, m_bar->rect());
      if (!canvas) return false;  // outside a skinned window the style draws it
      draw::Graphics graphics;
      graphics.CreateOnImage(canvas->Surface());
      PaintScrollBar(graphics, GeometryOf(*Bar()), m_hover, m_engine.themeColour, m_engine.images);
      canvas->Present(*m_bar);
      canvas->PaintOnto(*m_bar);
      return true;
    }
    default: break;
  }
  return false;
}

void SkinScrollBars(QWidget& area, const std::shared_ptr<SkinnedWindow>& owner,
                    EngineState& engine) {
  auto* scrollArea = qobject_cast<QAbstractScrollArea*>(&area);
  if (scrollArea == nullptr) return;
  // Each scroll bar present gets its own skin.
  for (QScrollBar* bar : {scrollArea->verticalScrollBar(), scrollArea->horizontalScrollBar()})
    if (bar != nullptr) new ScrollBarSkin(*bar, owner, engine);
}

}  // namespace fernwick::skin::controls
