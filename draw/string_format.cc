/*
 * Holds how a text is placed. The setters take only values within their enums, and only after a
 * successful Create.
 */
#include "draw/string_format.h"

#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;

bool StringFormat::Create(int flags) {
  // Create succeeds only inside a drawing session. The flags are stored either way, and after a
  // failed Create the setters refuse every value.
  m_created = Started();
  m_flags = flags;
  return m_created;
}

bool StringFormat::SetAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return false;
  m_alignment = alignment;
  return true;
}

bool StringFormat::SetLineAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return false;
  m_lineAlignment = alignment;
  return true;
}

bool StringFormat::SetTrimming(int trimming) {
  if (!m_created || trimming < kTrimNone || trimming > kTrimEllipsisPath) return false;
  m_trimming = trimming;
  return true;
}
}  // namespace fernwick::draw
