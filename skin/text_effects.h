// The two text effects of window titles and message-box texts: text with a
// thin outline, and text over a soft halo (drawn as text or as its outline).
#pragma once

#include <QtCore/QRectF>

#include "draw/draw.h"
#include "skin/metrics.h"

namespace fernwick::skin {

struct TextStyle {
  Text face;       // empty: the default face
  float size = 0;  // 0: the effect's default size
  int style = draw::kRegular;
  int alignment = draw::kNear;
};

// The text with a thin outline: four copies of it in the outline colour at
// alpha 150, `offset` pixels to each side, then the text itself.
void DrawOutlinedText(draw::Graphics& graphics, const Text& text, QRectF rectangle,
                      ColorRef textColour, ColorRef outlineColour, int offset, TextStyle style);

// The text over a soft halo of the glow colour: the text is drawn small and
// blown up again (`reduction` times), then echoed faintly and drawn.
void DrawGlowText(draw::Graphics& graphics, const Text& text, QRectF rectangle, ColorRef textColour,
                  ColorRef glowColour, int reduction, TextStyle style);

// Glow text made of the text's outline: the outline filled and stroked in
// the glow colour, blurred by drawing it `reduction` times smaller and back,
// then the text stroked faintly in the glow colour and filled in the text
// colour over it. Aligned near, centred vertically in the rectangle.
void DrawPathGlowText(draw::Graphics& graphics, const Text& text, QRectF rectangle,
                      ColorRef textColour, ColorRef glowColour, int reduction, TextStyle style);

}  // namespace fernwick::skin
