// GoogleTest main for tests that need a QApplication. The offscreen platform
// is the default, since test discovery runs these binaries without a display.
#include <gtest/gtest.h>
#include <QtWidgets/QApplication>

#include <cstdlib>

#include "runtime/qt/qt_runtime.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  fernwick::runtime::SetUpApplication(application);
  return RUN_ALL_TESTS();
}
