// String formats: how DrawString and AddString place a text in its layout
// rectangle (alignment across and down, wrapping, clipping, trimming).
#pragma once

#include "draw/layer.h"

namespace fernwick::draw {

enum StringAlignment : int { kNear = 0, kCenter = 1, kFar = 2 };
enum StringTrimming : int {
  kTrimNone = 0,
  kTrimCharacter = 1,
  kTrimWord = 2,
  kTrimEllipsisCharacter = 3,
  kTrimEllipsisWord = 4,
  kTrimEllipsisPath = 5
};
constexpr int kStringFormatNoWrap = 0x1000;
constexpr int kStringFormatNoClip = 0x4000;

class StringFormat {
 public:
  // `flags`: kStringFormatNoWrap, kStringFormatNoClip.
  bool Create(int flags = 0);
  bool SetAlignment(int alignment);
  bool SetLineAlignment(int alignment);
  bool SetTrimming(int trimming);
  int Flags() const { return m_flags; }
  int Alignment() const { return m_alignment; }
  int LineAlignment() const { return m_lineAlignment; }
  int Trimming() const { return m_trimming; }

 private:
  bool m_created = false;
  int m_flags = 0;
  int m_alignment = kNear;
  int m_lineAlignment = kNear;
  int m_trimming = kTrimCharacter;
};
}  // namespace fernwick::draw
