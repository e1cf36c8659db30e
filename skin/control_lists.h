// The controls of one skinned window that the skin draws: one list per
// kind, numbered from 1 within each, and the hover bookkeeping the kinds
// share. Each control's event filter holds its own entry; the lists are
// deques so that appending to them never moves an entry.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <deque>
#include <vector>

#include "draw/draw.h"

namespace fernwick::skin {

// The kinds of control that share a window's hover bookkeeping.
enum class HotKind : int {
  Button = 0,
  Edit = 1,
  Trackbar = 2,
  ComboBox = 3,
  List = 4,
  UpDown = 8,
  Header = 9,
};

enum class ButtonKind : int { Push = 0, Radio = 4, CheckBox = 5 };

// One attached push button, check box or radio button.
struct ButtonSkin {
  QPointer<QWidget> button;  // a QWidget while it is being destroyed
  ButtonKind kind = ButtonKind::Push;
  bool hasFocus = false;
  bool pressed = false;  // from the press to the release
};

// One attached edit box (single or multi-line).
struct EditSkin {
  QPointer<QWidget> edit;
  bool hasFocus = false;
};

// One attached list-type control.
struct ListSkin {
  QPointer<QWidget> list;
  bool hasFocus = false;
  bool hotFrame = false;
};

// One attached header of a list.
struct HeaderSkin {
  QPointer<QWidget> header;
  bool mouseInside = false;
  int hotItem = 0;  // 1-based, 0 for none
  int drawnHotItem = 0;
  bool buttonStyle = true;  // its sections can be clicked
  int pressedItem = 0;
  bool buttonDown = false;
};

// One attached control of the other kinds: a combo box, trackbar, progress
// bar, up-down control, toolbar or container (a tab control).
struct ControlSkin {
  QPointer<QWidget> control;
  int hoverPart = 0;    // 1 the first half (up or left), 2 the second
  int pressedPart = 0;  // the same for the pressed half
  // A container's pages, and the window's picture under them, veiled as the
  // page is, which the controls on them take their background from.
  QPointer<QWidget> pages;
  draw::Bitmap page;
  int pageVeil = 255;
};

struct ControlLists {
  std::deque<ButtonSkin> buttons;
  std::deque<EditSkin> edits;
  std::deque<ListSkin> lists;
  std::deque<HeaderSkin> headers;
  std::deque<ControlSkin> combos, trackbars, progressBars, upDowns, toolbars, containers;
  std::deque<QPointer<QWidget>> statics;  // texts drawn as glow text (message boxes)
  // The control under the mouse, the one last drawn hot and its kind.
  int hotControl = 0;
  int drawnHotControl = 0;
  HotKind hotKind = HotKind::Button;
  // The event filters of the controls, removed when the engine goes.
  std::vector<QPointer<QObject>> filters;
};

}  // namespace fernwick::skin
