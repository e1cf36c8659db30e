// A small form with one control of each kind that the runtime tests drive.
#pragma once

#include "runtime/form.h"
#include "text/codec.h"

namespace fernwick::testing {

inline runtime::FormDescription TestForm() {
  using runtime::ControlKind;
  using runtime::EventKind;
  runtime::FormDescription form;
  form.name = "测试窗口";
  form.title = Gbk("测试");
  form.clientWidth = 300;
  form.clientHeight = 200;
  form.controls = {
      {ControlKind::Label, "标签", {5, 5, 80, 20}, Gbk("标签文字"), true, false, {}, {}},
      {ControlKind::LineEdit,
       "编辑框",
       {5, 30, 120, 20},
       {},
       true,
       false,
       {},
       {EventKind::TextChanged, EventKind::KeyDown}},
      {ControlKind::MultiLineEdit, "多行", {130, 30, 160, 60}, {}, true, false, {}, {}},
      {ControlKind::CheckBox,
       "选择框",
       {5, 55, 100, 16},
       Gbk("勾选"),
       true,
       true,
       {},
       {EventKind::Clicked}},
      {ControlKind::PushButton,
       "按钮",
       {5, 75, 60, 24},
       Gbk("按下"),
       true,
       false,
       {},
       {EventKind::Clicked}},
      {ControlKind::ReportList,
       "列表",
       {5, 100, 290, 95},
       {},
       true,
       false,
       {{Gbk("甲"), 50}, {Gbk("乙"), 120}},
       {EventKind::ListRightClick, EventKind::LeftDoubleClick}},
      {ControlKind::Label, "隐藏", {100, 5, 50, 20}, {}, false, false, {}, {}},
  };
  form.menus = {{"菜单", false, {{"一", Gbk("第一项")}, {"二", Gbk("第二项")}}}};
  return form;
}

}  // namespace fernwick::testing
