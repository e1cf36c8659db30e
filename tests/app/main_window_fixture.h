// A main window with its program state on either runtime backend, in a
// temporary program folder, closed at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "net/network.h"
#include "tests/support/temp_dir.h"

namespace fernwick::testing {

template <typename RuntimeType>
class MainWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (main != 0 && rt.WindowExists(main)) rt.CloseWindow(main);
  }

  TempDir dir;
  RuntimeType rt{dir.Str()};
  app::Program program;
  skin_api::NoSkin skin;
  app::MainWindow window{rt, program, skin};
  runtime::WindowId main = 0;
};

}  // namespace fernwick::testing
