// The canvas every control painter draws on: a surface of the control's size
// that starts as the skinned window's background under the control. Once
// drawn, it goes into the window's composition surface (so the window can be
// presented without its controls painting again) and onto the control.
#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <optional>

#include "draw/draw.h"
#include "skin/window_record.h"

namespace fernwick::skin::controls {

class ControlCanvas {
 public:
  // The background under `rect` (control coordinates: a button's whole
  // rectangle, an edit's frame, a list's viewport) of the skinned window
  // `owner`; nothing when the control is not in that window (or the window
  // is gone), so that it is neither painted nor presented. What lies outside
  // the window stays transparent black.
  static std::optional<ControlCanvas> Make(SkinnedWindow& owner, const QWidget& control,
                                           QRect rect);

  draw::Bitmap& Surface() { return m_surface; }
  QRect Rect() const { return m_rect; }

  // Copies the canvas into the owner's composition surface at the control's
  // place, leaving the control's visible children that are not see-through
  // alone, and `keep` (control coordinates) too.
  void Present(const QWidget& control, const QRegion& keep = {});
  // Paints the canvas onto the control at its place there, inside `area`
  // when given; in the control's paint event only.
  void PaintOnto(QWidget& control, const QRegion& area = {}) const;

 private:
  ControlCanvas(SkinnedWindow& owner, QRect rect) : m_owner(&owner), m_rect(rect) {}

  SkinnedWindow* m_owner;
  QRect m_rect;
  draw::Bitmap m_surface;
};

}  // namespace fernwick::skin::controls
