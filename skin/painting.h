// Every drawing routine the frame shares: paths, the two text effects, the
// picture's colour and fading, and the looks of a caption button. All of it
// draws through the drawing layer.
#pragma once

#include <QtCore/QRectF>

#include <string_view>

#include "draw/draw.h"
#include "skin/metrics.h"
#include "skin/window_record.h"

namespace fernwick::skin {

// A new image cleared to one colour (transparent black unless given), with a
// graphics on it.
struct Surface {
  draw::Bitmap image;
  draw::Graphics graphics;
};
Surface Blank(int width, int height, draw::Argb colour = 0);

// A closed rounded rectangle whose corner arcs have the diameter r, clamped
// to 1..100. The bottom right arc is one pixel larger, so that a stroked
// border meets itself there.
void AddRoundedRectangle(draw::GraphicsPath& path, float x, float y, float w, float h, int r);

// An open outline of a button's top: the left edge up, the top edge across
// with corner arcs of diameter `corner`, the right edge down. The close
// button rounds only its top right corner.
void AddTopGloss(draw::GraphicsPath& path, float x, float y, float w, float h, int corner = 1);
void AddCloseCorner(draw::GraphicsPath& path, float x, float y, float w, float h, int corner);

// The same as a path of its own.
draw::GraphicsPath RoundedPath(QRectF rect, int r);

// A linear gradient from `from` to `to`; past its ends it keeps its end
// colours, so that half a pixel of a stroke beyond an end does not start it
// over.
draw::LinearGradientBrush Gradient(QPointF from, QPointF to, draw::Argb start, draw::Argb end);
// A vertical linear gradient from `top` at y0 to `bottom` at y1.
draw::LinearGradientBrush VerticalGradient(float x, float y0, float y1, draw::Argb top,
                                           draw::Argb bottom);

// White or black at an alpha.
constexpr draw::Argb White(int alpha) {
  return ToArgb(colours::kWhite, alpha);
}
constexpr draw::Argb Black(int alpha) {
  return ToArgb(colours::kBlack, alpha);
}

// The path filled with a gradient over `r` from its top (its left when
// `across`) to its bottom (right).
void FillAlong(draw::Graphics& graphics, const draw::GraphicsPath& path, QRectF r, bool across,
               draw::Argb from, draw::Argb to);

// The image at the centre of `r`, on whole pixels.
void DrawCentred(draw::Graphics& graphics, const draw::Image& image, QRectF r);

// A path stroked with a pen of `width`, or filled, in one colour.
void Outline(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour,
             float width = 1);
void Fill(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour);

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

// The average colour of `samples` pixels at pseudo-random places, opaque
// (0xFF in the top byte); 0xFF000000 for a picture that does not decode.
ColorRef PictureColour(std::string_view picture, int samples = metrics::kPictureColourSamples);

// The picture as PNG, faded into `colour` on its bottom edge and on its
// right (top-left placement) or left (top-right placement) edge.
Bytes FadedPicture(std::string_view picture, ColorRef colour, skin_api::PictureMode mode);

// A caption button at a hover alpha 0..240 (0 is the normal look), or
// pressed. `theme` is the hover colour of every button but close.
struct ButtonPlace {
  bool first = false;  // the leftmost button: the darker separator
  bool last = false;   // no separator on its right
  float stripTop = 0;
  bool maximised = false;  // the maximise button shows its restore image
};
void DrawCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                       const CaptionButton& button, int alpha, ColorRef theme,
                       const ButtonPlace& place);
void DrawPressedCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                              const CaptionButton& button, bool maximised);

// Puts the rectangle of `cache` (which starts at the surface's (0, 0)) back
// onto the surface.
void Restore(draw::Graphics& graphics, const draw::Image& cache, QRectF rectangle);

}  // namespace fernwick::skin
