// The other kinds of control the skin draws when a skinned window holds them
// (none is in the program's own windows): combo boxes, trackbars, progress
// bars, up-down controls, toolbars and tab controls, whose pages are
// containers with a picture of their own for the controls inside.
#pragma once

#include <QtWidgets/QComboBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "skin/controls/control.h"

namespace fernwick::skin::controls {

enum class OtherKind { ComboBox, Trackbar, ProgressBar, UpDown, Toolbar, Container };

// Attaches the other kinds among the direct children of `within` (the
// window when null), each kind in its own numbered list; a tab control's
// pages become containers whose children are attached in turn.
void AttachOthers(WindowTable& table, int windowIndex, EngineState& engine,
                  QWidget* within = nullptr);

// Where a trackbar's ticks go.
enum class TickPlacement { BottomOrRight = 1, TopOrLeft = 0, Both = 2, None = 3 };

void PaintProgressBar(draw::Graphics& graphics, QSize size, double filled, bool vertical,
                      ColorRef theme);
void PaintTrackbar(draw::Graphics& graphics, QSize size, QRect channel, QRect thumb,
                   const std::vector<int>& ticks, bool vertical, TickPlacement placement,
                   ColorRef theme);
// `hot` and `pressed`: 0 none, 1 the up (left) half, 2 the down (right) half.
void PaintUpDown(draw::Graphics& graphics, QSize size, bool horizontal, int hot, int pressed,
                 ColorRef theme, const SkinImages& images);
void PaintComboBox(draw::Graphics& graphics, QSize size, QRect button, bool hot, const Text& text,
                   const draw::Font& font, ColorRef textColour, ColorRef theme,
                   const SkinImages& images);
// Tabs at `tabs`, the current one `current`, over the page at `page`.
void PaintTabs(draw::Graphics& graphics, const std::vector<QRect>& tabs, int current, QRect page,
               ColorRef theme);

// The half of an up-down control under a point: 1 up (left), 2 down (right).
int UpDownPart(QSize size, bool horizontal, QPoint point);

class OtherProcedure final : public ControlProcedure {
 public:
  OtherProcedure(QWidget& control, OtherKind kind, int number, WindowTable& table, int owner,
                 EngineState& engine);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ControlSkin* Record() const;
  void Paint(QWidget& control, const QRegion& area);
  bool Hot() const;

  OtherKind m_kind;
};

}  // namespace fernwick::skin::controls
