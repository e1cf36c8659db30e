// The looks of a caption button: normal and hovered (a hover alpha 0..240,
// 0 being the normal look) and pressed, drawn over the caption cache.
#pragma once

#include "draw/draw.h"
#include "skin/frame_state.h"

namespace fernwick::skin {

struct ButtonPlace {
  bool first = false;  // the leftmost button: the darker separator
  bool last = false;   // no separator on its right
  float stripTop = 0;
  bool maximised = false;  // the maximise button shows its restore image
};

// `theme` is the hover colour of every button but close.
void DrawCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                       const CaptionButton& button, int alpha, ColorRef theme,
                       const ButtonPlace& place);
void DrawPressedCaptionButton(draw::Graphics& graphics, const draw::Image& captionCache,
                              const CaptionButton& button, bool maximised);

}  // namespace fernwick::skin
