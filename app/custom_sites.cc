/*
 * Builds and runs the modal dialog that edits the semicolon-separated custom domain list.
 * CustomBoxClicked opens it when the main window's check box ends up ticked, and its handler
 * dispatches the dialog's events. On creation the handler fills the edit box from
 * Program::CustomSitesText; OK goes through Accept, which checks the text, writes the settings
 * file and only then updates that copy. The form is built once and then reused. The "常用网盘" button
 * merges today's netdisk domains into the box through WithTodaysNetdisks.
 */
#include "app/custom_sites.h"

#include <set>
#include <string>
#include <string_view>

#include "app/main_controls.h"
#include "app/program_skin.h"
#include "search/site_catalogue.h"
#include "search/system_texts.h"
#include "share/netdisk.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::ControlKind;
using runtime::Event;
using runtime::EventKind;
using runtime::Runtime;
using runtime::WindowId;

runtime::FormDescription Build() {
  using namespace custom_controls;
  runtime::FormDescription form;
  form.name = "设置-其他网盘";
  form.title = Gbk("设置-其他网盘");
  form.clientWidth = 381;
  form.clientHeight = 236;
  form.Add(ControlKind::MultiLineEdit, kSites, {6, 34, 368, 168});
  form.Add(ControlKind::PushButton, kToday, {6, 208, 70, 24}, "常用网盘", {EventKind::Clicked});
  form.Add(ControlKind::PushButton, kHelp, {183, 208, 60, 24}, "帮助", {EventKind::Clicked});
  form.Add(ControlKind::PushButton, kCancel, {249, 208, 60, 24}, "取消", {EventKind::Clicked});
  form.Add(ControlKind::PushButton, kOk, {314, 208, 60, 24}, "确定", {EventKind::Clicked});
  return form;
}

void Accept(Runtime& rt, Program& program, WindowId dialog) {
  const Text text = rt.GetText(dialog, custom_controls::kSites);
  if (text.empty()) {
    runtime::SkinMessageBox(rt, dialog, Gbk("请输入内容！"), runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
    return;
  }
  // The empty check above must come first, because back() on an empty text would be invalid. A
  // trailing ';' is refused, not stripped.
  if (text.back() == ';') {
    runtime::SystemMessageBox(rt, Gbk("请不用分号结尾！"));
    return;
  }
  // The list is kept only once it is on disk, so that a failed save is never
  // taken for a saved one.
  Text reason;
  if (!rt.WriteFile(rt.SettingsDirectory() + "/" + Gbk(kCustomSitesFile), text.bytes(), &reason)) {
    runtime::SkinMessageBox(rt, dialog, Gbk("保存失败！") + "\r\n" + reason, runtime::kBoxOk,
                            Gbk(search::kNoticeTitle));
    return;
  }
  // The in-memory copy changes only after the write succeeded, so it always matches the file.
  program.CustomSitesText = text;
  rt.CloseWindow(dialog);
}

}  // namespace

const runtime::FormDescription& CustomSitesForm() {
  // The function-local static is initialised on the first call, and every later call returns the
  // same form.
  static const runtime::FormDescription form = Build();
  return form;
}

Text CustomSitesHelp() {
  // Catalogue entries 1 and 13 serve as the sample domains. If they were "a.com" and "b.com", the
  // last paragraph would read "如：a.com;b.com".
  const Text domain(search::SiteAt(1).domain);
  const Text paragraph = "\r\n\r\n";
  return Gbk("只需写入网址 如：百度网盘的首页地址是：") + domain + Gbk(" 在编辑框里面就是") +
         paragraph + domain + paragraph + Gbk("支持多个网址 每个网址之间请用英文分号隔开") +
         paragraph + Gbk("如：") + domain + ";" + Text(search::SiteAt(13).domain);
}

Text WithTodaysNetdisks(TextView sites) {
  // The text is trimmed so that no blank ends up between an existing last domain and an appended
  // ';'.
  Text text(TrimAsciiSpace(sites));
  std::set<std::string> present;
  // The existing domains are compared in lower case. Today's domains go into the set as they are
  // given.
  for (const Text& site : search::CustomDomains(sites)) present.insert(AsciiLowered(site.bytes()));
  for (const std::string_view domain : share::TodayDomains()) {
    // insert reports false for a domain already in the box or earlier in today's list, so each one
    // is appended at most once.
    if (!present.insert(std::string(domain)).second) continue;
    // A ';' is added only between domains. "a.com" plus "b.com" and "c.com" gives
    // "a.com;b.com;c.com", and an empty box gives "b.com;c.com".
    if (!text.empty() && text.back() != ';') text += ";";
    text += Text(domain);
  }
  return text;
}

void CustomBoxClicked(Runtime& rt, Program& program, skin_api::SkinEngine& skin, WindowId main) {
  // Unticking the box opens nothing.
  if (!rt.IsChecked(main, main_controls::kCustomBox)) return;
  // Ticked again on purpose: the box stays ticked, however the dialog is
  // closed, so that the next search takes the custom domains.
  rt.SetChecked(main, main_controls::kCustomBox, true);
  rt.ShowModal(
      CustomSitesForm(),
      [&rt, &program, &skin](WindowId dialog, const Event& event) {
        using namespace custom_controls;
        // The lambda captures by reference, which holds because ShowModal returns only after the
        // dialog has closed.
        if (event.kind == EventKind::Created) {
          rt.SetText(dialog, kSites, program.CustomSitesText);
          ApplyProgramSkin(skin, dialog);
        } else if (event.kind == EventKind::Clicked && event.control == kOk) {
          Accept(rt, program, dialog);
        } else if (event.kind == EventKind::Clicked && event.control == kCancel) {
          rt.CloseWindow(dialog);
        } else if (event.kind == EventKind::Clicked && event.control == kToday) {
          // The button reads the box's current text, so unsaved edits are kept and merged.
          rt.SetText(dialog, kSites, WithTodaysNetdisks(rt.GetText(dialog, kSites)));
        } else if (event.kind == EventKind::Clicked && event.control == kHelp) {
          runtime::SkinMessageBox(rt, dialog, CustomSitesHelp(), runtime::kBoxOk, Gbk("帮助"));
        }
      },
      main);
}

}  // namespace fernwick::app
