// Lists over the window's picture: rows drawn on the background under the
// list veiled with white (no white row backgrounds), a thin frame that shows
// focus and hover, the skin's scroll bars, and a header drawn by the skin:
// theme-tinted sections with hot and pressed looks, separators and captions
// trimmed with an ellipsis. A row appended to the list repaints that row only.
#pragma once

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

// Attaches the window's direct list views, then their headers.
void AttachLists(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine,
                 QWidget* within = nullptr);

enum class ListFrame { Idle, Focused, Hot };

void PaintListFrame(draw::Graphics& graphics, QSize size, ListFrame state,
                    const EngineState& engine);

// One header section on a canvas of its size at (0, 0).
struct HeaderSection {
  QSize size;
  Text caption;
  bool hot = false;
  bool pressed = false;
};
void PaintHeaderSection(draw::Graphics& graphics, const HeaderSection& section, bool buttonStyle,
                        const draw::Font& font, const EngineState& engine);

class ListProcedure final : public ControlProcedure {
 public:
  ListProcedure(QAbstractItemView& list, std::shared_ptr<SkinnedWindow> owner, ListSkin& entry,
                int number, EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;
  ListFrame Frame() const;
  // How many viewport paints, and the area of the last one.
  int ViewportPaints() const { return m_viewportPaints; }
  QRegion LastViewportArea() const { return m_lastArea; }

 private:
  ListSkin& m_entry;
  QPointer<QWidget> m_viewport;
  int m_viewportPaints = 0;
  QRegion m_lastArea;
};

class HeaderProcedure final : public ControlProcedure {
 public:
  HeaderProcedure(QHeaderView& header, std::shared_ptr<SkinnedWindow> owner, HeaderSkin& entry,
                  int number, EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Null while the header is being destroyed.
  QHeaderView* Header() const { return qobject_cast<QHeaderView*>(m_control.data()); }
  // The 1-based section under a viewport point, 0 for none.
  int HitTest(QPoint point) const;
  void Paint(const QRegion& area);

  HeaderSkin& m_entry;
  QPointer<QWidget> m_viewport;
};

}  // namespace fernwick::skin::controls
