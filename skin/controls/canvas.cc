/*
 * Builds the canvas a control painter draws on: a surface of the control's rectangle that starts
 * as whatever lies beneath it, taken from the window's background or, inside a tab control's
 * pages, from a veiled page picture. Make fills the surface, the caller draws over it, then
 * Present copies the result into the owner's composition surface and PaintOnto puts it on the
 * control during its paint event. The page picture is kept in the container's record and rebuilt
 * only when it is empty or its size no longer matches the page widget.
 */
#include "skin/controls/canvas.h"

namespace fernwick::skin::controls {

namespace {

// Whether `control` is the window or inside it.
bool IsIn(const QWidget& control, const QWidget* window) {
  // The walk starts at the control itself, so a control that is the window counts; reaching the
  // window returns true before its own isWindow check can stop the walk.
  for (const QWidget* widget = &control; widget != nullptr; widget = widget->parentWidget()) {
    if (widget == window) return true;
    if (widget->isWindow()) break;  // the owner of a window is no parent
  }
  return false;
}

// The page picture of the container `control` sits in (a tab control's
// pages), and the page's widget; none outside a container.
std::pair<const draw::Image*, const QWidget*> PageOf(SkinnedWindow& window,
                                                     const QWidget& control) {
  // Starts at the control's parent and stops below the window, so the nearest ancestor that is
  // some container's page widget wins.
  for (const QWidget* w = control.parentWidget(); w != nullptr && w != window.window;
       w = w->parentWidget()) {
    for (ControlSkin& container : window.controls.containers) {
      if (container.pages != w) continue;
      const QSize size = w->size();
      // Rebuilt when missing or stale: a page grown from 300x200 to 320x200 no longer matches and
      // is cut again.
      if (container.page.IsEmpty() || static_cast<int>(container.page.Width()) != size.width() ||
          static_cast<int>(container.page.Height()) != size.height()) {
        // The window's picture under the pages, veiled as the tab control
        // veils its page area.
        const QPoint at = w->mapTo(window.window, QPoint(0, 0));
        // Cleared first so a picture of the old size is not kept beside a failed copy.
        container.page = draw::Bitmap();
        // With no background or a failed copy there is no page, and Make falls back to the
        // window's background.
        if (window.surfaces.background.IsEmpty() ||
            !container.page.CloneFrom(window.surfaces.background, at.x(), at.y(), size.width(),
                                      size.height()))
          return {nullptr, nullptr};
        draw::Graphics graphics;
        graphics.CreateOnImage(container.page);
        draw::SolidBrush veil;
        // The veil's alpha is the container's own pageVeil.
        veil.Create(ToArgb(colours::kWhite, container.pageVeil));
        graphics.FillRectangle(veil, 0, 0, static_cast<float>(size.width()),
                               static_cast<float>(size.height()));
      }
      return {&container.page, w};
    }
  }
  return {nullptr, nullptr};
}

}  // namespace

std::optional<ControlCanvas> ControlCanvas::Make(SkinnedWindow& window, const QWidget& control,
                                                 QRect rect) {
  // Controls of other windows, a destroyed window and empty rectangles get no canvas, so nothing
  // is painted or presented for them.
  if (window.window == nullptr || !IsIn(control, window.window) || rect.isEmpty())
    return std::nullopt;
  ControlCanvas canvas(window, rect);
  // At the window's resolution, whose pixels it takes and gives back.
  const double ratio =
      window.surfaces.composition.IsEmpty() ? 1 : window.surfaces.composition.Ratio();
  // Without a composition surface the ratio defaults to 1.
  if (!canvas.m_surface.CreateFromSize(rect.width(), rect.height(), ratio)) return std::nullopt;
  // Without a background the surface stays as created, transparent black.
  if (window.surfaces.background.IsEmpty()) return canvas;
  // Inside a container the page is the background; elsewhere the window's.
  const auto [page, pageWidget] = PageOf(window, control);
  const draw::Image& source = page ? *page : window.surfaces.background;
  // The rectangle's corner in the source's coordinates; drawing the source at minus that puts it
  // at the surface's origin: a control at (40,30) with rect at (0,0) draws the background at
  // (-40,-30).
  const QPoint offset = control.mapTo(page ? pageWidget : window.window.data(), rect.topLeft());
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas.m_surface);
  // Source copy replaces the surface's pixels, alpha included, rather than blending over them.
  graphics.SetCompositingMode(draw::kCompositingSourceCopy);
  graphics.DrawImage(source, static_cast<float>(-offset.x()), static_cast<float>(-offset.y()));
  return canvas;
}

void ControlCanvas::Present(const QWidget& control, const QRegion& keep) {
  QWidget* window = m_owner->window;
  // Nothing to present into when the window is gone or has no composition surface.
  if (window == nullptr || m_owner->surfaces.composition.IsEmpty()) return;
  // The canvas rectangle moved into window coordinates.
  const QRect target(control.mapTo(window, m_rect.topLeft()), m_rect.size());
  draw::Graphics graphics;
  graphics.CreateOnImage(m_owner->surfaces.composition);
  graphics.SetCompositingMode(draw::kCompositingSourceCopy);
  graphics.SetClipRect(static_cast<float>(target.x()), static_cast<float>(target.y()),
                       static_cast<float>(target.width()), static_cast<float>(target.height()));
  // Each visible, non-translucent direct child is clipped out, so its pixels in the composition
  // surface stay as the child left them.
  for (const QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || child->testAttribute(Qt::WA_TranslucentBackground)) continue;
    const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
    graphics.SetClipRect(static_cast<float>(r.x()), static_cast<float>(r.y()),
                         static_cast<float>(r.width()), static_cast<float>(r.height()),
                         draw::kExclude);
  }
  // `keep` is in control coordinates; this shift moves each of its rectangles to the window.
  const QPoint shift = target.topLeft() - m_rect.topLeft();
  for (const QRect& r : keep)
    graphics.SetClipRect(static_cast<float>(r.x() + shift.x()),
                         static_cast<float>(r.y() + shift.y()), static_cast<float>(r.width()),
                         static_cast<float>(r.height()), draw::kExclude);
  graphics.DrawImage(m_surface, static_cast<float>(target.x()), static_cast<float>(target.y()));
}

void ControlCanvas::PaintOnto(QWidget& control, const QRegion& area) const {
  // An empty area means the whole canvas rectangle.
  draw::Present(control, m_surface, m_rect.topLeft(), area.isEmpty() ? QRegion(m_rect) : area);
}

}  // namespace fernwick::skin::controls
