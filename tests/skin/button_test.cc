// The control canvas and the button skins on real widgets offscreen: where a
// canvas takes its background and where it goes, the hover and press rules,
// and the looks' pixels.
#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "skin/controls/button.h"
#include "skin/controls/canvas.h"
#include "skin/engine.h"
#include "skin/painting.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"

namespace fernwick::skin::controls {
namespace {

using runtime::ControlKind;

class ButtonSkins : public testing::SkinnedForm {
 protected:
  void SetUp() override {
    runtime::FormDescription form;
    form.name = "窗口";
    form.title = Gbk("标题");
    form.clientWidth = 400;
    form.clientHeight = 300;
    form.Add(ControlKind::PushButton, "甲", {20, 40, 80, 26}, "给我搜");
    form.Add(ControlKind::PushButton, "乙", {120, 40, 80, 26}, "关于作者");
    form.Add(ControlKind::CheckBox, "丙", {20, 90, 100, 16}, "百度网盘");
    form.Add(ControlKind::CheckBox, "丁", {20, 120, 100, 16}, "华为网盘");
    Open(form);
  }

  QAbstractButton& Button(const char* name) {
    return *static_cast<QAbstractButton*>(rt.ControlWidget(window, name));
  }
  ButtonProcedure& Procedure(const char* name) {
    for (QObject* child : Button(name).children())
      if (auto* procedure = dynamic_cast<ButtonProcedure*>(child)) return *procedure;
    throw std::logic_error("the button has no skin");
  }
};

TEST_F(ButtonSkins, ButtonsAreAttachedInOrderAndNumbered) {
  const SkinnedWindow& record = Record();
  ASSERT_EQ(record.controls.buttons.size(), 4u);
  EXPECT_EQ(record.controls.buttons[0].kind, ButtonKind::Push);
  EXPECT_EQ(record.controls.buttons[2].kind, ButtonKind::CheckBox);
  EXPECT_EQ(Button("乙").property("Hw_lbID").toInt(), 2);
  EXPECT_EQ(Button("丁").property("Hw_lbID").toInt(), 4);
  EXPECT_EQ(Button("丁").property("Hw_FuID").toInt(), 1);
  EXPECT_GE(Procedure("丙").Paints(), 1);
}

TEST_F(ButtonSkins, FiltersKeepTheirRecordsWhateverThePropertiesSay) {
  // The numbers are published for others to read; the skin does not read them.
  QWidget& host = *rt.WindowWidget(window);
  QAbstractButton& first = Button("甲");
  host.setProperty("Hw_lbID", 5);
  first.setProperty("Hw_lbID", 99);
  first.setProperty("Hw_FuID", 7);
  testing::SendMouse(first, QEvent::MouseMove, {10, 10});
  Settle();
  EXPECT_TRUE(Procedure("甲").LastState() & kHotLight);
  EXPECT_EQ(Record().controls.drawnHotControl, 1);
  const int close = static_cast<int>(Record().frame.captionButtons.size());
  ASSERT_GE(close, 1);
  testing::SendMouse(host, QEvent::MouseMove, {host.width() - 20.0, 10});
  EXPECT_EQ(engine.State().hoveredCaptionButton, close);
}

TEST_F(ButtonSkins, CanvasTakesTheBackgroundUnderTheControlAndGoesBackInside) {
  QWidget& host = *rt.WindowWidget(window);
  SkinnedWindow& record = Record();
  // Half outside the window: that part of the canvas stays transparent black.
  QWidget outside(&host);
  outside.setGeometry(-10, 200, 30, 20);
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(Record(), outside, outside.rect());
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->Surface().GetPixel(5, 5), 0u);
  EXPECT_EQ(canvas->Surface().GetPixel(15, 5), record.surfaces.background.GetPixel(5, 205));

  // A canvas of a 2-pixel frame's inside goes 2 pixels inside; an opaque child
  // keeps its place on the composition surface, a see-through one is covered.
  QFrame framed(&host);
  framed.setFrameStyle(QFrame::Box | QFrame::Plain);
  framed.setLineWidth(2);
  framed.setGeometry(200, 150, 60, 40);
  QWidget solid(&framed), clear(&framed);
  solid.setGeometry(10, 10, 8, 8);
  clear.setGeometry(30, 10, 8, 8);
  clear.setAttribute(Qt::WA_TranslucentBackground);
  framed.show();
  Settle();
  std::optional<ControlCanvas> client =
      ControlCanvas::Make(Record(), framed, framed.contentsRect());
  ASSERT_TRUE(client);
  draw::Graphics graphics;
  graphics.CreateOnImage(client->Surface());
  graphics.Clear(0xFF00FF00);
  const draw::Argb under = record.surfaces.composition.GetPixel(213, 163);
  client->Present(framed);
  draw::Bitmap& surface = record.surfaces.composition;
  EXPECT_EQ(surface.GetPixel(202, 152), 0xFF00FF00u);  // 2 inside the corner
  EXPECT_NE(surface.GetPixel(201, 151), 0xFF00FF00u);
  EXPECT_EQ(surface.GetPixel(213, 163), under);        // under the opaque child
  EXPECT_EQ(surface.GetPixel(233, 163), 0xFF00FF00u);  // under the see-through one

  // A control in no skinned window gets no canvas.
  QWidget loose;
  EXPECT_FALSE(ControlCanvas::Make(Record(), loose, QRect(0, 0, 10, 10)));
}

TEST_F(ButtonSkins, HoverRepaintsOnlyWhenTheHotButtonChanges) {
  QAbstractButton& first = Button("甲");
  QAbstractButton& second = Button("乙");
  const int firstPaints = Procedure("甲").Paints();
  testing::SendMouse(first, QEvent::MouseMove, {10, 10});
  Settle();
  testing::SendMouse(first, QEvent::MouseMove, {20, 12});
  testing::SendMouse(first, QEvent::MouseMove, {30, 14});
  Settle();
  EXPECT_EQ(Procedure("甲").Paints(), firstPaints + 1);
  EXPECT_TRUE(Procedure("甲").LastState() & kHotLight);

  testing::SendPlain(first, QEvent::Leave);
  const int secondPaints = Procedure("乙").Paints();
  testing::SendMouse(second, QEvent::MouseMove, {10, 10});
  Settle();
  EXPECT_EQ(Procedure("乙").Paints(), secondPaints + 1);
  EXPECT_TRUE(Procedure("乙").LastState() & kHotLight);
  EXPECT_FALSE(Procedure("甲").LastState() & kHotLight);

  testing::SendPlain(second, QEvent::Leave);
  Settle();
  EXPECT_FALSE(Procedure("乙").LastState() & kHotLight);
}

TEST_F(ButtonSkins, PressRulesDoubleClickAndProgramChecks) {
  // Dragged out while held down, a push button shows its focus, not its
  // pushed face, and does not click.
  QAbstractButton& push = Button("甲");
  int clicks = 0;
  QObject::connect(&push, &QAbstractButton::clicked, &push, [&] { ++clicks; });
  testing::SendMouse(push, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  testing::SendMouse(push, QEvent::MouseMove, {300, 200}, Qt::LeftButton);
  testing::SendPlain(push, QEvent::Leave);
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kFocus);
  testing::SendMouse(push, QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton);
  Settle();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Procedure("甲").LastState() & kSelected);

  // A double click on a check box toggles it once.
  QAbstractButton& box = Button("丙");
  const bool before = box.isChecked();
  testing::SendMouse(box, QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton);
  testing::SendMouse(box, QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton);
  testing::SendMouse(box, QEvent::MouseButtonDblClick, {5, 8}, Qt::LeftButton);
  testing::SendMouse(box, QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton);
  EXPECT_EQ(box.isChecked(), !before);

  // Checked by the program, the box is painted with its tick at once.
  QAbstractButton& other = Button("丁");
  const int paints = Procedure("丁").Paints();
  const QPoint tickAt = other.mapTo(rt.WindowWidget(window), QPoint(7, 10));
  const draw::Argb unticked = Record().surfaces.composition.GetPixel(tickAt.x(), tickAt.y());
  other.setChecked(true);
  Settle();
  EXPECT_GT(Procedure("丁").Paints(), paints);
  EXPECT_NE(Record().surfaces.composition.GetPixel(tickAt.x(), tickAt.y()), unticked);
}

// Each event draws the look with the state it passes: entering draws the hot
// look alone, whatever the focus; pressing, the pushed and focused look;
// leaving, the plain look (the focused one while still held); the button's
// own repaints, the pushed and focused state it has.
TEST_F(ButtonSkins, EachEventDrawsTheStateItPasses) {
  QWidget& host = *rt.WindowWidget(window);
  host.activateWindow();
  QAbstractButton& push = Button("甲");
  push.setFocus();
  ASSERT_TRUE(testing::PumpUntil([&] { return push.hasFocus(); }, 2000));
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kFocus);  // a repaint: its focus

  testing::SendMouse(push, QEvent::MouseMove, {10, 10});
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kHotLight);  // hot, no focus glow

  testing::SendMouse(push, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kSelected | kFocus);  // not hot

  testing::SendMouse(push, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kFocus);
  testing::SendMouse(push, QEvent::MouseMove, {12, 10});  // hot again after a release
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), kHotLight);

  // Leaving a focused button that is not held: the plain look, no glow kept.
  testing::SendPlain(push, QEvent::Leave);
  Settle();
  EXPECT_EQ(Procedure("甲").LastState(), 0);

  // A check box shows no focus or pushed face: hot when entered, plain when
  // pressed and when left.
  QAbstractButton& box = Button("丙");
  testing::SendMouse(box, QEvent::MouseMove, {5, 8});
  Settle();
  EXPECT_EQ(Procedure("丙").LastState(), kHotLight);
  testing::SendMouse(box, QEvent::MouseButtonPress, {5, 8}, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Procedure("丙").LastState(), 0);
  testing::SendMouse(box, QEvent::MouseButtonRelease, {5, 8}, Qt::LeftButton);
  testing::SendPlain(box, QEvent::Leave);
  Settle();
  EXPECT_EQ(Procedure("丙").LastState(), 0);
}

// The tinted tick has soft edges and no dot stronger than the stroke beside
// it: every pixel's alpha grows towards the stroke's middle line, and no
// pixel away from that line is as strong as the stroke.
TEST_F(ButtonSkins, TheTickHasNoStrayDarkPixel) {
  const draw::Bitmap& tick = engine.State().images.tick;
  draw::Bitmap tinted = TintedTick(tick, 0xFF8800);
  ASSERT_EQ(tinted.Width(), 13u);
  // The middle line of the stroke, from (2.5, 6) through (5, 9) to (10.5, 2.5).
  const auto distance = [](double x, double y) {
    const auto segment = [&](double ax, double ay, double bx, double by) {
      const double dx = bx - ax, dy = by - ay;
      const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(x - ax - t * dx, y - ay - t * dy);
    };
    return std::min(segment(2.5, 6, 5, 9), segment(5, 9, 10.5, 2.5));
  };
  int strongest = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 13; ++x) strongest = std::max(strongest, int(tinted.GetPixel(x, y) >> 24));
  ASSERT_GT(strongest, 100);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 13; ++x) {
      const int alpha = static_cast<int>(tinted.GetPixel(x, y) >> 24);
      const double away = distance(x, y);  // pixel centres on whole coordinates
      // The stroke is 2.2 wide: beyond 1.1 plus a pixel's reach nothing is left.
      if (away > 1.1 + 0.71) {
        EXPECT_LT(alpha, 16) << x << "," << y;
      } else if (away > 1.1) {
        // Past its edge, a pixel is fainter than the stroke's core.
        EXPECT_LT(alpha, strongest * 3 / 4) << x << "," << y;
      }
    }
}

// --- Looks ---------------------------------------------------------------------

struct Look {
  draw::Bitmap surface;
  draw::Graphics graphics;
  Look(int width, int height) {
    surface.CreateFromSize(width, height);
    graphics.CreateOnImage(surface);
    graphics.Clear(0xFF000000);  // over black, what a look adds shows plainly
  }
  QColor At(int x, int y) { return QColor::fromRgba(surface.GetPixel(x, y)); }
};

Caption Plain() {
  Caption caption;
  caption.text = Gbk("甲");
  caption.font.CreateFromFamilyName(Gbk("宋体"), 12, draw::kRegular, draw::kUnitPixel);
  return caption;
}

TEST_F(ButtonSkins, LooksDrawTheirPartsAtTheirPlaces) {
  constexpr ColorRef kTheme = 0xFF8800;
  // A push button: white face, blue when hot or pressed, grey when disabled.
  Look normal(80, 26), hot(80, 26), pressed(80, 26), disabled(80, 26);
  PaintPushButton(normal.graphics, {0, 0, 80, 26}, 0, Plain(), kTheme);
  PaintPushButton(hot.graphics, {0, 0, 80, 26}, kHotLight, Plain(), kTheme);
  PaintPushButton(pressed.graphics, {0, 0, 80, 26}, kSelected, Plain(), kTheme);
  PaintPushButton(disabled.graphics, {0, 0, 80, 26}, kDisabled, Plain(), kTheme);
  EXPECT_GT(normal.At(10, 13).red(), 90);  // white at 120 over black
  EXPECT_GT(hot.At(10, 13).blue(), hot.At(10, 13).red() + 20);
  EXPECT_GT(pressed.At(10, 5).blue(), pressed.At(10, 5).red() + 20);
  EXPECT_EQ(disabled.surface.GetPixel(10, 13), 0xFFC0C0C0u);
  EXPECT_EQ(normal.At(40, 0).red(), normal.At(40, 0).blue());  // a grey edge, no theme

  // A check box: its box at (2, c), the tick in the theme's hue when checked,
  // the grey face without box or tick when disabled.
  Look box(100, 16), checked(100, 16), off(100, 16);
  const draw::Image& tick = engine.State().images.tick;
  PaintCheckBox(box.graphics, {0, 0, 100, 16}, 0, false, Plain(), kTheme, tick);
  PaintCheckBox(checked.graphics, {0, 0, 100, 16}, 0, true, Plain(), kTheme, tick);
  PaintCheckBox(off.graphics, {0, 0, 100, 16}, kDisabled, true, Plain(), kTheme, tick);
  EXPECT_GT(box.At(8, 12).red(), 200);  // the box's light lower half
  EXPECT_LT(box.At(1, 8).red(), 10);    // left of the box: nothing drawn
  const QColor ticked = checked.At(7, 10);
  EXPECT_LT(ticked.red(), ticked.green());
  EXPECT_EQ(off.surface.GetPixel(8, 8), 0xFFC0C0C0u);

  // The tinted tick: a dark pixel becomes the theme scaled by it, opaque-ish.
  draw::Bitmap dot;
  dot.CreateFromSize(2, 1);
  dot.SetPixel(0, 0, 0xFF808080);
  dot.SetPixel(1, 0, 0x00FFFFFF);
  draw::Bitmap tinted = TintedTick(dot, kTheme);
  EXPECT_EQ(tinted.GetPixel(0, 0), 0x7F004480u);  // alpha 255 - 128, (0, 136, 255) x 128 / 255
  EXPECT_EQ(tinted.GetPixel(1, 0), 0x00FFFFFFu);
}

}  // namespace
}  // namespace fernwick::skin::controls
