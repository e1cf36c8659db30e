// The names of the main window's controls, shared by its form description,
// its handlers and the view it hands the search.
#pragma once

namespace fernwick::main_controls {

inline constexpr char kKeywordLabel[] = "透明标签1";
inline constexpr char kKeyword[] = "编辑框1";
inline constexpr char kSearchButton[] = "按钮1";
inline constexpr char kAboutButton[] = "按钮2";
inline constexpr char kCustomBox[] = "选择框1";
inline constexpr char kStatusLabel[] = "透明标签2";
inline constexpr char kProgressLabel[] = "透明标签4";  // the search's progress and summary
inline constexpr char kFilterLabel[] = "透明标签3";
inline constexpr char kFilter[] = "编辑框2";
inline constexpr char kFilterButton[] = "超级按钮1";
inline constexpr char kResults[] = "超级列表框1";
inline constexpr char kFiltered[] = "超级列表框2";
inline constexpr char kResultMenu[] = "结果菜单";
inline constexpr char kOpenItem[] = "打开资源地址";
inline constexpr char kCopyAddressItem[] = "复制地址";
inline constexpr char kCopyTitleItem[] = "复制标题";
inline constexpr char kExportItem[] = "全部导出";
inline constexpr char kCopyShareItem[] = "复制链接和提取码";
inline constexpr char kOnlyNetdiskItem[] = "只看此网盘";
inline constexpr char kExportCsvItem[] = "导出CSV";
inline constexpr char kCheckItem[] = "检测有效性";
inline constexpr char kCheckAllItem[] = "检测全部";
inline constexpr char kHideDeadItem[] = "隐藏失效";

// The columns of both result lists.
inline constexpr int kSerialColumn = 0;
inline constexpr int kNameColumn = 1;
inline constexpr int kAddressColumn = 2;
inline constexpr int kDownloadsColumn = 3;
inline constexpr int kNetdiskColumn = 4;
inline constexpr int kCodeColumn = 5;
inline constexpr int kStateColumn = 6;
inline constexpr int kColumnCount = 7;

}  // namespace fernwick::main_controls
