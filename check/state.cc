/*
 * Gives each check state its words for the user and tells which states mean the share leads
 * nowhere.
 */
#include "check/state.h"

namespace fernwick::check {

std::string_view StateText(State state) {
  switch (state) {
    case State::Unchecked: return "未检测";
    case State::Checking: return "检测中";
    case State::Valid: return "有效";
    case State::NeedsCode: return "需提取码";
    case State::WrongCode: return "提取码错误";
    case State::Dead: return "已失效";
    case State::Limited: return "受限";
    case State::Unknown: return "未知";
    case State::Unsupported: return "不支持";
    case State::Closed: return "已停服";
  }
  return "未知";
}

bool IsDead(State state) {
  // Limited and Unknown are not dead: they say nothing of the share.
  return state == State::Dead || state == State::Closed;
}

}  // namespace fernwick::check
