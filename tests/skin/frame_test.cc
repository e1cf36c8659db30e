// The skin engine's table and its windows' frames, on real widgets offscreen:
// skinning and teardown, the caption buttons and their geometry, the hover
// fade, dragging, and the pixels of the rendered window.
#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "skin/engine.h"
#include "skin/painting.h"
#include "skin/render.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

using runtime::WindowId;
using skin_api::SkinWindowOptions;

// A form with the given client size and system minimise and maximise buttons; the caption buttons
// follow these two flags.
runtime::FormDescription Form(int width, int height, bool minimise, bool maximise) {
  runtime::FormDescription form;
  form.name = "窗口";
  form.title = Gbk("标题");
  form.clientWidth = width;
  form.clientHeight = height;
  form.minimizeButton = minimise;
  form.maximizeButton = maximise;
  return form;
}

// A fixed size and a close button; helpButton and captionHeight stay unset, so the engine's
// defaults apply.
SkinWindowOptions ProgramOptions() {
  SkinWindowOptions options;
  options.sizable = 0;
  options.noCloseButton = 0;
  return options;
}

class SkinFrame : public ::testing::Test {
 protected:
  // Every test starts with a running engine and a theme made of the test photograph, stretched to
  // the window, with 0xFF8800 as its colour.
  void SetUp() override {
    engine.StartSkinEngine();
    engine.SetSkinTheme({}, testing::Background(), std::nullopt, 0xFF8800,
                        skin_api::PictureMode::Stretched);
  }
  void TearDown() override {
    // Each window a test opened is closed, then the test waits up to 2000 ms for every top-level
    // widget to go, so the next test starts with none.
    for (WindowId window : windows) rt.CloseWindow(window);
    testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
  }

  // A skinned window the size of the main window, shown and painted once.
  WindowId Open(const SkinWindowOptions& options = ProgramOptions(), bool minimise = true,
                bool maximise = false) {
    const WindowId window = rt.CreateForm(Form(690, 547, minimise, maximise), nullptr);
    windows.push_back(window);
    engine.SkinWindow(window, options);
    rt.ShowWindow(window);
    QApplication::processEvents();
    return window;
  }
  QWidget& Widget(WindowId window) { return *rt.WindowWidget(window); }
  // FindSkinnedWindow gives a 1-based index into the engine's table, with 0 for an unskinned
  // window; Record turns that index into the record.
  SkinnedWindow& Record(WindowId window) {
    return *engine.Record(engine.FindSkinnedWindow(window));
  }
  void Send(WindowId window, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton) {
    testing::SendMouse(Widget(window), type, at, button);
  }
  void Leave(WindowId window) { testing::SendPlain(Widget(window), QEvent::Leave); }
  // The shown look of each caption button, in strip order: 0 when resting, up to 240 when fully
  // hovered.
  std::vector<int> Looks(WindowId window) {
    std::vector<int> looks;
    for (const CaptionButton& button : Record(window).frame.captionButtons)
      looks.push_back(button.shownLook);
    return looks;
  }

  // Members are built in declaration order, so rt exists before engine takes it by reference.
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  std::vector<WindowId> windows;
};

TEST_F(SkinFrame, SkinningTwiceKeepsOneRecordAndTheWindowLosesItsSystemFrame) {
  const WindowId window = Open();
  engine.SkinWindow(window, ProgramOptions());
  // A second SkinWindow on the same window adds no record: the index stays 1, Record(2) is null,
  // and only one FrameProcedure is attached.
  EXPECT_EQ(engine.FindSkinnedWindow(window), 1);
  EXPECT_EQ(engine.Record(2), nullptr);
  EXPECT_EQ(Widget(window).property("Hw_lbID").toInt(), 1);
  EXPECT_TRUE(Widget(window).windowFlags().testFlag(Qt::FramelessWindowHint));
  const QObjectList children = Widget(window).children();
  EXPECT_EQ(std::count_if(children.begin(), children.end(),
                          [](QObject* child) { return dynamic_cast<FrameProcedure*>(child); }),
            1);
}

TEST_F(SkinFrame, DestroyingTheFirstWindowRenumbersTheSecondAndItsControls) {
  const WindowId first = Open();
  runtime::FormDescription form = Form(690, 547, true, false);
  form.Add(runtime::ControlKind::PushButton, "按钮", {20, 40, 80, 26}, "按下");
  const WindowId second = rt.CreateForm(form, nullptr);
  windows.push_back(second);
  engine.SkinWindow(second, ProgramOptions());
  rt.ShowWindow(second);
  QApplication::processEvents();
  const QWidget& control = *rt.ControlWidget(second, "按钮");
  // On each control, Hw_FuID holds its window's table index; Hw_lbID stays 1 here.
  ASSERT_EQ(engine.FindSkinnedWindow(second), 2);
  EXPECT_EQ(control.property("Hw_FuID").toInt(), 2);
  EXPECT_EQ(control.property("Hw_lbID").toInt(), 1);

  rt.CloseWindow(first);
  ASSERT_TRUE(testing::PumpUntil([&] { return !rt.WindowExists(first); }));
  // Flushing deferred deletions lets the first window's teardown finish before the second window's
  // numbers are read.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(engine.FindSkinnedWindow(second), 1);
  EXPECT_EQ(Widget(second).property("Hw_lbID").toInt(), 1);
  EXPECT_EQ(control.property("Hw_FuID").toInt(), 1);
  EXPECT_EQ(control.property("Hw_lbID").toInt(), 1);
  // SetClosingEffect returns the window's new index, 1, and stores the effect in that record.
  EXPECT_EQ(engine.SetClosingEffect(second, skin_api::ClosingEffect::ShrinkAndFade), 1);
  EXPECT_EQ(engine.Record(1)->frame.closingEffect, skin_api::ClosingEffect::ShrinkAndFade);
  // The second window's frame still answers.
  Send(second, QEvent::MouseMove, {670, 10});
  // (670, 10) lies in the close button, the second in the strip, so the hovered index is 2.
  EXPECT_EQ(engine.State().hoveredCaptionButton, 2);
}

TEST_F(SkinFrame, CaptionButtonsFollowTheWindowStyleAndOptions) {
  struct Case {
    bool minimise, maximise;
    std::optional<int> help, noClose;
    std::vector<CaptionButtonKind> kinds;
  };
  using K = CaptionButtonKind;
  // Buttons keep the order help, minimise, maximise/restore, close; help appears only when set,
  // and noCloseButton = 1 with neither box flag leaves no buttons at all.
  const Case cases[] = {
      {true, false, {}, 0, {K::Minimise, K::Close}},
      {false, false, {}, 0, {K::Close}},
      {true, true, 1, 0, {K::Help, K::Minimise, K::MaximiseRestore, K::Close}},
      {false, false, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SkinWindowOptions options = ProgramOptions();
    options.helpButton = c.help;
    options.noCloseButton = c.noClose;
    const WindowId window = Open(options, c.minimise, c.maximise);
    std::vector<K> kinds;
    for (const CaptionButton& button : Record(window).frame.captionButtons)
      kinds.push_back(button.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(SkinFrame, CaptionHeightIsAtLeast25) {
  // Unset or below 25, the caption height becomes 25: 10 gives 25, while 30 stays 30.
  for (const auto& [given, height] :
       {std::pair<std::optional<int>, int>{std::nullopt, 25}, {10, 25}, {30, 30}}) {
    SkinWindowOptions options = ProgramOptions();
    options.captionHeight = given;
    EXPECT_EQ(Record(Open(options)).frame.captionHeight, height);
  }
}

TEST_F(SkinFrame, ControlOptionsAndClosingEffectOnAnUnskinnedWindow) {
  // An alpha of 100 is stored and makes the controls translucent; with no alpha, the overlay falls
  // back to 160 and translucency is cleared.
  engine.SetControlSkinOptions(1, 100, std::nullopt);
  EXPECT_EQ(engine.State().overlayAlpha, 100);
  EXPECT_TRUE(engine.State().translucentControls);
  engine.SetControlSkinOptions(1, std::nullopt, std::nullopt);
  EXPECT_EQ(engine.State().overlayAlpha, 160);
  EXPECT_FALSE(engine.State().translucentControls);

  const WindowId plain = rt.CreateForm(Form(300, 200, false, false), nullptr);
  windows.push_back(plain);
  // On a window that was never skinned, SetClosingEffect changes nothing and returns 0.
  EXPECT_EQ(engine.SetClosingEffect(plain, skin_api::ClosingEffect::PulseAndFade), 0);
  EXPECT_EQ(engine.FindSkinnedWindow(plain), 0);
}

TEST_F(SkinFrame, StripButtonsAndHitTestOfA690WideWindow) {
  const SkinnedWindow& window = Record(Open());
  // The strip runs from 623 to 691, one pixel past the 690-wide window. Minimise spans x 625 to
  // 651 and close spans 652 to 692, both from y 1 to 19.
  EXPECT_EQ(window.frame.strip, QRectF(623, 0, 68, 22));
  ASSERT_EQ(window.frame.captionButtons.size(), 2u);
  EXPECT_EQ(window.frame.captionButtons[0].rectangle, QRectF(625, 1, 26, 18));
  EXPECT_EQ(window.frame.captionButtons[1].rectangle, QRectF(652, 1, 40, 18));

  // Left and top edges do not count: 625 and 651 miss, and so does y 1. Points inside the right
  // and bottom bounds still hit close: 689 and 18.5 are inside 692 and 19.
  const std::pair<QPointF, int> hits[] = {
      {{630, 10}, 1}, {{660, 10}, 2}, {{689, 18.5}, 2}, {{625, 10}, 0},  // on the left edge
      {{651, 10}, 0},                                                    // between the two
      {{630, 1}, 0},                                                     // on the top edge
      {{630, 23}, 0}, {{600, 10}, 0},
  };
  for (const auto& [point, button] : hits)
    EXPECT_EQ(HitTestCaption(window.frame, point), button) << point.x() << "," << point.y();
}

TEST_F(SkinFrame, HoverFadesInAndOutEightStepsOfThirty) {
  const WindowId window = Open();
  FrameProcedure& procedure = *engine.Procedure(1);
  Send(window, QEvent::MouseMove, {630, 10});  // onto minimise
  EXPECT_TRUE(procedure.FadeTimerActive());
  // Each FadeTick moves a look 30 toward its target, so eight ticks take it from 0 to 240. The
  // test drives the ticks by hand, so timer timing plays no part.
  for (int step = 1; step <= 8; ++step) {
    procedure.FadeTick();
    EXPECT_EQ(Looks(window), (std::vector<int>{30 * step, 0}));
  }
  Send(window, QEvent::MouseMove, {670, 10});  // across to close
  for (int step = 1; step <= 8; ++step) {
    procedure.FadeTick();
    // Moving from one button to the other fades both at once: minimise goes down as close goes up,
    // 30 a tick each.
    EXPECT_EQ(Looks(window), (std::vector<int>{240 - 30 * step, 30 * step}));
  }
  EXPECT_TRUE(procedure.FadeTimerActive());  // the pointer is still on the strip

  Leave(window);
  for (int step = 1; step <= 8; ++step) {
    procedure.FadeTick();
    EXPECT_EQ(Looks(window), (std::vector<int>{0, 240 - 30 * step}));
  }
  // Once every look is back at 0 and the pointer has left, the timer stops and no button is
  // hovered.
  EXPECT_FALSE(procedure.FadeTimerActive());
  EXPECT_EQ(Record(window).frame.hoveredButton, 0);
}

TEST_F(SkinFrame, ThePressedLookAndClickingClose) {
  const WindowId window = Open();
  Send(window, QEvent::MouseMove, {670, 10});
  Send(window, QEvent::MouseButtonPress, {670, 10}, Qt::LeftButton);
  // A press on close shows kPressedLook at once, with no fade.
  EXPECT_EQ(Looks(window)[1], kPressedLook);
  // Released off the button: the button under the pointer decides, so nothing.
  Send(window, QEvent::MouseMove, {500, 100}, Qt::LeftButton);
  Send(window, QEvent::MouseButtonRelease, {500, 100}, Qt::LeftButton);
  EXPECT_TRUE(rt.WindowExists(window));

  Send(window, QEvent::MouseMove, {670, 10});
  Send(window, QEvent::MouseButtonPress, {670, 10}, Qt::LeftButton);
  Send(window, QEvent::MouseButtonRelease, {670, 10}, Qt::LeftButton);
  // No closing effect was set, so the close on release is immediate.
  EXPECT_FALSE(rt.WindowExists(window));
}

TEST_F(SkinFrame, ThePressThatDragsEndsWithTheCaption) {
  // A press in row 25 still grabs the caption and moves the window by the pointer's travel, (30,
  // 20). A press in row 26 is in the client area and moves nothing.
  for (const auto& [y, moves] : {std::pair{25, true}, std::pair{26, false}}) {
    const WindowId window = Open();
    QWidget& widget = Widget(window);
    const QPoint start = widget.pos();
    Send(window, QEvent::MouseButtonPress, {100, double(y)}, Qt::LeftButton);
    Send(window, QEvent::MouseMove, {130, y + 20.0}, Qt::LeftButton);
    Send(window, QEvent::MouseButtonRelease, {130, y + 20.0}, Qt::LeftButton);
    EXPECT_EQ(widget.pos(), moves ? start + QPoint(30, 20) : start) << "y = " << y;
  }
}

// --- Pixels ------------------------------------------------------------------

draw::Argb Over(draw::Argb top, draw::Argb under) {
  const int a = static_cast<int>(top >> 24);
  draw::Argb out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const int t = static_cast<int>((top >> shift) & 0xFF);
    const int u = static_cast<int>((under >> shift) & 0xFF);
    out |= static_cast<draw::Argb>((t * a + u * (255 - a)) / 255) << shift;
  }
  return out;
}

::testing::AssertionResult Near(draw::Argb actual, draw::Argb expected, int tolerance = 12) {
  // All four bytes are compared, alpha included, each within the tolerance.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SkinFrame, TheRenderedWindowShowsThePhotographBorderCaptionAndTitle) {
  const WindowId window = Open();
  SkinnedWindow& record = Record(window);
  draw::Bitmap& surface = record.surfaces.composition;
  ASSERT_EQ(surface.Width(), 690u);
  const QImage photo = QImage::fromData(QByteArray::fromStdString(testing::Background()))
                           .convertToFormat(QImage::Format_ARGB32);
  // The photograph scaled to the window, ignoring aspect ratio, is what the stretched picture mode
  // should show; 24 levels of tolerance allow for different scaling filters.
  const QImage stretched = photo.scaled(690, 547, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

  // The photograph everywhere inside, the picture colour nowhere in its place.
  for (const QPoint p : {QPoint(345, 300), QPoint(100, 500), QPoint(600, 100)})
    EXPECT_TRUE(Near(surface.GetPixel(p.x(), p.y()), stretched.pixel(p), 24)) << p.x();
  // The dark outer line on the edge (its 2 pixels centred on the edge, the
  // inner one in the window), the light inner line inside it.
  const draw::Argb under = stretched.pixel(0, 300);
  // Column 0 is 0xB4 black over the photograph, column 1 is 0xB4 white over it, and column 2 is
  // the bare photograph.
  EXPECT_TRUE(Near(surface.GetPixel(0, 300), Over(0xB4000000, under), 24));
  EXPECT_TRUE(Near(surface.GetPixel(1, 300), Over(0xB4FFFFFF, stretched.pixel(1, 300)), 24));
  EXPECT_TRUE(Near(surface.GetPixel(2, 300), stretched.pixel(2, 300), 24));

  // The title: white text outlined in grey, right of the icon.
  int white = 0, grey = 0;
  for (int y = 4; y < 22; ++y)
    for (int x = 29; x < 80; ++x) {
      const QColor c = QColor::fromRgba(surface.GetPixel(x, y));
      white += c.red() > 245 && c.green() > 245 && c.blue() > 245;
      // Grey means the three channels lie within 16 of each other and red lies between 91 and 199;
      // this picks out the outline and skips both the white fill and the photograph.
      grey += std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16 &&
              c.red() > 90 && c.red() < 200;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(grey, 10);

  // Hovered at full alpha, the close button turns red at its top.
  FrameProcedure& procedure = *engine.Procedure(1);
  Send(window, QEvent::MouseMove, {670, 10});
  // Eight ticks bring close to full look, 240, before its top row is sampled.
  for (int i = 0; i < 8; ++i) procedure.FadeTick();
  const QColor red = QColor::fromRgba(surface.GetPixel(657, 3));
  EXPECT_GT(red.red(), 200);
  EXPECT_GT(red.red() - red.green(), 80);
  EXPECT_GT(red.red() - red.blue(), 80);
  // Only the button's rectangle was drawn again.
  EXPECT_TRUE(Near(surface.GetPixel(600, 3), record.surfaces.background.GetPixel(600, 3), 0));
}

TEST_F(SkinFrame, AWindowForcedLargerThanTheScreensKeepsSurfacesOfTheirSize) {
  const WindowId window = Open();
  QWidget& widget = Widget(window);
  // SurfaceBound is the largest size the window's surfaces may have; the checks below need a
  // non-empty bound.
  const QSize bound = SurfaceBound(widget);
  ASSERT_FALSE(bound.isEmpty());
  // As a window manager may size a window; hidden, so that no backing
  // store of that size is made for the test itself.
  widget.hide();
  widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  widget.resize(32767, 32767);
  ASSERT_EQ(widget.size(), QSize(32767, 32767));
  SkinnedWindow& record = Record(window);
  // Rendering straight into the record shows that the composition is cut to the bound and that the
  // background and picture layers stay within it, whatever the widget's size.
  RenderWindow(record, engine.State(), false);
  EXPECT_EQ(QSize(static_cast<int>(record.surfaces.composition.Width()),
                  static_cast<int>(record.surfaces.composition.Height())),
            bound);
  EXPECT_LE(record.surfaces.background.Width(), static_cast<unsigned>(bound.width()));
  EXPECT_LE(record.surfaces.pictureLayer.Height(), static_cast<unsigned>(bound.height()));
}

TEST(SkinPainting, PictureColourShapeAndRoundedPaths) {
  const unsigned token = draw::StartDrawing();
  // A picture of one colour has that colour, opaque.
  draw::Bitmap plain;
  plain.CreateFromSize(40, 30);
  draw::Graphics graphics;
  graphics.CreateOnImage(plain);
  graphics.Clear(0xFF0A141E);
  // A picture cleared to 0xFF0A141E comes back as 0xFF1E140A: the first and third colour bytes
  // trade places. Bytes that do not decode give opaque black.
  EXPECT_EQ(PictureColour(plain.SaveToBytes(draw::kFormatPng).view()), 0xFF1E140Au);
  EXPECT_EQ(PictureColour("not a picture"), 0xFF000000u);

  const auto path = [](int r) {
    draw::GraphicsPath p;
    p.Create();
    AddRoundedRectangle(p, 0, 0, 100, 50, r);
    return p.ToQt();
  };
  // A radius of 0 draws the same as 1, and 500 draws the same as 100, so radii are clamped to a
  // range. A radius of 7 differs from 1, so the clamp keeps it.
  EXPECT_EQ(path(0), path(1));
  EXPECT_EQ(path(500), path(100));
  EXPECT_NE(path(7), path(1));

  const QRegion shape = RoundedShape({690, 547});
  // Each top corner loses three pixels, (0,0), (1,0) and (0,1) at the left. The last row and the
  // last pixel of the row above it are out at the bottom corners checked.
  for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(689, 0), QPoint(688, 0),
                         QPoint(0, 546), QPoint(689, 545)})
    EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
  for (const QPoint p :
       {QPoint(2, 0), QPoint(1, 1), QPoint(0, 2), QPoint(687, 0), QPoint(345, 0), QPoint(688, 545)})
    EXPECT_TRUE(shape.contains(p)) << p.x() << "," << p.y();
  // The token from StartDrawing goes back here after every Bitmap and Graphics in this test has
  // been used.
  draw::EndDrawing(token);
}

}  // namespace
}  // namespace fernwick::skin
