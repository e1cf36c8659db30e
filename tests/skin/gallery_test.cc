// The other control kinds, in the skin gallery window: attached and
// numbered, their hover and pressed parts, their looks, and controls on a tab
// page standing on the page's picture.
#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include "desktop/skin_gallery.h"
#include "skin/controls/other.h"
#include "skin/controls/progress_bar.h"
#include "skin/controls/trackbar.h"
#include "skin/controls/up_down.h"
#include "skin/engine.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"

namespace fernwick::skin::controls {
namespace {

// Each test gets its own runtime and engine with the skin gallery window open. Teardown closes
// that window and waits until no top-level widget is left, so no window carries over into the next
// test.
class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin engine is started before the gallery opens, because the tests then read the
    // gallery's record from the engine as record 1.
    engine.StartSkinEngine();
    window = desktop::OpenSkinGallery(rt, engine);
    // Pumping events for 50 ms lets the window show and its controls be attached before any check
    // runs.
    testing::PumpFor(50);
  }
  void TearDown() override {
    rt.CloseWindow(window);
    // This waits at most 2000 ms for every top-level widget to go.
    testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
  }
  template <typename T>
  T& Named(const char* name) {
    // The pointer from findChild is dereferenced as found, so the name must belong to a child of
    // the gallery's widget, of type T.
    return *rt.WindowWidget(window)->findChild<T*>(QString::fromLatin1(name));
  }
  // The gallery is taken as the engine's first skinned window, with id 1.
  SkinnedWindow& Record() { return *engine.Record(1); }

  // rt is declared before engine because engine is constructed from it, and members are
  // initialised in declaration order.
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  runtime::WindowId window = 0;
};

TEST_F(Gallery, EveryKindIsAttachedOnceAndNumbered) {
  SkinnedWindow& record = Record();
  EXPECT_EQ(record.controls.combos.size(), 1u);
  EXPECT_EQ(record.controls.trackbars.size(), 2u);
  EXPECT_EQ(record.controls.progressBars.size(), 5u);  // four on the window, one on the second page
  EXPECT_EQ(record.controls.upDowns.size(), 1u);
  EXPECT_EQ(record.controls.toolbars.size(), 1u);
  EXPECT_EQ(record.controls.containers.size(), 1u);
  // Within a kind, numbers start at 1 in attach order. The vertical trackbar is the second of the
  // two trackbars, so it gets 2.
  EXPECT_EQ(Named<QWidget>("trackbarVertical").property("Hw_lbID").toInt(), 2);
  EXPECT_EQ(Named<QWidget>("progress100").property("Hw_FuID").toInt(), 1);
  // Skinning again attaches nothing twice.
  AttachOthers(engine.Table().front(), const_cast<EngineState&>(engine.State()));
  EXPECT_EQ(record.controls.progressBars.size(), 5u);
}

TEST_F(Gallery, UpDownAndComboBoxHoverAndPress) {
  QWidget& spin = Named<QSpinBox>("updown");
  ControlSkin& upDown = Record().controls.upDowns[0];
  // At x = width - 4, near the right edge, a point 3 pixels below the top is part 1, and a point 3
  // pixels above the bottom is part 2.
  testing::SendMouse(spin, QEvent::MouseMove, QPoint(spin.width() - 4, 3));
  EXPECT_EQ(upDown.hoverPart, 1);
  testing::SendMouse(spin, QEvent::MouseMove, QPoint(spin.width() - 4, spin.height() - 3));
  EXPECT_EQ(upDown.hoverPart, 2);
  testing::SendMouse(spin, QEvent::MouseButtonPress, QPointF(spin.width() - 4, spin.height() - 3),
                     Qt::LeftButton);
  // A press records the part under the mouse, and the release below clears it to 0.
  EXPECT_EQ(upDown.pressedPart, 2);
  testing::SendMouse(spin, QEvent::MouseButtonRelease, QPointF(spin.width() - 4, spin.height() - 3),
                     Qt::LeftButton);
  EXPECT_EQ(upDown.pressedPart, 0);

  QWidget& combo = Named<QWidget>("combo");
  testing::SendMouse(combo, QEvent::MouseMove, QPoint(10, 10));
  // Hovering the combo box makes it the hot control (number 1), and Leave sets this back to 0.
  EXPECT_EQ(Record().controls.hotKind, HotKind::ComboBox);
  EXPECT_EQ(Record().controls.drawnHotControl, 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&combo, &leave);
  EXPECT_EQ(Record().controls.drawnHotControl, 0);

  // On a 20 by 24 control with the flag false, y = 5 falls in part 1 and y = 20 in part 2. With
  // the flag true on a 40 by 20 control, x = 30 gives part 2, while x = 50, beyond the width,
  // gives 0.
  EXPECT_EQ(UpDownPart({20, 24}, false, {5, 5}), 1);
  EXPECT_EQ(UpDownPart({20, 24}, false, {5, 20}), 2);
  EXPECT_EQ(UpDownPart({40, 20}, true, {30, 5}), 2);
  EXPECT_EQ(UpDownPart({40, 20}, true, {50, 5}), 0);
}

// Over black: whether a pixel took the theme's blue.
bool Blue(draw::Bitmap& surface, int x, int y) {
  const QColor c = QColor::fromRgba(surface.GetPixel(x, y));
  // On a black surface, an unpainted pixel has blue equal to red and so fails the 60 margin.
  return c.blue() > c.red() + 60;
}

// The surface is cleared to opaque black, so any blue found on it afterwards comes from the
// painter.
draw::Bitmap Black(QSize size) {
  draw::Bitmap surface;
  surface.CreateFromSize(size.width(), size.height());
  draw::Graphics graphics;
  graphics.CreateOnImage(surface);
  graphics.Clear(0xFF000000);
  return surface;
}

TEST_F(Gallery, ProgressBarsFillTheirShare) {
  struct Case {
    double share;
    bool vertical;
    QPoint filled, empty;  // a point inside the fill, and one beyond it (or none)
  };
  // A coordinate of -1 marks a point that is not checked. At share 1.0 nothing is left beyond the
  // fill, and at 0.0 nothing is filled. At 0.5 on a bar 200 wide, x = 20 lies inside the fill and
  // x = 150 beyond it.
  const Case cases[] = {
      {0.0, false, {-1, -1}, {20, 10}},
      {0.5, false, {20, 10}, {150, 10}},
      {1.0, false, {180, 10}, {-1, -1}},
      {0.5, true, {10, 180}, {10, 20}},
  };
  for (const Case& c : cases) {
    const QSize size = c.vertical ? QSize(20, 200) : QSize(200, 20);
    draw::Bitmap surface = Black(size);
    draw::Graphics graphics;
    graphics.CreateOnImage(surface);
    PaintProgressBar(graphics, size, c.share, c.vertical, 0xFF8800);
    if (c.filled.x() >= 0) {
      EXPECT_TRUE(Blue(surface, c.filled.x(), c.filled.y())) << c.share;
    }
    if (c.empty.x() >= 0) {
      EXPECT_FALSE(Blue(surface, c.empty.x(), c.empty.y())) << c.share;
    }
  }
}

TEST_F(Gallery, TrackbarTicksFollowTheirPlacementAndTheThumbIsWhite) {
  const QSize size(200, 40);
  const auto paint = [&](TickPlacement placement) {
    draw::Bitmap surface = Black(size);
    draw::Graphics graphics;
    graphics.CreateOnImage(surface);
    // The channel runs from x = 10 to 190 at y = 18 to 21, the thumb covers 90..110 by 10..30, and
    // ticks stand at x = 40 and x = 160.
    PaintTrackbar(graphics, size, QRect(10, 18, 180, 4), QRect(90, 10, 20, 20), {40, 160}, false,
                  placement, 0xFF8800);
    return surface;
  };
  const auto light = [](draw::Bitmap& s, int x, int y) {
    // A grey level above 150 counts as light, which the black ground never is.
    return qGray(static_cast<QRgb>(s.GetPixel(x, y))) > 150;
  };
  draw::Bitmap below = paint(TickPlacement::BottomOrRight);
  draw::Bitmap above = paint(TickPlacement::TopOrLeft);
  draw::Bitmap none = paint(TickPlacement::None);
  // At the tick x = 40, a tick below the channel lights y = 36 and a tick above it lights y = 3.
  // Only the chosen side is lit, and with no placement there is no tick.
  EXPECT_TRUE(light(below, 40, 36));
  EXPECT_FALSE(light(below, 40, 3));
  EXPECT_TRUE(light(above, 40, 3));
  EXPECT_FALSE(light(above, 40, 36));
  EXPECT_FALSE(light(none, 40, 36));
  EXPECT_TRUE(light(below, 100, 20));  // the thumb
}

TEST_F(Gallery, ControlsOnATabPageStandOnThePagesPicture) {
  QWidget& button = Named<QPushButton>("pageButton");
  SkinnedWindow& record = Record();
  ASSERT_FALSE(record.controls.containers[0].page.IsEmpty());
  // The same corner point is taken in window coordinates, for the composition and background, and
  // in the grandparent's coordinates, which the page picture uses.
  const QPoint inWindow = button.mapTo(rt.WindowWidget(window), QPoint(0, 0));
  const QPoint inPage = button.mapTo(button.parentWidget()->parentWidget(), QPoint(0, 0));
  // The button's corner is outside its rounded face: the background shows.
  const draw::Argb shown = record.surfaces.composition.GetPixel(inWindow.x(), inWindow.y());
  EXPECT_EQ(shown, record.controls.containers[0].page.GetPixel(inPage.x(), inPage.y()));
  // Equal to the page picture and different from the window background, so the page's picture is
  // what lies under the button.
  EXPECT_NE(shown, record.surfaces.background.GetPixel(inWindow.x(), inWindow.y()));
}

}  // namespace
}  // namespace fernwick::skin::controls
