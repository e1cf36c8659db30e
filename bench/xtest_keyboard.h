// A keyboard that types through the X server's XTEST extension, on a
// connection of its own, as a user's keyboard does. Kept apart from Qt's
// headers: Xlib's macros (KeyPress, None, Bool) clash with Qt's names.
#pragma once

#include <memory>
#include <string>

namespace fernwick::bench {

class XTestKeyboard {
 public:
  // The server that DISPLAY names; nullptr, with the reason in `why`, when
  // there is none or it lacks XTEST.
  static std::unique_ptr<XTestKeyboard> Open(std::string* why);
  ~XTestKeyboard();
  XTestKeyboard(const XTestKeyboard&) = delete;
  XTestKeyboard& operator=(const XTestKeyboard&) = delete;

  // Presses and releases the key of `keysym` and sends both at once. One
  // thread at a time.
  bool Tap(unsigned long keysym);

 private:
  explicit XTestKeyboard(void* display) : m_display(display) {}
  void* m_display;  // Display*
};

}  // namespace fernwick::bench
