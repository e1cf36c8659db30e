// How DrawString lays a text out in its layout rectangle, a padding of a
// sixth of the font's em in from its left and right edges: lines broken at
// line separators and, unless the format says no wrap, within the layout's
// width; with trimming, the whole lines that fit (at least one), the last
// one trimmed; each line placed by the format's alignment across and down.
// A layout width or height of 0 sets no limit, and the text aligns about
// that edge.
#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <vector>

namespace fernwick::draw {

class StringFormat;

struct PlacedLine {
  QString text;
  QRectF box;  // the text's advance, from the top of the ascent to the bottom of the descent
};

// The padding left and right of a text in its layout: a sixth of an em.
double TextPadding(const QFont& font);

// The lines as DrawString draws them; none for an empty text. Without a
// format the text is near-aligned, wrapped and trimmed by character.
std::vector<PlacedLine> LayOutText(const QString& text, const QFont& font, QRectF layout,
                                   const StringFormat* format);

}  // namespace fernwick::draw
