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

}  // namespace fernwick::main_controls
