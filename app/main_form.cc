#include "app/main_form.h"

#include <optional>
#include <string_view>

#include "search/site_catalogue.h"
#include "share/netdisk.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::ColumnDescription;
using runtime::ControlDescription;
using runtime::ControlKind;
using runtime::EventKind;
using runtime::FormDescription;
using runtime::Rect;

struct SiteBoxPlace {
  int left;
  int top;
};

// Where the site check boxes stand, by site index; the index order is not the
// order on screen.
constexpr SiteBoxPlace kSiteBoxPlaces[search::kPresetSiteCount] = {
    {57, 91},   {173, 92},  {269, 92},  {373, 92},  {476, 92},  {572, 92},  {57, 125}, {173, 126},
    {269, 126}, {373, 126}, {476, 126}, {572, 159}, {572, 125}, {373, 196}, {57, 195}, {269, 196},
    {173, 196}, {173, 160}, {57, 159},  {269, 160}, {373, 160}, {476, 160},
};

// Every column shows without scrolling sideways: the name and the address
// gave up room for the share's netdisk and code.
std::vector<ColumnDescription> ResultColumns() {
  // Together within the list's width less its scroll bar: no sideways scrolling.
  return {{Gbk("序号"), 50}, {Gbk("名称"), 200},  {Gbk("地址"), 135}, {Gbk("下载次数"), 70},
          {Gbk("网盘"), 70}, {Gbk("提取码"), 55}, {Gbk("状态"), 70}};
}

// What a site's box says when its netdisk has closed: its search still runs,
// but its links lead nowhere.
Text ClosedNote(std::string_view domain) {
  const std::optional<share::ClosedNetdisk> closed = share::ClosedNetdiskOfHost(domain);
  if (!closed) return {};
  if (closed->closedYear == 0) return Gbk("已停服");
  return Gbk("已停服（") + DecimalText(closed->closedYear) + Gbk("）");
}

FormDescription Build() {
  using namespace main_controls;
  FormDescription form;
  form.name = "主窗口";
  form.title = Gbk("Fernwick");
  form.clientWidth = 690;
  form.clientHeight = 547;
  form.minimizeButton = true;
  form.maximizeButton = false;

  form.Add(ControlKind::Label, kKeywordLabel, {58, 38, 80, 24}, "请输入关键词：");
  form.Add(ControlKind::LineEdit, kKeyword, {147, 38, 303, 24}, "", {EventKind::KeyDown});
  form.Add(ControlKind::PushButton, kSearchButton, {466, 37, 80, 28}, "给我搜",
           {EventKind::Clicked});
  form.Add(ControlKind::PushButton, kAboutButton, {555, 37, 80, 28}, "关于作者",
           {EventKind::Clicked});
  for (const search::Site& site : search::SiteCatalogue) {
    const SiteBoxPlace place = kSiteBoxPlaces[site.index - 1];
    ControlDescription& box = form.Add(ControlKind::CheckBox, site.checkBox,
                                       {place.left, place.top, 100, 16}, site.caption);
    box.checked = site.index == 1;
    box.toolTip = ClosedNote(site.domain);
  }
  form.Add(ControlKind::CheckBox, kCustomBox, {477, 191, 100, 24}, "自定义", {EventKind::Clicked});
  form.Add(ControlKind::Label, kStatusLabel, {0, 223, 696, 24}, "");
  // Beside the count, clear of the list and of the filter.
  form.Add(ControlKind::Label, kProgressLabel, {120, 223, 355, 24}, "");
  form.Add(ControlKind::Label, kFilterLabel, {480, 232, 48, 16}, "结果搜索");
  form.Add(ControlKind::LineEdit, kFilter, {531, 232, 128, 16}, "", {EventKind::TextChanged});
  form.Add(ControlKind::PictureButton, kFilterButton, {659, 232, 20, 16}, "", {EventKind::Clicked});
  form.Add(ControlKind::ReportList, kResults, {8, 255, 673, 282}, "",
           {EventKind::ListRightClick, EventKind::LeftDoubleClick})
      .columns = ResultColumns();
  ControlDescription& filtered = form.Add(ControlKind::ReportList, kFiltered, {8, 255, 673, 282},
                                          "", {EventKind::ListRightClick});
  filtered.columns = ResultColumns();
  filtered.visible = false;

  form.menus.push_back({kResultMenu,
                        false,
                        {{kOpenItem, Gbk(kOpenItem)},
                         {kCopyAddressItem, Gbk(kCopyAddressItem)},
                         {kCopyShareItem, Gbk(kCopyShareItem)},
                         {kCopyTitleItem, Gbk(kCopyTitleItem)},
                         {kOnlyNetdiskItem, Gbk(kOnlyNetdiskItem)},
                         {kExportItem, Gbk(kExportItem)},
                         {kExportCsvItem, Gbk(kExportCsvItem)},
                         {kCheckItem, Gbk(kCheckItem)},
                         {kCheckAllItem, Gbk(kCheckAllItem)},
                         {kHideDeadItem, Gbk(kHideDeadItem)}}});
  return form;
}

}  // namespace

const FormDescription& MainForm() {
  static const FormDescription form = Build();
  return form;
}

}  // namespace fernwick::app
