#include "skin/controls/other.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QStyleOptionSpinBox>
#include <QtWidgets/QTabBar>

#include "skin/controls/button.h"
#include "skin/controls/edit.h"
#include "skin/controls/list.h"
#include "skin/painting.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

namespace {

// A vertical (or, across a vertical control, horizontal) gradient over `r`.
void FillAlong(draw::Graphics& graphics, const draw::GraphicsPath& path, QRectF r, bool across,
               draw::Argb from, draw::Argb to) {
  draw::LinearGradientBrush brush;
  brush.Create(r.topLeft(), across ? r.topRight() : r.bottomLeft(), from, to, draw::kClamp);
  graphics.FillPath(brush, path);
}

draw::Argb White(int alpha) {
  return ToArgb(colours::kWhite, alpha);
}
draw::Argb Black(int alpha) {
  return ToArgb(colours::kBlack, alpha);
}

void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r) {
  const QImage* pixels = image.Pixels();
  if (pixels == nullptr) return;
  graphics.DrawImage(image,
                     static_cast<float>(static_cast<int>(r.center().x() - pixels->width() / 2.0)),
                     static_cast<float>(static_cast<int>(r.center().y() - pixels->height() / 2.0)));
}

}  // namespace

// --- Painters ----------------------------------------------------------------

void PaintProgressBar(draw::Graphics& graphics, QSize size, double filled, bool vertical,
                      ColorRef theme) {
  const double W = size.width(), H = size.height();
  Outline(graphics, RoundedPath(QRectF(0, 0, W - 1, H - 1), 5), Black(50));
  const QRectF inside(1, 1, W - 2, H - 2);
  FillAlong(graphics, RoundedPath(inside, 1), inside, vertical, White(160), Black(30));
  const double share = std::clamp(filled, 0.0, 1.0);
  if (share <= 0) return;
  const QRectF bar = vertical ? QRectF(1, 1 + (H - 2) * (1 - share), W - 2, (H - 2) * share)
                              : QRectF(1, 1, (W - 2) * share, H - 2);
  const draw::GraphicsPath path = RoundedPath(bar, 3);
  FillAlong(graphics, path, bar, vertical, White(90), ToArgb(theme));
  Outline(graphics, path, ToArgb(theme, 150));
}

void PaintTrackbar(draw::Graphics& graphics, QSize size, QRect channel, QRect thumb,
                   const std::vector<int>& ticks, bool vertical, TickPlacement placement,
                   ColorRef theme) {
  const double W = size.width(), H = size.height();
  Outline(graphics, RoundedPath(QRectF(0, 0, W - 1, H - 1), 5), Black(30));
  const QRectF inside(1, 1, W - 2, H - 2);
  FillAlong(graphics, RoundedPath(inside, 3), inside, false, White(160), Black(30));
  FillAlong(graphics, RoundedPath(channel, 4), channel, vertical, Black(50), Black(40));
  if (placement != TickPlacement::None) {
    draw::Pen light, tinted;
    light.Create(White(200), 1);
    tinted.Create(ToArgb(theme, 200), 1);
    const auto mark = [&](int at, double from, double to) {
      const auto a = static_cast<float>(at);
      if (vertical) {
        graphics.DrawLine(light, static_cast<float>(from), a, static_cast<float>(to), a);
        graphics.DrawLine(tinted, static_cast<float>(from), a + 1, static_cast<float>(to), a + 1);
      } else {
        graphics.DrawLine(light, a, static_cast<float>(from), a, static_cast<float>(to));
        graphics.DrawLine(tinted, a + 1, static_cast<float>(from), a + 1, static_cast<float>(to));
      }
    };
    const double across = vertical ? W : H;
    for (const int at : ticks) {
      if (placement != TickPlacement::BottomOrRight) mark(at, 2, 5);
      if (placement != TickPlacement::TopOrLeft) mark(at, across - 6, across - 3);
    }
  }
  const int diameter = std::min(thumb.width(), thumb.height()) - 1;
  const QRectF knob(thumb.center().x() - diameter / 2.0, thumb.center().y() - diameter / 2.0,
                    diameter, diameter);
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  draw::GraphicsPath circle;
  circle.Create();
  circle.AddEllipse(static_cast<float>(knob.x()), static_cast<float>(knob.y()),
                    static_cast<float>(knob.width()), static_cast<float>(knob.height()));
  draw::SolidBrush white;
  white.Create(White(255));
  graphics.FillPath(white, circle);
  draw::PathGradientBrush shade;
  shade.CreateFromPath(circle);
  shade.SetCenterColor(White(32));
  shade.SetSurroundColors({Black(60)});
  graphics.FillPath(shade, circle);
  Outline(graphics, circle, Black(60));
  graphics.SetSmoothingMode(draw::kSmoothingNone);
}

int UpDownPart(QSize size, bool horizontal, QPoint point) {
  if (!QRect(QPoint(0, 0), size).contains(point)) return 0;
  return horizontal ? (point.x() < size.width() / 2 ? 1 : 2)
                    : (point.y() < size.height() / 2 ? 1 : 2);
}

void PaintUpDown(draw::Graphics& graphics, QSize size, bool horizontal, int hot, int pressed,
                 ColorRef theme, const SkinImages& images) {
  const double W = size.width(), H = size.height();
  draw::SolidBrush veil;
  veil.Create(White(160));
  graphics.FillPath(veil, RoundedPath(QRectF(0, 0, W - 1, H - 1), 3));
  for (int part = 1; part <= 2; ++part) {
    const QRectF half = horizontal ? QRectF(part == 1 ? 0 : W / 2, 0, W / 2 - 1, H - 1)
                                   : QRectF(0, part == 1 ? 0 : H / 2, W - 1, H / 2 - 1);
    const bool lit = part == hot || part == pressed;
    FillAlong(graphics, RoundedPath(half, 3), half, horizontal,
              lit ? ToArgb(theme, 200) : Black(100), ToArgb(theme, lit ? 150 : 100));
    const draw::Image& arrow = horizontal ? (part == 1 ? images.left : images.right)
                                          : (part == 1 ? images.up : images.down);
    DrawCentred(graphics, arrow, half);
  }
}

void PaintComboBox(draw::Graphics& graphics, QSize size, QRect button, bool hot, const Text& text,
                   const draw::Font& font, ColorRef textColour, ColorRef theme,
                   const SkinImages& images) {
  const QRectF face(button);
  Outline(graphics, RoundedPath(face.adjusted(0, 0, -1, -1), 4),
          hot ? ToArgb(theme, 200) : Black(80));
  const QRectF inner = face.adjusted(1, 1, -2, -2);
  FillAlong(graphics, RoundedPath(inner, 1), inner, false, hot ? White(100) : ToArgb(theme, 30),
            ToArgb(theme, hot ? 150 : 100));
  DrawCentred(graphics, images.down, face);
  draw::StringFormat format;
  format.Create(draw::kStringFormatNoWrap);
  format.SetLineAlignment(draw::kCenter);
  format.SetTrimming(draw::kTrimEllipsisCharacter);
  draw::SolidBrush brush;
  brush.Create(ToArgb(textColour));
  graphics.DrawString(text, font, brush, QRectF(4, 0, button.left() - 6, size.height()), &format);
}

void PaintTabs(draw::Graphics& graphics, const std::vector<QRect>& tabs, int current, QRect page,
               ColorRef theme) {
  const QRectF area(page);
  if (!page.isEmpty()) Outline(graphics, RoundedPath(area.adjusted(0, 0, -1, -1), 5), Black(40));
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const QRectF tab = QRectF(tabs[i]).adjusted(1, 1, -2, 0);
    const bool chosen = static_cast<int>(i) == current;
    const draw::GraphicsPath outer = RoundedPath(tab, 5);
    FillAlong(graphics, outer, tab, false, White(chosen ? 200 : 80),
              chosen ? ToArgb(theme, 10) : White(150));
    Outline(graphics, outer, Black(40));
    Outline(graphics, RoundedPath(tab.adjusted(1, 1, -1, -1), 3), White(chosen ? 200 : 150));
  }
}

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
  new OtherProcedure(control, kind, static_cast<int>(list.size()), table, windowIndex, engine);
  control.update();
}

}  // namespace

void AttachOthers(WindowTable& table, int windowIndex, EngineState& engine, QWidget* within) {
  SkinnedWindow& window = *table[static_cast<std::size_t>(windowIndex - 1)];
  QWidget* parent = within ? within : window.window.data();
  if (parent == nullptr) return;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* combo = qobject_cast<QComboBox*>(child)) {
      Attach(table, windowIndex, engine, *combo, OtherKind::ComboBox);
    } else if (auto* slider = qobject_cast<QSlider*>(child)) {
      Attach(table, windowIndex, engine, *slider, OtherKind::Trackbar);
    } else if (auto* progress = qobject_cast<QProgressBar*>(child)) {
      Attach(table, windowIndex, engine, *progress, OtherKind::ProgressBar);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(child)) {
      Attach(table, windowIndex, engine, *spin, OtherKind::UpDown);
      AttachEdits(table, windowIndex, engine, spin);  // the number's edit
    } else if (auto* toolbar = qobject_cast<QToolBar*>(child)) {
      Attach(table, windowIndex, engine, *toolbar, OtherKind::Toolbar);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
      Attach(table, windowIndex, engine, *tabs, OtherKind::Container);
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
  if (auto* tabs = qobject_cast<QTabWidget*>(&control)) Watch(*tabs->tabBar());
}

ControlSkin* OtherProcedure::Record() const {
  SkinnedWindow* owner = Owner();
  return owner ? RecordIn(ListOf(*owner, m_kind), &ControlSkin::control) : nullptr;
}

bool OtherProcedure::Hot() const {
  const SkinnedWindow* owner = Owner();
  if (owner == nullptr || owner->drawnHotControl != Number()) return false;
  return (m_kind == OtherKind::ComboBox && owner->hotKind == HotKind::ComboBox) ||
         (m_kind == OtherKind::Trackbar && owner->hotKind == HotKind::Trackbar) ||
         (m_kind == OtherKind::UpDown && owner->hotKind == HotKind::UpDown);
}

bool OtherProcedure::eventFilter(QObject* watched, QEvent* event) {
  ControlSkin* record = Record();
  SkinnedWindow* owner = Owner();
  if (record == nullptr || owner == nullptr) return false;
  auto* tabs = qobject_cast<QTabWidget*>(m_control.data());
  if (tabs != nullptr && watched == tabs->tabBar()) {
    if (event->type() != QEvent::Paint) return false;
    Paint(*tabs->tabBar(), static_cast<QPaintEvent*>(event)->region());
    return true;
  }
  if (watched != m_control) return false;
  const auto hotKind = [&]() -> std::optional<HotKind> {
    switch (m_kind) {
      case OtherKind::ComboBox: return HotKind::ComboBox;
      case OtherKind::Trackbar: return HotKind::Trackbar;
      case OtherKind::UpDown: return HotKind::UpDown;
      default: return std::nullopt;
    }
  }();
  switch (event->type()) {
    case QEvent::Paint:
      Paint(*m_control, static_cast<QPaintEvent*>(event)->region());
      // A combo box that types its text keeps its own edit over the picture.
      return true;
    case QEvent::MouseMove:
      if (hotKind) {
        owner->hotControl = Number();
        if (m_kind == OtherKind::UpDown) {
          auto* spin = qobject_cast<QAbstractSpinBox*>(m_control.data());
          const int part = UpDownPart(m_control->size(), spin == nullptr,
                                      static_cast<QMouseEvent*>(event)->position().toPoint());
          if (part != record->hoverPart) {
            record->hoverPart = part;
            m_control->update();
          }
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

void OtherProcedure::Paint(QWidget& control, const QRegion& area) {
  std::optional<ControlCanvas> canvas = VeiledCanvas(m_table, m_engine, control, control.rect());
  if (!canvas) return;
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  const ColorRef theme = m_engine.themeColour;
  const QSize size = control.size();
  if (auto* progress = qobject_cast<QProgressBar*>(&control)) {
    const int span = progress->maximum() - progress->minimum();
    PaintProgressBar(graphics, size,
                     span > 0 ? double(progress->value() - progress->minimum()) / span : 0,
                     progress->orientation() == Qt::Vertical, theme);
  } else if (auto* slider = qobject_cast<QSlider*>(&control)) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_All;
    QStyle* style = slider->style();
    const QRect groove =
        style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle =
        style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const bool vertical = slider->orientation() == Qt::Vertical;
    std::vector<int> ticks;
    const int interval = slider->tickInterval() > 0 ? slider->tickInterval() : slider->pageStep();
    const int length = (vertical ? groove.height() : groove.width()) -
                       (vertical ? handle.height() : handle.width());
    for (int value = slider->minimum(); interval > 0 && value <= slider->maximum();
         value += interval)
      ticks.push_back(
          (vertical ? groove.top() + handle.height() / 2 : groove.left() + handle.width() / 2) +
          QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, length,
                                          option.upsideDown));
    const QSlider::TickPosition position = slider->tickPosition();
    const TickPlacement placement = position == QSlider::NoTicks          ? TickPlacement::None
                                    : position == QSlider::TicksBothSides ? TickPlacement::Both
                                    : position == QSlider::TicksAbove
                                        ? TickPlacement::TopOrLeft
                                        : TickPlacement::BottomOrRight;
    const int thickness = 4;
    const QRect channel =
        vertical
            ? QRect(groove.center().x() - thickness / 2, groove.top(), thickness, groove.height())
            : QRect(groove.left(), groove.center().y() - thickness / 2, groove.width(), thickness);
    PaintTrackbar(graphics, size, channel, handle, ticks, vertical, placement, theme);
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&control)) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QRect up =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    const QRect down =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
    const QRect buttons = up.united(down);
    graphics.TranslateTransform(static_cast<float>(buttons.x()), static_cast<float>(buttons.y()));
    const ControlSkin* record = Record();
    PaintUpDown(graphics, buttons.size(), false, Hot() && record ? record->hoverPart : 0,
                record ? record->pressedPart : 0, theme, m_engine.images);
  } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    draw::Font font;
    font.CreateFromQFont(combo->font());
    PaintComboBox(graphics, size, arrow, Hot(), Gbk(combo->currentText().toStdString()), font,
                  combo->property(kTextColour).toUInt(), theme, m_engine.images);
  } else if (auto* bar = qobject_cast<QTabBar*>(&control)) {
    std::vector<QRect> tabs;
    for (int i = 0; i < bar->count(); ++i) tabs.push_back(bar->tabRect(i));
    PaintTabs(graphics, tabs, bar->currentIndex(), QRect(), theme);
    draw::Font font;
    font.CreateFromQFont(bar->font());
    draw::StringFormat format;
    format.Create(draw::kStringFormatNoWrap);
    format.SetAlignment(draw::kCenter);
    format.SetLineAlignment(draw::kCenter);
    draw::SolidBrush black;
    black.Create(Black(255));
    for (int i = 0; i < bar->count(); ++i)
      graphics.DrawString(Gbk(bar->tabText(i).toStdString()), font, black, bar->tabRect(i),
                          &format);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(&control)) {
    auto* pages = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The page area keeps the veil of the canvas: the page picture its
    // controls stand on is the same.
    if (pages != nullptr) PaintTabs(graphics, {}, -1, pages->geometry(), theme);
  }
  canvas->Present(control);
  canvas->PaintOnto(control, area);
}

}  // namespace fernwick::skin::controls
