// The skin engine gives the Qt runtime's windows their look through the
// runtime's before-show hook; the runtime's own widgets keep a plain look.
#include "skin/engine.h"

#include <gtest/gtest.h>
#include <QtGui/QFontDatabase>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QTableView>

#include "tests/runtime/runtime_contract.h"
#include "tests/support/qt_helpers.h"

namespace fernwick::skin {
namespace {

using runtime::ControlKind;
using runtime::EventKind;
using runtime::WindowId;

constexpr const char* kMagnifier = "放大镜";

runtime::FormDescription FormWithPictureButton() {
  runtime::FormDescription form = testing::TestForm();
  form.Add(ControlKind::PictureButton, kMagnifier, {200, 5, 20, 16}, "", {EventKind::Clicked});
  return form;
}

// The pixels of a widget's picture that are as dark as the magnifier's strokes.
int DarkPixels(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 0x70 ? 1 : 0;
  return dark;
}

// Gives the other tests back the application's style and font.
class SkinLook : public ::testing::Test {
 protected:
  // StartSkinEngine changes the application-wide style and font, and every test shares one
  // QApplication, so each test ends by putting back Fusion and the font that was current when the
  // fixture was built.
  void TearDown() override {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(m_font);
  }

  // Declared before rt, so it is read before this test's runtime or engine can touch the
  // application font.
  const QFont m_font = QApplication::font();
  runtime::QtRuntime rt{"/nonexistent"};
};

TEST_F(SkinLook, StartingSetsTheApplicationsStyleAndChineseFont) {
  const QStringList chinese = {QStringLiteral("WenQuanYi Micro Hei"),
                               QStringLiteral("AR PL UMing CN")};
  bool installed = false;
  for (const QString& family : chinese) installed = installed || QFontDatabase::hasFamily(family);
  ASSERT_TRUE(installed) << "a Simplified Chinese font must be installed";
  // The style is first set to Windows, so the fusion check below can pass only if StartSkinEngine
  // itself switched the style, not because an earlier TearDown left Fusion in place.
  ASSERT_TRUE(QStyleFactory::keys().contains(QStringLiteral("Windows")));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));

  Engine engine(rt);
  engine.StartSkinEngine();
  EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
  EXPECT_EQ(QApplication::font().pointSize(), 9);
  EXPECT_TRUE(chinese.contains(QApplication::font().family()))
      << QApplication::font().family().toStdString();
}

TEST_F(SkinLook, ReportListsAreBlackOnWhiteAndHideTheSelectionWithoutFocus) {
  // The plain window is made before the engine starts and the skinned one after it, so the engine
  // reaches only forms created once its before-show hook is in place.
  const WindowId plain = rt.CreateForm(testing::TestForm(), nullptr);
  Engine engine(rt);
  engine.StartSkinEngine();
  const WindowId skinned = rt.CreateForm(testing::TestForm(), nullptr);

  const QPalette colours = rt.ControlWidget(skinned, "列表")->palette();
  EXPECT_EQ(colours.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(colours.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
  // Without focus the selected row has no bar of its own, white or other.
  EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
  EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::black));
  // The runtime's own list shows its selection either way.
  EXPECT_NE(rt.ControlWidget(plain, "列表")
                ->palette()
                .color(QPalette::Inactive, QPalette::Highlight)
                .alpha(),
            0);
  rt.CloseWindow(plain);
  rt.CloseWindow(skinned);
}

TEST_F(SkinLook, PictureButtonsShowTheMagnifierAndStillClick) {
  testing::EventLog log;
  const WindowId plain = rt.CreateForm(FormWithPictureButton(), log.Handler());
  Engine engine(rt);
  engine.StartSkinEngine();
  const WindowId skinned = rt.CreateForm(FormWithPictureButton(), log.Handler());
  // With empty options the window is registered by hand; FindSkinnedWindow then reports 1 for it.
  engine.SkinWindow(skinned, {});  // the window outlives the engine
  ASSERT_EQ(engine.FindSkinnedWindow(skinned), 1);

  QWidget* button = rt.ControlWidget(skinned, kMagnifier);
  // The plain button has empty text and no skin drawing, so it must give 0 dark pixels; any dark
  // pixels on the skinned one come from the engine's magnifier.
  EXPECT_EQ(DarkPixels(*rt.ControlWidget(plain, kMagnifier)), 0);
  EXPECT_GT(DarkPixels(*button), 0);
  // The window is shown before the click so the synthetic mouse press reaches a visible widget and
  // raises Clicked through the runtime.
  rt.ShowWindow(skinned);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(log.Count(EventKind::Clicked), 1);
  EXPECT_EQ(log.events.back().control, kMagnifier);
  rt.CloseWindow(plain);
}

TEST_F(SkinLook, MessageBoxesPassThroughTheEngine) {
  Engine engine(rt);
  engine.StartSkinEngine();
  const WindowId w = rt.CreateForm(testing::TestForm(), nullptr);
  testing::AnswerNextMessageBox(QMessageBox::Cancel);
  // Cancel on an OK/Cancel box gives 1, the same value as that row of the CheckMessageBoxAnswers
  // table, so the skinned path keeps the contract's answers.
  EXPECT_EQ(runtime::SkinMessageBox(rt, w, "x", runtime::kBoxOkCancel, "t"), 1);
  rt.CloseWindow(w);
}

TEST_F(SkinLook, AnEngineThatIsGoneLooksAtNoMoreWindows) {
  {
    Engine engine(rt);
    // The engine is destroyed at the end of this block; the form made afterwards must get no
    // magnifier, so the engine may no longer act on windows after it is gone.
    engine.StartSkinEngine();
  }
  const WindowId w = rt.CreateForm(FormWithPictureButton(), nullptr);
  EXPECT_EQ(DarkPixels(*rt.ControlWidget(w, kMagnifier)), 0);
  rt.CloseWindow(w);
}

}  // namespace
}  // namespace fernwick::skin
