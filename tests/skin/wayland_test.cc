// The skin as a Wayland client (tests/support/wayland_session.sh starts a
// weston of its own): a client can neither place its windows nor give them
// an opacity there, so the box's fade and the closing copy are left out,
// and Qt has nothing to warn about. With FERNWICK_SCREENSHOTS set to a
// folder, weston's screenshooter saves what the compositor shows there.
#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>

#include <cstdlib>
#include <string>
#include <vector>

#include "skin/effects.h"
#include "skin/engine.h"
#include "skin/window_system.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/test_form.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

using runtime::WindowId;

std::vector<std::string> g_warnings;

void Record(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings.push_back(message.toStdString());
}

// What the compositor shows, saved as `name`.png, when screenshots are asked for.
void Screenshot(const char* name) {
  const char* folder = std::getenv("FERNWICK_SCREENSHOTS");
  if (folder == nullptr) return;
  QProcess shooter;
  shooter.setWorkingDirectory(QString::fromUtf8(folder));
  shooter.start(QStringLiteral("weston-screenshooter"), {});
  // The compositor answers while this client goes on painting.
  testing::PumpUntil([&] { return shooter.waitForFinished(1); }, 10000);
  for (const QString& file :
       QDir(QString::fromUtf8(folder)).entryList({QStringLiteral("wayland-screenshot-*.png")}))
    QFile::rename(QString::fromUtf8(folder) + QLatin1Char('/') + file,
                  QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name) +
                      QStringLiteral(".png"));
}

TEST(OnWayland, ABoxAndAClosingEffectWarnOfNothing) {
  ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
  EXPECT_FALSE(WindowOpacityWorks());
  EXPECT_FALSE(WindowsArePlaceable());
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  engine.StartSkinEngine();
  engine.SetSkinTheme({}, testing::Background(), std::nullopt, 0xFF8800,
                      skin_api::PictureMode::Stretched);
  engine.SetControlSkinOptions(1, 100, std::nullopt);
  const WindowId window = rt.CreateForm(testing::TestForm(), nullptr);
  engine.SkinWindow(window, {});
  engine.SetClosingEffect(window, skin_api::ClosingEffect::ShrinkAndFade);
  rt.ShowWindow(window);
  QWidget& widget = *rt.WindowWidget(window);
  ASSERT_TRUE(testing::PumpUntil([&] { return widget.isVisible(); }));
  testing::PumpFor(500);
  Screenshot("wayland-window");

  // The box belongs to its window, so that a compositor that places dialogs
  // (KWin, Mutter) stands it over it; weston places it where it likes.
  QPointer<QMessageBox> shown;
  testing::WithNextBox([&](QMessageBox& box) {
    shown = &box;
    // Placing it is the compositor's: it is told whose box this is.
    EXPECT_EQ(box.windowHandle()->transientParent(), widget.windowHandle());
    QTimer::singleShot(600, &box, [&box] {
      Screenshot("wayland-box");
      box.button(QMessageBox::Ok)->click();
    });
  });
  runtime::SkinMessageBox(rt, window, Gbk("导出成功！"), runtime::kBoxOk, Gbk("提示"));
  ASSERT_TRUE(shown == nullptr || !shown->isVisible());

  // Closing: no copy of the window stands anywhere.
  bool copyShown = false;
  QTimer watch;
  watch.callOnTimeout([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      copyShown = copyShown || dynamic_cast<EffectWindow*>(top) != nullptr;
  });
  watch.start(1);
  rt.CloseWindow(window);
  ASSERT_TRUE(testing::PumpUntil([&] { return !rt.WindowExists(window); }));
  testing::PumpFor(300);
  EXPECT_FALSE(copyShown);
  for (const std::string& warning : g_warnings) ADD_FAILURE() << "Qt warned: " << warning;
}

}  // namespace
}  // namespace fernwick::skin

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "Wayland tests: no WAYLAND_DISPLAY; run them through wayland_session.sh\n");
    return 77;
  }
  ::setenv("QT_QPA_PLATFORM", "wayland", 1);
  qInstallMessageHandler(fernwick::skin::Record);
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return RUN_ALL_TESTS();
}
