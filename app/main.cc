// The desktop program.
#include <QtWidgets/QApplication>

#include "app/main_window.h"
#include "app/program.h"
#include "runtime/qt/qt_runtime.h"
#include "web/network.h"

int main(int argc, char** argv) {
  using namespace fernwick;
  InitNetwork();  // before any thread starts
  QApplication application(argc, argv);
  runtime::SetUpApplication(application);
  runtime::QtRuntime runtime;
  app::Program program;  // released when main returns, after the message loop
  app::ApplyEnvironment(program);
  app::SkinSeam skin;
  skin.StartSkinEngine();
  app::MainWindow window(runtime, program, skin);
  window.Open();
  return application.exec();
}
