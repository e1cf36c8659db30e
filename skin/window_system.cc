/*
 * Answers the skin's window-system questions from Qt's platform name and, on X11, through the XCB
 * connection Qt already holds. Compositing is detected by asking who owns the screen's
 * _NET_WM_CM_S selection, and flushing pushes Qt's queued requests out at once. Off X11 the
 * connection is null: the compositor is taken to run and flushing does nothing.
 */
#include "skin/window_system.h"

#include <xcb/xcb.h>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fernwick::skin {

namespace {

xcb_connection_t* X11Connection() {
  auto* application = qGuiApp;
  if (application == nullptr) return nullptr;
  // nativeInterface yields null on non-X11 platforms, which turns every X11 call below into a
  // fallback.
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The screen number of the display Qt opened: what follows the '.' in its
// name, 0 when none does.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return 0;
  // The search for the dot starts at the last colon, so dots in a host name are skipped:
  // "host.lan:0.1" gives 1, and ":0" gives 0.
  const char* colon = std::strrchr(display, ':');
  const char* dot = colon != nullptr ? std::strchr(colon, '.') : nullptr;
  return dot != nullptr ? std::atoi(dot + 1) : 0;
}

}  // namespace

bool CompositorRuns(const QWidget& /*widget*/) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return true;
  const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
  // only_if_exists is 0, so the atom is created if needed. XCB replies are malloc'd, which is why
  // std::free releases them.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
          nullptr),
      &std::free);
  // A failed request is read as no compositor.
  if (atom == nullptr) return false;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                    nullptr),
      &std::free);
  // Any owner at all means a compositing manager holds the selection.
  return owner != nullptr && owner->owner != XCB_NONE;
}

bool WindowOpacityWorks() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
         platform == QLatin1String("cocoa");
}

bool WindowsArePlaceable() {
  // A prefix test covers every Wayland platform name, such as "wayland-egl".
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void FlushWindowSystem() {
  // Off X11 there is nothing queued here to send.
  if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
}

}  // namespace fernwick::skin
