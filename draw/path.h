// Paths and string formats.
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

#include "draw/status.h"
#include "text/text.h"

namespace fernwick::draw {

enum FillMode : int { kAlternate = 0, kWinding = 1 };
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

class FontFamily;
class StringFormat;

class GraphicsPath {
 public:
  bool Create(int fillMode = kAlternate);
  bool Reset();
  bool CloseFigure();
  bool AddLine(float x1, float y1, float x2, float y2);
  // Angles in degrees, clockwise on screen from the x axis.
  bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddRectangle(float x, float y, float width, float height);
  bool AddEllipse(float x, float y, float width, float height);
  // Corners a quarter of an ellipse of width and height times roundness/100
  // (1 to 100, cut to whole numbers).
  bool AddRoundedRectangle(float x, float y, float width, float height, int roundness);
  // Corners of arc diameter r (1 to 100).
  bool AddRoundRect(float x, float y, float width, float height, int r);
  bool AddString(const Text& text, const FontFamily& family, int style, int emSize, QRectF layout,
                 const StringFormat* format);
  bool Delete();
  // The points that define the path: ends of lines, ends and control points
  // of curves; a closed figure does not repeat its start.
  int PointCount() const;
  QRectF Bounds() const { return m_path.boundingRect(); }
  const QPainterPath& ToQt() const { return m_path; }
  bool IsEmpty() const { return !m_created; }

 private:
  QPainterPath m_path;
  bool m_created = false;
  bool m_figureOpen = false;
};

class StringFormat {
 public:
  bool Create(int flags = 0, int language = 0);
  bool SetFlags(int flags);
  bool SetAlignment(int alignment);
  bool SetLineAlignment(int alignment);
  bool SetTrimming(int trimming);
  bool Delete();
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
