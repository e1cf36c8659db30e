// The main window's controls as a person sees them at start.
#pragma once

#include <string>
#include <vector>

#include "runtime/form.h"

namespace fernwick::testing {

struct ExpectedControl {
  std::string name;
  runtime::ControlKind kind;
  runtime::Rect rect;
  std::string caption;  // UTF-8
  bool visible;
  bool checked;
};

inline std::vector<ExpectedControl> ExpectedMainControls() {
  using K = runtime::ControlKind;
  return {
      {"透明标签1", K::Label, {58, 38, 80, 24}, "请输入关键词：", true, false},
      {"编辑框1", K::LineEdit, {147, 38, 303, 24}, "", true, false},
      {"按钮1", K::PushButton, {466, 37, 80, 28}, "给我搜", true, false},
      {"按钮2", K::PushButton, {555, 37, 80, 28}, "关于作者", true, false},
      {"选择框_百度", K::CheckBox, {57, 91, 100, 16}, "百度网盘", true, true},
      {"选择框_华为", K::CheckBox, {173, 92, 100, 16}, "华为网盘", true, false},
      {"选择框_迅雷", K::CheckBox, {269, 92, 100, 16}, "迅雷快传", true, false},
      {"选择框_旋风", K::CheckBox, {373, 92, 100, 16}, "QQ旋风", true, false},
      {"选择框_360", K::CheckBox, {476, 92, 100, 16}, "360云盘", true, false},
      {"选择框_千易", K::CheckBox, {572, 92, 100, 16}, "千易网盘", true, false},
      {"选择框_盛大", K::CheckBox, {57, 125, 100, 16}, "盛大网盘", true, false},
      {"选择框_爱问", K::CheckBox, {173, 126, 100, 16}, "爱问共享", true, false},
      {"选择框_CSDN", K::CheckBox, {269, 126, 100, 16}, "CSDN", true, false},
      {"选择框_金山", K::CheckBox, {373, 126, 100, 16}, "金山快盘", true, false},
      {"选择框_千脑", K::CheckBox, {476, 126, 100, 16}, "千脑网盘", true, false},
      {"选择框_115", K::CheckBox, {572, 159, 100, 16}, "115网盘", true, false},
      {"选择框_城通", K::CheckBox, {572, 125, 100, 16}, "城通网盘", true, false},
      {"选择框_vdisk", K::CheckBox, {373, 196, 100, 16}, "vdisk威盘", true, false},
      {"选择框_一木禾", K::CheckBox, {57, 195, 100, 16}, "一木禾网盘", true, false},
      {"选择框_163", K::CheckBox, {269, 196, 100, 16}, "163网盘", true, false},
      {"选择框_126", K::CheckBox, {173, 196, 100, 16}, "126disk网盘", true, false},
      {"选择框_纳米", K::CheckBox, {173, 160, 100, 16}, "纳米盘", true, false},
      {"选择框_400", K::CheckBox, {57, 159, 100, 16}, "400disk网盘", true, false},
      {"选择框_迅载", K::CheckBox, {269, 160, 100, 16}, "迅载网盘", true, false},
      {"选择框_GXP", K::CheckBox, {373, 160, 100, 16}, "GXP网盘", true, false},
      {"选择框_good", K::CheckBox, {476, 160, 100, 16}, "goodisk.com", true, false},
      {"选择框1", K::CheckBox, {477, 191, 100, 24}, "自定义", true, false},
      {"透明标签2", K::Label, {0, 223, 696, 24}, "", true, false},
      {"透明标签4", K::Label, {120, 223, 355, 24}, "", true, false},
      {"透明标签3", K::Label, {480, 232, 48, 16}, "结果搜索", true, false},
      {"编辑框2", K::LineEdit, {531, 232, 128, 16}, "", true, false},
      {"超级按钮1", K::PictureButton, {659, 232, 20, 16}, "", true, false},
      {"超级列表框1", K::ReportList, {8, 255, 673, 282}, "", true, false},
      {"超级列表框2", K::ReportList, {8, 255, 673, 282}, "", false, false},
  };
}

// The site check boxes in site-index order.
inline std::vector<std::string> ExpectedSiteBoxes() {
  return {"选择框_百度", "选择框_华为", "选择框_迅雷", "选择框_旋风",  "选择框_360",
          "选择框_千易", "选择框_盛大", "选择框_爱问", "选择框_CSDN",  "选择框_金山",
          "选择框_千脑", "选择框_115",  "选择框_城通", "选择框_vdisk", "选择框_一木禾",
          "选择框_163",  "选择框_126",  "选择框_纳米", "选择框_400",   "选择框_迅载",
          "选择框_GXP",  "选择框_good"};
}

}  // namespace fernwick::testing
