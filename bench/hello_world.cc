// The peer of bench/first_frame.cc: a Qt hello world, a program of its own
// built the same way (same compiler, flags and Qt), a window of the main
// window's size that shows one line of text.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "frame_watch.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  fernwick::bench::FrameWatch watch;
  application.installEventFilter(&watch);
  QLabel window(QStringLiteral("Hello, world!"));
  window.resize(690, 547);
  window.show();
  return application.exec();
}
