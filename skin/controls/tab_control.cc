/*
 * Paints the skin's tab controls. PaintTabs outlines the page area when it is given one, and gives
 * each tab a rounded fill and two outlines. The constructor also watches a QTabWidget's own tab
 * bar, so PaintPart is reached for two parts. For the tab bar it draws the tabs with no page and
 * then centres each caption. For the tab widget it outlines only the rectangle of its direct
 * QStackedWidget child.
 */
#include "skin/controls/tab_control.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "skin/painting.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

void PaintTabs(draw::Graphics& graphics, const std::vector<QRect>& tabs, int current, QRect page,
               ColorRef theme) {
  const QRectF area(page);
  // The tab bar passes an empty page, so only its tabs are drawn.
  if (!page.isEmpty())
    Outline(graphics, RoundedPath(area.adjusted(0, 0, -1, -1), Metrics::TabControl_Corner),
            Black(40));
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // Each tab is inset one pixel at the top and left and two at the right, which leaves a gap
    // between neighbours. Its bottom edge is not moved, so it still meets the page.
    const QRectF tab = QRectF(tabs[i]).adjusted(1, 1, -2, 0);
    // A `current` of -1, as the page-only call passes, matches no tab.
    const bool chosen = static_cast<int>(i) == current;
    const draw::GraphicsPath outer = RoundedPath(tab, Metrics::TabControl_Corner);
    FillAlong(graphics, outer, tab, false, White(chosen ? 200 : 80),
              chosen ? ToArgb(theme, 10) : White(150));
    Outline(graphics, outer, Black(40));
    Outline(graphics, RoundedPath(tab.adjusted(1, 1, -1, -1), 3), White(chosen ? 200 : 150));
  }
}

TabControlProcedure::TabControlProcedure(QWidget& tabs, OtherKind kind,
                                         std::shared_ptr<SkinnedWindow> owner, ControlSkin& entry,
                                         int number, EngineState& engine)
    : OtherProcedure(tabs, kind, std::move(owner), entry, number, engine) {
  if (auto* widget = qobject_cast<QTabWidget*>(&tabs)) Watch(*widget->tabBar());
}

void TabControlProcedure::PaintPart(draw::Graphics& graphics, QWidget& part) {
  const ColorRef theme = m_engine.themeColour;
  if (auto* bar = qobject_cast<QTabBar*>(&part)) {
    std::vector<QRect> tabs;
    for (int i = 0; i < bar->count(); ++i) tabs.push_back(bar->tabRect(i));
    // Tabs first, captions after, so the text lies over the fills.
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
  } else if (auto* tabs = qobject_cast<QTabWidget*>(&part)) {
    // Only a stack that is a direct child counts; without one, the tab widget paints nothing.
    auto* pages = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The page area keeps the veil of the canvas: the page picture its
    // controls stand on is the same.
    if (pages != nullptr) PaintTabs(graphics, {}, -1, pages->geometry(), theme);
  }
}

}  // namespace fernwick::skin::controls
