// How DrawString lays a text out in its layout rectangle: lines broken at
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
  QRectF box;  // from the top of the ascent to the bottom of the descent
};

// The lines as DrawString draws them; none for an empty text. Without a
// format the text is near-aligned, wrapped and trimmed by character.
std::vector<PlacedLine> LayOutText(const QString& text, const QFont& font, QRectF layout,
                                   const StringFormat* format);

}  // namespace fernwick::draw
