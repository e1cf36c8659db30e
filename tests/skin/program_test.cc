// The program's own windows come up skinned: frameless, photographed, with
// the pulse-and-fade effect, as their created handlers ask.
#include <gtest/gtest.h>
#include <QtWidgets/QApplication>

#include "app/main_window.h"
#include "app/program.h"
#include "skin/engine.h"
#include "tests/support/qt_helpers.h"

namespace fernwick::skin {
namespace {

TEST(ProgramSkin, TheMainWindowIsSkinnedWhenItIsCreated) {
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  engine.StartSkinEngine();
  app::Program program;
  app::MainWindow main(rt, program, engine);
  const runtime::WindowId window = main.Open();
  QApplication::processEvents();

  // The window must be found as record 1, which Record then reads; ASSERT ends the test here,
  // before a missing record would be dereferenced.
  ASSERT_EQ(engine.FindSkinnedWindow(window), 1);
  const SkinnedWindow& record = *engine.Record(1);
  EXPECT_EQ(record.frame.closingEffect, skin_api::ClosingEffect::PulseAndFade);
  EXPECT_FALSE(record.frame.sizable);
  ASSERT_EQ(record.frame.captionButtons.size(), 2u);  // minimise and close
  EXPECT_EQ(engine.State().themeColour, 0xFF8800u);
  EXPECT_EQ(engine.State().pictureMode, skin_api::PictureMode::Stretched);
  EXPECT_EQ(engine.State().overlayAlpha, 100);
  // The frameless flag is read from the runtime's own widget for the window id, not from the
  // engine's record.
  QWidget& widget = *rt.WindowWidget(window);
  EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(record.surfaces.composition.IsEmpty());

  // Closing alone is not waited on: after EndSearches, events are pumped for up to 2000 ms until
  // no top-level widget is left, so later tests start with none.
  rt.CloseWindow(window);
  app::EndSearches(rt, program);
  testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
}

}  // namespace
}  // namespace fernwick::skin
