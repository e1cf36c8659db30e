/*
 * Draws combo boxes: PaintComboBox paints onto a canvas the caller supplies, and ComboBoxProcedure
 * feeds it the arrow rectangle asked of the widget's style, the hot state, the current text, the
 * font and the text colour property.
 */
#include "skin/controls/combo_box.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

#include "skin/painting.h"
#include "skin/window_properties.h"
#include "text/codec.h"

namespace fernwick::skin::controls {

void PaintComboBox(draw::Graphics& graphics, QSize size, QRect button, bool hot, const Text& text,
                   const draw::Font& font, ColorRef textColour, ColorRef theme,
                   const SkinImages& images) {
  const QRectF face(button);
  // Outline inset one pixel right and bottom so the one-pixel pen stays inside the face.
  Outline(graphics, RoundedPath(face.adjusted(0, 0, -1, -1), Metrics::ComboBox_ButtonCorner),
          hot ? ToArgb(theme, 200) : Black(80));
  const QRectF inner = face.adjusted(1, 1, -2, -2);
  // Hot lights the fill with white instead of a faint theme tint.
  FillAlong(graphics, RoundedPath(inner, 1), inner, false, hot ? White(100) : ToArgb(theme, 30),
            ToArgb(theme, hot ? 150 : 100));
  DrawCentred(graphics, images.down, face);
  draw::StringFormat format;
  format.Create(draw::kStringFormatNoWrap);
  format.SetLineAlignment(draw::kCenter);
  format.SetTrimming(draw::kTrimEllipsisCharacter);
  draw::SolidBrush brush;
  brush.Create(ToArgb(textColour));
  // The text runs from x=4 to 2 pixels short of the button: a button at x=120 gives a box 114
  // wide.
  graphics.DrawString(text, font, brush, QRectF(4, 0, button.left() - 6, size.height()), &format);
}

void ComboBoxProcedure::PaintPart(draw::Graphics& graphics, QWidget& part) {
  auto* combo = qobject_cast<QComboBox*>(&part);
  if (combo == nullptr) return;
  QStyleOptionComboBox option;
  option.initFrom(combo);
  // All sub-controls, so the style lays out the arrow where the combo draws it.
  option.subControls = QStyle::SC_All;
  const QRect arrow =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  draw::Font font;
  font.CreateFromQFont(combo->font());
  PaintComboBox(graphics, part.size(), arrow, Hot(), Gbk(combo->currentText().toStdString()), font,
                combo->property(properties::kTextColour).toUInt(), m_engine.themeColour,
                m_engine.images);
}

}  // namespace fernwick::skin::controls
