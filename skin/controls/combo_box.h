// Combo boxes: the whole box veiled, its drop button a rounded face in the
// theme colour (lit when hot) with the down arrow, and its current text.
#pragma once

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

// `button` is the drop button's rectangle; the text goes left of it.
void PaintComboBox(draw::Graphics& graphics, QSize size, QRect button, bool hot, const Text& text,
                   const draw::Font& font, ColorRef textColour, ColorRef theme,
                   const SkinImages& images);

class ComboBoxProcedure final : public OtherProcedure {
 public:
  using OtherProcedure::OtherProcedure;

 private:
  void PaintPart(draw::Graphics& graphics, QWidget& part) override;
};

}  // namespace fernwick::skin::controls
