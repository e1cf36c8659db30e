// The custom sites window ("设置-其他网盘"): edits the custom domains kept in
// "url.txt" beside the program.
#pragma once

#include "app/program.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "skin_api/skin_engine.h"

namespace fernwick::app {

namespace custom_controls {
inline constexpr char kSites[] = "编辑框1";
inline constexpr char kOk[] = "按钮1";
inline constexpr char kHelp[] = "按钮2";
inline constexpr char kCancel[] = "按钮3";
inline constexpr char kToday[] = "按钮4";  // appends today's netdisks
}  // namespace custom_controls

const runtime::FormDescription& CustomSitesForm();

// The help box's four paragraphs.
Text CustomSitesHelp();
// `sites` ("a.com;b.com") with today's netdisk domains appended, each one
// that is not there yet (whatever its case or the blanks around it).
Text WithTodaysNetdisks(TextView sites);

// "自定义" clicked in the main window: when it is now ticked, the window opens
// as a modal dialog; the call returns when it has closed.
void CustomBoxClicked(runtime::Runtime& rt, Program& program, skin_api::SkinEngine& skin,
                      runtime::WindowId main);

}  // namespace fernwick::app
