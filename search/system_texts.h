// Texts the user sees that more than one handler shows (UTF-8; the handlers
// convert them to GBK once).
#pragma once

namespace fernwick::search {

// The title of the program's notices.
inline constexpr char kNoticeTitle[] = "提示";
// Before the row count in the count label.
inline constexpr char kCountPrefix[] = "资源数：";

}  // namespace fernwick::search
