#include "draw/string_format.h"

#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;

bool StringFormat::Create(int flags) {
  m_created = Started();
  m_flags = flags;
  return m_created && Done(kOk);
}

bool StringFormat::SetAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return Done(kInvalidParameter);
  m_alignment = alignment;
  return Done(kOk);
}

bool StringFormat::SetLineAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return Done(kInvalidParameter);
  m_lineAlignment = alignment;
  return Done(kOk);
}

bool StringFormat::SetTrimming(int trimming) {
  if (!m_created || trimming < kTrimNone || trimming > kTrimEllipsisPath)
    return Done(kInvalidParameter);
  m_trimming = trimming;
  return Done(kOk);
}
}  // namespace fernwick::draw
