// Stored descriptions of windows: both runtime backends build a window from
// the same description.
#pragma once

#include <string>
#include <vector>

#include "text/text.h"

namespace fernwick::runtime {

enum class ControlKind {
  Label,          // transparent text label
  LineEdit,       // single-line edit box
  MultiLineEdit,  // vertical scroll bar, Enter inserts a line break, lines wrap
  PushButton,
  CheckBox,
  PictureButton,  // small owner-drawn button without caption
  ReportList,     // report-style list view
};

enum class EventKind {
  Created,          // the window and all its controls exist
  WillBeDestroyed,  // the window is closing
  Clicked,
  TextChanged,  // by the user; writing the text property raises no event
  KeyDown,      // Event::keyCode holds the key code (13 for Enter)
  LeftDoubleClick,
  ListRightClick,
  MenuSelected,  // Event::control names the menu item
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct ColumnDescription {
  Text title;
  int width = 0;
};

struct ControlDescription {
  ControlKind kind = ControlKind::Label;
  std::string name;  // the control's name in its form, UTF-8
  Rect rect;
  Text caption;  // GBK
  bool visible = true;
  bool checked = false;
  Text toolTip;                            // GBK; empty: none
  std::vector<ColumnDescription> columns;  // report lists only
  std::vector<EventKind> events;           // the events the form handles for it
};

struct MenuItemDescription {
  std::string name;  // raised as Event::control of MenuSelected
  Text caption;
};

// A top-level menu; a hidden one adds no menu bar and is only shown as a
// pop-up menu.
struct MenuDescription {
  std::string name;
  bool visible = false;
  std::vector<MenuItemDescription> items;
};

struct FormDescription {
  std::string name;
  Text title;
  int clientWidth = 0;
  int clientHeight = 0;
  bool minimizeButton = false;
  bool maximizeButton = false;
  bool centred = true;
  bool movable = true;
  std::vector<ControlDescription> controls;
  std::vector<MenuDescription> menus;

  const ControlDescription* Control(std::string_view controlName) const;
  const MenuDescription* Menu(std::string_view menuName) const;

  // Adds a visible, unchecked control; the caption is given in UTF-8 and
  // stored as GBK. The caller may change the rest through the result.
  ControlDescription& Add(ControlKind kind, std::string_view controlName, Rect rect,
                          std::string_view captionUtf8 = {}, std::vector<EventKind> events = {});
};

}  // namespace fernwick::runtime
