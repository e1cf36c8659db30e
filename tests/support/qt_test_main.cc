// GoogleTest main for tests that need a QApplication. The offscreen platform
// is the default, since test discovery runs these binaries without a display,
// and the Fusion style, so that widgets look the same whatever theme the
// machine has.
#include <gtest/gtest.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return RUN_ALL_TESTS();
}
