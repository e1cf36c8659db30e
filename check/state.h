// What a check says of a share: whether the netdisk still serves it. Only
// the netdisk's own answer makes a share dead; a failure of ours (no answer,
// a timeout, an answer we cannot read) is always Unknown.
#pragma once

#include <string_view>

namespace fernwick::check {

enum class State {
  Unchecked,    // 未检测
  Checking,     // 检测中
  Valid,        // 有效
  NeedsCode,    // 需提取码: the share is there, its code is not known
  WrongCode,    // 提取码错误
  Dead,         // 已失效: the netdisk says the share is gone
  Limited,      // 受限: a rate limit or a security check
  Unknown,      // 未知: no answer, a timeout, an answer we cannot read
  Unsupported,  // 不支持: a netdisk we cannot check
  Closed,       // 已停服: a closed netdisk, known without a request
};
inline constexpr int kStateCount = static_cast<int>(State::Closed) + 1;

// The state as the user reads it (UTF-8): "未检测", "有效", ...
std::string_view StateText(State state);

// A share that leads nowhere: what "隐藏失效" hides.
bool IsDead(State state);

}  // namespace fernwick::check
