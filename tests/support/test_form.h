// A small form with one control of each kind that the runtime tests drive.
#pragma once

#include "runtime/form.h"
#include "text/codec.h"

namespace fernwick::testing {

inline runtime::FormDescription TestForm() {
  using runtime::ControlKind;
  using runtime::EventKind;
  runtime::FormDescription form;
  // Form and control names are given as UTF-8 literals, while the title, column headings and menu
  // item texts go through Gbk first.
  form.name = "测试窗口";
  form.title = Gbk("测试");
  form.clientWidth = 300;
  form.clientHeight = 200;
  // The chained .checked, .columns and .visible assignments below set fields on the control Add
  // returns, for settings Add takes no argument for.
  form.Add(ControlKind::Label, "标签", {5, 5, 80, 20}, "标签文字");
  // An empty {} text skips the caption so that the event list can follow.
  form.Add(ControlKind::LineEdit, "编辑框", {5, 30, 120, 20}, {},
           {EventKind::TextChanged, EventKind::KeyDown});
  form.Add(ControlKind::MultiLineEdit, "多行", {130, 30, 160, 60});
  form.Add(ControlKind::CheckBox, "选择框", {5, 55, 100, 16}, "勾选", {EventKind::Clicked})
      .checked = true;
  form.Add(ControlKind::PushButton, "按钮", {5, 75, 60, 24}, "按下", {EventKind::Clicked});
  form.Add(ControlKind::ReportList, "列表", {5, 100, 290, 95}, {},
           {EventKind::ListRightClick, EventKind::LeftDoubleClick})
      .columns = {{Gbk("甲"), 50}, {Gbk("乙"), 120}};
  form.Add(ControlKind::Label, "隐藏", {100, 5, 50, 20}).visible = false;
  // One top-level menu holding two items, each a short name and a GBK text.
  form.menus = {{"菜单", false, {{"一", Gbk("第一项")}, {"二", Gbk("第二项")}}}};
  return form;
}

}  // namespace fernwick::testing
