#include "xtest_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace fernwick::bench {

std::unique_ptr<XTestKeyboard> XTestKeyboard::Open(std::string* why) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *why = "no X server (DISPLAY)";
    return nullptr;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    *why = "the X server has no XTEST extension";
    return nullptr;
  }
  return std::unique_ptr<XTestKeyboard>(new XTestKeyboard(display));
}

XTestKeyboard::~XTestKeyboard() {
  XCloseDisplay(static_cast<Display*>(m_display));
}

bool XTestKeyboard::Tap(unsigned long keysym) {
  auto* display = static_cast<Display*>(m_display);
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return false;
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
  return true;
}

}  // namespace fernwick::bench
