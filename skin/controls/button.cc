/*
 * Paints push buttons, check boxes and radio buttons in the skin's look and hooks them to a
 * skinned window. AttachButtons finds the buttons under a widget and appends a ButtonSkin entry
 * for each to the window's button list. It then gives the button a ButtonProcedure event filter
 * holding that entry and its 1-based number. The filter turns mouse and focus events into a state
 * made of kDisabled, kHotLight, kFocus and kSelected bits. That state is kept for the next paint,
 * or read from the button when none is pending, and each paint event draws the matching look onto
 * a ControlCanvas in place of the style's painting.
 */
#include "skin/controls/button.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "skin/controls/canvas.h"
#include "skin/painting.h"
#include "skin/window_properties.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

namespace {

using colours::kButtonShadow, colours::kDisabledFace, colours::kFocusGlow;
constexpr int kButtonCorner = Metrics::Button_Corner;
constexpr float kBox = Metrics::CheckBox_BoxSize;

draw::GraphicsPath Ellipse(float x, float y, float w, float h) {
  draw::GraphicsPath path;
  path.Create();
  path.AddEllipse(x, y, w, h);
  return path;
}

// A soft glow from the centre of `area` outwards, whole within `focus` of it.
void Glow(draw::Graphics& graphics, const draw::GraphicsPath& area, draw::Argb centre,
          float focus) {
  draw::PathGradientBrush brush;
  brush.CreateFromPath(area);
  brush.SetCenterColor(centre);
  brush.SetSurroundColors({ToArgb(colours::kWhite, 0)});
  brush.SetFocusScales(focus, focus);
  graphics.FillPath(brush, area);
}

// The alignment argument sets only the horizontal placement; the text is always centred vertically
// in the area.
void DrawCaption(draw::Graphics& graphics, const Caption& caption, QRectF area, int alignment) {
  draw::StringFormat format;
  format.Create();
  format.SetAlignment(alignment);
  format.SetLineAlignment(draw::kCenter);
  draw::SolidBrush brush;
  brush.Create(ToArgb(caption.colour));
  graphics.DrawString(caption.text, caption.font, brush, area, &format);
}

// The grey face of a disabled button of any kind.
void PaintDisabled(draw::Graphics& graphics, QRectF rect) {
  // The grey covers the whole rectangle, while the outline's path is one pixel smaller on the
  // right and bottom, so the stroke stays inside the rectangle.
  const auto x = static_cast<float>(rect.x()), y = static_cast<float>(rect.y());
  const auto w = static_cast<float>(rect.width()), h = static_cast<float>(rect.height());
  draw::SolidBrush grey;
  grey.Create(ToArgb(kDisabledFace));
  graphics.FillRectangle(grey, x, y, w, h);
  Outline(graphics, RoundedPath({x, y, w - 1, h - 1}, kButtonCorner), ToArgb(colours::kBlack, 80));
}

void DrawBoxCaption(draw::Graphics& graphics, QRectF rect, const Caption& caption) {
  // The caption starts right of the box glyph and its gap and keeps a right margin. Its top is a
  // fixed 2, as callers pass rectangles that start at 0, 0.
  const auto x0 = static_cast<float>(rect.x());
  constexpr float kLeft = Metrics::CheckBox_GlyphWidth + Metrics::CheckBox_CaptionGap;
  DrawCaption(
      graphics, caption,
      QRectF(x0 + kLeft, 2, rect.width() - kLeft - Metrics::CheckBox_CaptionRight, rect.height()),
      draw::kNear);
}

// A disabled check box or radio button: the grey face and the caption, no
// box and no mark. False, and nothing drawn, when it is enabled.
bool PaintDisabledBox(draw::Graphics& graphics, QRectF rect, int state, const Caption& caption) {
  // Only the disabled bit matters here: a disabled box with a hot or focus bit set still gets the
  // grey face.
  if ((state & kDisabled) == 0) return false;
  PaintDisabled(graphics, rect);
  DrawBoxCaption(graphics, rect, caption);
  return true;
}

}  // namespace

void PaintPushButton(draw::Graphics& graphics, QRectF rect, int state, const Caption& caption,
                     ColorRef theme) {
  const auto x = static_cast<float>(rect.x()), y = static_cast<float>(rect.y());
  const auto w = static_cast<float>(rect.width()), h = static_cast<float>(rect.height());
  // One pixel smaller than the button on the right and bottom, so outlines drawn on it stay inside
  // the widget.
  const draw::GraphicsPath face = RoundedPath({x, y, w - 1, h - 1}, kButtonCorner);
  // This light base goes under every state, the disabled one included, where the grey face then
  // covers it.
  Fill(graphics, face, ToArgb(colours::kWhite, 120));
  if (state & kDisabled) {
    PaintDisabled(graphics, rect);
  } else {
    graphics.FillPath(
        Gradient({x, y}, {x, y + h - 1}, ToArgb(colours::kWhite, 0), ToArgb(kButtonShadow, 60)),
        face);
    draw::GraphicsPath gloss;
    gloss.Create();
    AddTopGloss(gloss, x, y, w - 1, h / 2, kButtonCorner);
    graphics.FillPath(
        Gradient({x, y}, {x, y + h / 2}, ToArgb(colours::kWhite, 50), ToArgb(colours::kWhite, 10)),
        gloss);
    // The hot look wins over focus: a button both hot and focused is drawn hot, with no focus
    // glow.
    if (state & kHotLight) {
      graphics.FillPath(
          Gradient({x, y}, {x, y + h - 1}, ToArgb(theme, 60), ToArgb(colours::kWhite, 80)), face);
      graphics.FillPath(
          Gradient({x, y}, {x, y + h - 1}, ToArgb(colours::kWhite, 100), ToArgb(theme, 30)), face);
      Outline(graphics, face, ToArgb(colours::kBlack, 150));
      Outline(graphics, face, ToArgb(theme, 100));
    } else if (state & kFocus) {
      // Clipping to the face keeps the 1, 2 and 3 pixel outlines from spilling outside it, so the
      // stacked strokes read as a glow inside the edge.
      graphics.SetClipPath(face);
      for (const float width : {1.0F, 2.0F, 3.0F})
        Outline(graphics, face, ToArgb(kFocusGlow, 120), width);
      graphics.ResetClip();
      Outline(graphics, face, ToArgb(colours::kBlack, 80));
    } else {
      Outline(graphics, face, ToArgb(colours::kBlack, 120));
    }
    // kSelected is the pushed-down state: an inset face tinted with the theme, drawn over the
    // outline of any hot or focus look.
    if (state & kSelected)
      graphics.FillPath(
          Gradient({2, 2}, {2, h - 2}, ToArgb(theme, 60), ToArgb(colours::kWhite, 100)),
          RoundedPath({x + 2, y + 2, w - 3, h - 3}, kButtonCorner));
  }
  // The caption box is shifted 2 pixels down, the same offset as the check box captions.
  DrawCaption(graphics, caption, QRectF(0, 2, w, h), draw::kCenter);
}

void PaintCheckBox(draw::Graphics& graphics, QRectF rect, int state, bool checked,
                   const Caption& caption, ColorRef theme, const draw::Image& tick) {
  const auto x0 = static_cast<float>(rect.x()), y0 = static_cast<float>(rect.y());
  const auto H = static_cast<float>(rect.height());
  // c is the margin that centres the box vertically: half of what the row's height leaves over the
  // box.
  const float c = (H - kBox) / 2;
  // The grey face and caption are drawn before returning, so a disabled box shows no box and no
  // tick.
  if (PaintDisabledBox(graphics, rect, state, caption)) return;
  draw::SolidBrush white;
  white.Create(ToArgb(colours::kWhite));
  graphics.FillRectangle(white, x0 + 3, y0 + c + 1, 11, 11);
  graphics.FillRectangle(Gradient({x0, y0 + c}, {x0, y0 + c + 12}, ToArgb(colours::kBlack, 70),
                                  ToArgb(colours::kWhite)),
                         x0 + 3, y0 + c + 1, 11, 11);
  if (state & kHotLight) {
    // A glow in the ring around the box, then the box tinted.
    graphics.SetClipRect(x0 + 2, y0 + c, kBox, kBox);
    const draw::GraphicsPath ring =
        RoundedPath({x0 - 1, y0 + c - 3, 18, 18}, Metrics::CheckBox_GlowCorner);
    graphics.SetClipPath(ring, draw::kXor);
    Glow(graphics, ring, ToArgb(colours::kWhite), 0.4F);
    Glow(graphics, ring, ToArgb(theme), 0.3F);
    graphics.ResetClip();
    const float top = y0 + (H - 11) / 2;
    graphics.FillRectangle(
        Gradient({x0, top}, {x0 + 12, top + 12}, ToArgb(theme, 90), ToArgb(colours::kWhite, 30)),
        x0 + 2, y0 + c, kBox, kBox);
  }
  draw::Pen edge;
  edge.Create(ToArgb(colours::kBlack, 150));
  graphics.DrawRectangle(edge, x0 + 2, y0 + c, kBox, kBox);
  draw::Pen highlight;
  highlight.Create(ToArgb(colours::kWhite));
  graphics.DrawRectangle(highlight, x0 + 4, y0 + c + 1, 9, 10);
  // The second draw composites over the first, so each partly transparent pixel of the tick comes
  // out more opaque.
  if (checked) {
    const draw::Bitmap tinted = TintedTick(tick, theme);
    graphics.DrawImage(tinted, x0 + 2, y0 + c);
    graphics.DrawImage(tinted, x0 + 2, y0 + c);
  }
  DrawBoxCaption(graphics, rect, caption);
}

void PaintRadioButton(draw::Graphics& graphics, QRectF rect, int state, bool checked,
                      const Caption& caption, ColorRef theme) {
  const auto x0 = static_cast<float>(rect.x()), y0 = static_cast<float>(rect.y());
  const auto H = static_cast<float>(rect.height());
  const float c = (H - kBox) / 2;
  if (PaintDisabledBox(graphics, rect, state, caption)) return;
  // The smoothing mode stays set on this graphics for the rest of the call, the caption included.
  graphics.SetSmoothingMode(draw::kSmoothingAntiAlias);
  const draw::GraphicsPath circle = Ellipse(x0 + 2, y0 + c, kBox, kBox);
  Fill(graphics, circle, ToArgb(colours::kWhite));
  graphics.FillPath(Gradient({x0 + 3, y0 + c + 1}, {x0 + 13, y0 + c + 11},
                             ToArgb(colours::kBlack, 100), ToArgb(colours::kBlack, 0)),
                    circle);
  const float top = y0 + (H - 11) / 2 + 1;
  if (state & kHotLight) {
    // As with the check box, the XOR of the circle clip with the ring leaves the ring minus the
    // circle for the glows.
    graphics.SetClipPath(circle);
    const draw::GraphicsPath ring = Ellipse(x0 - 1, y0 + c - 3, 18, 18);
    graphics.SetClipPath(ring, draw::kXor);
    Glow(graphics, ring, ToArgb(colours::kWhite), 0.4F);
    Glow(graphics, ring, ToArgb(theme), 0.3F);
    // The tint goes inside the circle, which the ring's clip leaves out.
    graphics.ResetClip();
    graphics.FillPath(Gradient({x0 + 3, top}, {x0 + 14, top + 11}, ToArgb(theme, 100),
                               ToArgb(colours::kBlack, 0)),
                      circle);
  }
  Outline(graphics, circle, ToArgb(colours::kBlack, 200));
  Outline(graphics, Ellipse(x0 + 3, top, 9, 9), ToArgb(colours::kWhite));
  if (checked) {
    // The dot's outlines are stroked before the fill, so the gradient fill covers their inner
    // halves.
    const draw::GraphicsPath dot = Ellipse(x0 + 5, y0 + c + 3, 6, 6);
    draw::PathGradientBrush brush;
    brush.CreateFromPath(dot);
    brush.SetCenterColor(ToArgb(colours::kWhite, 80));
    brush.SetSurroundColors({ToArgb(theme)});
    Outline(graphics, dot, ToArgb(colours::kBlack, 150));
    Outline(graphics, dot, ToArgb(theme, 150));
    graphics.FillPath(brush, dot);
  }
  DrawBoxCaption(graphics, rect, caption);
}

// Recolours the tick glyph: the darker a pixel, the more opaque it becomes and the closer to the
// theme scaled by its own channels. The theme keeps red in its low byte, while pixels keep red in
// bits 16 to 23. Pure white pixels are left as cloned. With no pixel data the result is an empty
// bitmap.
draw::Bitmap TintedTick(const draw::Image& tick, ColorRef theme) {
  draw::Bitmap tinted;
  const QImage* pixels = tick.Pixels();
  if (pixels == nullptr) return tinted;
  tinted.CloneFrom(tick, 0, 0, static_cast<int>(tick.Width()), static_cast<int>(tick.Height()));
  const unsigned rt = theme & 0xFF, gt = (theme >> 8) & 0xFF, bt = (theme >> 16) & 0xFF;
  for (int y = 0; y < pixels->height(); ++y)
    for (int x = 0; x < pixels->width(); ++x) {
      const draw::Argb pixel = tinted.GetPixel(x, y);
      if ((pixel & 0xFFFFFF) == 0xFFFFFF) continue;
      const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // The pixel's own alpha is dropped. For example, with a theme red of 200 and a pixel of 100,
      // 100, 100, alpha is 255 - 100 = 155 and red is 200 * 100 / 255 = 78.
      const unsigned alpha = 255 - (r + g + b) / 3;
      tinted.SetPixel(x, y,
                      alpha << 24 | (rt * r / 255) << 16 | (gt * g / 255) << 8 | bt * b / 255);
    }
  return tinted;
}

// --- Attaching ---------------------------------------------------------------

void AttachButtons(const std::shared_ptr<SkinnedWindow>& window, EngineState& engine, bool nested,
                   QWidget* within) {
  // The window's own widget is used when no inner widget is given; with neither there is nothing
  // to attach.
  QWidget* widget = within ? within : window->window.data();
  if (widget == nullptr) return;
  std::deque<ButtonSkin>& buttons = window->controls.buttons;
  const auto attach = [&](QAbstractButton* button, ButtonKind kind) {
    // Guards against attaching a button twice, for example when both loops below meet it or when
    // attaching runs again over the same widget.
    if (IsAttached(*button)) return;
    buttons.push_back({button, kind});
    // Its canvas covers it whole: nothing beneath needs painting first.
    button->setAttribute(Qt::WA_OpaquePaintEvent);
    // The filter keeps a reference to the entry just appended, which stays valid because the list
    // is a deque. Its number is the list's new size, so the first button is 1.
    new ButtonProcedure(*button, window, buttons.back(), static_cast<int>(buttons.size()), engine);
    button->update();
  };
  const auto direct = nested ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
  for (QPushButton* button : widget->findChildren<QPushButton*>(direct))
    attach(button, ButtonKind::Push);
  // Push buttons also come back here but match neither cast; only check boxes and radio buttons
  // are attached in this loop.
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>(direct)) {
    if (qobject_cast<QCheckBox*>(button) != nullptr)
      attach(button, ButtonKind::CheckBox);
    else if (qobject_cast<QRadioButton*>(button) != nullptr)
      attach(button, ButtonKind::Radio);
  }
}

// --- The event filter --------------------------------------------------------

ButtonProcedure::ButtonProcedure(QAbstractButton& button, std::shared_ptr<SkinnedWindow> owner,
                                 ButtonSkin& entry, int number, EngineState& engine)
    : ControlProcedure(button, std::move(owner), number, engine), m_entry(entry) {
  // With tracking on, MouseMove arrives without a pressed mouse button, which is what the hover
  // look listens for.
  button.setMouseTracking(true);
}

// Used for a paint that no event has prepared: the state is read from the button itself.
int ButtonProcedure::RepaintState() const {
  int state = Button()->isEnabled() ? 0 : kDisabled;
  // A check box or radio button is repainted plain; a push button as the
  // window system passes its state: pushed and focused.
  if (m_entry.kind != ButtonKind::Push) return state;
  if (Button()->isDown()) state |= kSelected;
  if (m_entry.hasFocus) state |= kFocus;
  return state;
}

void ButtonProcedure::RedrawWith(int state) {
  // The state is kept only until the next Paint, which consumes it; a disabled button keeps its
  // kDisabled bit whatever the event asked for.
  m_eventState = state | (Button()->isEnabled() ? 0 : kDisabled);
  m_control->update();
}

bool ButtonProcedure::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_control) return false;
  QAbstractButton* button = Button();
  if (button == nullptr) return false;
  // Only called for press and release events, where the cast to QMouseEvent holds.
  const auto left = [event] {
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  };
  switch (event->type()) {
    case QEvent::MouseMove:
      // A redraw is requested only when MarkHot returns true, so moves within a button that is
      // already hot cost nothing.
      if (MarkHot(HotKind::Button)) RedrawWith(kHotLight);
      break;
    case QEvent::Leave:
      ClearHot(HotKind::Button);
      // Held down and dragged out, it shows its focus.
      RedrawWith(m_entry.pressed ? kFocus : 0);
      break;
    case QEvent::MouseButtonPress:
      if (!left()) break;
      m_entry.pressed = true;
      // The press is not consumed, so the button still handles it. Clearing the pending state lets
      // the next paint read isDown and the focus from the button.
      if (m_entry.kind == ButtonKind::Push)
        m_eventState.reset();  // drawn as it goes down: pushed and focused
      else
        RedrawWith(m_entry.kind == ButtonKind::Radio ? kSelected : 0);
      break;
    case QEvent::MouseButtonRelease:
      if (!left()) break;
      m_entry.pressed = false;
      // Clearing the drawn hot control makes the next MouseMove's MarkHot ask for the hot look
      // again after the release's plain repaint.
      Controls().drawnHotControl = 0;  // the next move draws the hover look again
      m_eventState.reset();
      button->update();
      break;
    case QEvent::MouseButtonDblClick:
      return true;  // a double click is one click
    // The looks follow the mouse events above, not the style's hovering.
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: return true;
    case QEvent::FocusIn: m_entry.hasFocus = true; break;
    case QEvent::FocusOut: m_entry.hasFocus = false; break;
    // Consumed even when no canvas can be made, so the style never paints over the skin.
    case QEvent::Paint: Paint(); return true;
    default: break;
  }
  return false;
}

void ButtonProcedure::Paint() {
  QAbstractButton* button = Button();
  std::optional<ControlCanvas> canvas = ControlCanvas::Make(Owner(), *button, button->rect());
  // No canvas means nothing is drawn, and any pending state stays for the next paint.
  if (!canvas) return;
  ++m_paints;
  Caption caption;
  // The UTF-8 text is converted with Gbk before drawing.
  caption.text = Gbk(button->text().toStdString());
  caption.font.CreateFromQFont(button->font());
  caption.colour = button->property(properties::kTextColour).toUInt();
  draw::Graphics graphics;
  graphics.CreateOnImage(canvas->Surface());
  const QRectF rect(QPointF(0, 0), QSizeF(button->size()));
  // A state left by an event is used once and then cleared, so later repaints from Qt fall back to
  // RepaintState.
  const int state = m_eventState.value_or(RepaintState());
  m_eventState.reset();
  m_lastState = state;
  switch (m_entry.kind) {
    case ButtonKind::Push:
      PaintPushButton(graphics, rect, state, caption, m_engine.themeColour);
      break;
    case ButtonKind::CheckBox:
      PaintCheckBox(graphics, rect, state, button->isChecked(), caption, m_engine.themeColour,
                    m_engine.images.tick);
      break;
    case ButtonKind::Radio:
      PaintRadioButton(graphics, rect, state, button->isChecked(), caption, m_engine.themeColour);
      break;
  }
  canvas->Present(*button);
  canvas->PaintOnto(*button);
}

}  // namespace fernwick::skin::controls
