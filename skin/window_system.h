// What the skin asks of the window system beyond Qt's own calls: whether a
// compositing manager runs, what the platform lets a program do with its
// windows, and sending requests on at once.
#pragma once

class QWidget;

namespace fernwick::skin {

// Whether a compositing manager shows the windows of `widget`'s screen, so
// that a window's opacity is seen. On X11 that is whether the screen's
// compositing selection (_NET_WM_CM_S<screen>) has an owner; elsewhere
// (Wayland, the offscreen platform) it is taken to be so.
bool CompositorRuns(const QWidget& widget);

// Whether the platform shows a window's own opacity (setWindowOpacity): X11
// does, through the compositing manager's property. Wayland has no such
// request and the offscreen platform none either; Qt prints a warning for
// each one asked there.
bool WindowOpacityWorks();

// Whether the program may place its top-level windows itself. On Wayland
// the compositor alone places them: a window shown at a chosen place
// appears wherever the compositor puts it.
bool WindowsArePlaceable();

// Sends the requests Qt has queued for the window system (a window's
// opacity, its place) at once. Qt sends them when it next reads the window
// system's events, which, while the user does nothing, may be much later:
// a step of a fade made from a timer would not reach the screen by itself.
void FlushWindowSystem();

}  // namespace fernwick::skin
