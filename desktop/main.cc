// The desktop program: the Qt runtime, the skin engine and the program, wired
// together.
#include <QtWidgets/QApplication>

#include "app/main_window.h"
#include "app/program.h"
#include "desktop/skin_gallery.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "skin/engine.h"

namespace fernwick::resources {
std::string_view BackgroundPicture();  // the program's photograph (app/)
}

int main(int argc, char** argv) {
  using namespace fernwick;
  InitNetwork();  // before any thread starts
  QApplication application(argc, argv);
  // Desktops match the windows to the installed entry and icon by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.fernwick.Fernwick"));
  runtime::QtRuntime runtime;
  skin::Engine skin(runtime);
  skin.StartSkinEngine();
  if (QCoreApplication::arguments().contains(QStringLiteral("--skin-gallery"))) {
    desktop::OpenSkinGallery(runtime, skin);
    return application.exec();
  }
  skin.PreparePicture(resources::BackgroundPicture());  // decoded while the window is built
  app::Program program;
  app::ApplyEnvironment(program);
  app::MainWindow window(runtime, program, skin);
  window.Open();
  const int status = application.exec();
  // The loop may end without the main window closing (a session logout, an
  // exit from elsewhere): workers may still wait for this thread, so the
  // runtime goes down before they are joined.
  app::EndSearches(runtime, program);
  return status;
}
