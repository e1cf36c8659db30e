// The scroll bars of skinned edits and lists, drawn by the skin in place of
// the style: a translucent track, a rounded thumb and two rounded arrow
// buttons, with the part under the mouse highlighted. The bar keeps all its
// behaviour; only its painting is replaced.
#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QScrollBar>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

enum class ScrollPart : int { None = 0, Thumb = 1, First = 3, Second = 4 };

// Where the bar's parts are: its size, the arrow buttons' size B (the bar's
// thickness), the thumb from `thumbStart` to `thumbEnd` along the bar, and
// whether the bar can scroll at all.
struct ScrollGeometry {
  Qt::Orientation orientation = Qt::Vertical;
  QSize size;
  int button = 0;
  int thumbStart = 0;
  int thumbEnd = 0;
  bool available = true;
};

// The parts as the painter placed them, edges included.
struct ScrollParts {
  QRect first, second, thumb;
};

ScrollGeometry GeometryOf(const QScrollBar& bar);
ScrollParts PartsOf(const ScrollGeometry& geometry);
ScrollPart HitTestScrollBar(const ScrollParts& parts, QPoint point);

// Draws the whole bar at (0, 0) of the graphics.
void PaintScrollBar(draw::Graphics& graphics, const ScrollGeometry& geometry, ScrollPart hover,
                    ColorRef theme, const SkinImages& images);

// Paints a skinned control's scroll bar, with the part under the mouse
// highlighted until the mouse leaves it.
class ScrollBarSkin final : public QObject {
 public:
  ScrollBarSkin(QScrollBar& bar, std::shared_ptr<SkinnedWindow> owner, EngineState& engine);
  ~ScrollBarSkin() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A QWidget: while the bar is being destroyed it is a QScrollBar no more.
  QPointer<QWidget> m_bar;
  QScrollBar* Bar() const { return qobject_cast<QScrollBar*>(m_bar.data()); }
  std::shared_ptr<SkinnedWindow> m_owner;
  EngineState& m_engine;
  ScrollPart m_hover = ScrollPart::None;
};

// Gives a scroll area's two bars the skin.
void SkinScrollBars(QWidget& area, const std::shared_ptr<SkinnedWindow>& owner,
                    EngineState& engine);

}  // namespace fernwick::skin::controls
