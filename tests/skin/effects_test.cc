// The closing effects: their frames, and a skinned window playing one before
// it closes.
#include <gtest/gtest.h>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "skin/effects.h"
#include "skin/engine.h"
#include "skin/painting.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

using skin_api::ClosingEffect;

// Both effects give ten frames. The pulse's 2 % of 690 and 547 is 13.8 and 10.94, cut to 13 and
// 10, so five steps down reach 625 by 497 at frame 4 and five steps back end on the full size.
TEST(ClosingEffects, FramesShrinkGrowAndFade) {
  // Pulse-and-fade on the main window's size: 2 % steps, in and out again.
  const std::vector<EffectFrame> pulse =
      EffectFrames(ClosingEffect::PulseAndFade, QRect(100, 50, 690, 547));
  ASSERT_EQ(pulse.size(), 10u);
  EXPECT_EQ(pulse[0].rect.size(), QSize(677, 537));  // dw 13, dh 10
  EXPECT_EQ(pulse[4].rect.size(), QSize(625, 497));  // the smallest
  EXPECT_EQ(pulse[9].rect.size(), QSize(690, 547));
  // Alpha falls by 25 a frame, from 230 to 5, and the last frame has no pause after it.
  EXPECT_EQ(pulse[0].alpha, 230);
  EXPECT_EQ(pulse[9].alpha, 5);
  EXPECT_EQ(pulse[0].pauseMs, 18);
  EXPECT_EQ(pulse[9].pauseMs, 0);
  // Kept centred: half a step each way, the fraction dropped.
  EXPECT_EQ(pulse[0].rect.topLeft(), QPoint(106, 55));
  // Each step's half is cut before it adds up, so five steps of 6 and 5 give 30 and 25, not half
  // of 65 and 50.
  EXPECT_EQ(pulse[4].rect.topLeft(), QPoint(130, 75));

  // 10 % of 95 is 9.5, cut to 9 a side per frame, so ten frames end at 95 - 90 = 5; this effect
  // pauses 19 ms where the pulse pauses 18.
  const std::vector<EffectFrame> shrink =
      EffectFrames(ClosingEffect::ShrinkAndFade, QRect(0, 0, 95, 95));
  ASSERT_EQ(shrink.size(), 10u);
  EXPECT_EQ(shrink[9].rect.size(), QSize(5, 5));
  EXPECT_EQ(shrink[9].alpha, 5);
  EXPECT_EQ(shrink[0].pauseMs, 19);

  EXPECT_TRUE(EffectFrames(ClosingEffect::None, QRect(0, 0, 95, 95)).empty());
}

TEST(ClosingEffects, AWindowPlaysItsEffectThenCloses) {
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  engine.StartSkinEngine();
  runtime::FormDescription form;
  form.name = "窗口";
  form.title = Gbk("标题");
  form.clientWidth = 200;
  form.clientHeight = 150;
  const runtime::WindowId window = rt.CreateForm(form, nullptr);
  engine.SkinWindow(window, {});
  // SetClosingEffect acts on a skinned window's record, so SkinWindow comes first.
  engine.SetClosingEffect(window, ClosingEffect::ShrinkAndFade);
  rt.ShowWindow(window);
  QApplication::processEvents();

  // The close waits for the effect, which runs from the program's event loop.
  bool waited = false;
  EffectWindow* effect = nullptr;
  QEventLoop loop;
  // The close runs at zero delay inside loop.exec(), where the effect can play; just after
  // CloseWindow returns, the window still exists and an EffectWindow is a top-level widget.
  QTimer::singleShot(0, &loop, [&] {
    rt.CloseWindow(window);
    waited = rt.WindowExists(window);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<EffectWindow*>(top)) effect = found;
  });
  QTimer poll;
  // Polled every 5 ms, the loop quits once the window is gone; otherwise the 2000 ms single shot
  // quits it and the checks below fail.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!rt.WindowExists(window)) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);  // a watchdog, not a measure
  loop.exec();
  EXPECT_TRUE(waited);
  EXPECT_NE(effect, nullptr);
  EXPECT_FALSE(rt.WindowExists(window));
  EXPECT_TRUE(testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000));
}

TEST(ClosingEffects, TheEffectWindowAsksForEachFramesAlpha) {
  const unsigned token = draw::StartDrawing();
  draw::Bitmap snapshot;
  snapshot.CreateFromSize(95, 95);
  std::vector<int> requested;
  EffectWindow* effect = nullptr;
  // The callback reads effect, which this same statement assigns, so it must run later from the
  // event loop.
  effect = new EffectWindow(std::move(snapshot),
                            EffectFrames(ClosingEffect::ShrinkAndFade, QRect(10, 10, 95, 95)),
                            [&] { requested = effect->Requested(); });
  // The window opens at frame 0's size: 95 - 9 = 86 a side.
  EXPECT_EQ(effect->size(), QSize(86, 86));
  ASSERT_TRUE(testing::PumpUntil([&] { return !requested.empty(); }, 2000));
  EXPECT_EQ(requested, (std::vector<int>{230, 205, 180, 155, 130, 105, 80, 55, 30, 5}));
  testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
  draw::EndDrawing(token);
}

}  // namespace
}  // namespace fernwick::skin
