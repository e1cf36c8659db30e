#include "draw/text_layout.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>

#include "draw/string_format.h"

namespace fernwick::draw {
namespace {

struct Span {
  int start, length;
};

constexpr double kNoLimit = 1e6;  // a line width that no text reaches

// The lines of the text: broken at line separators, and within `width` (when
// positive) as the wrap mode says.
std::vector<Span> Break(const QString& text, const QFont& font, double width,
                        QTextOption::WrapMode wrap) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(width > 0 ? wrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  std::vector<Span> spans;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width > 0 ? width : kNoLimit);
    spans.push_back({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  return spans;
}

// A line without the separator and the blanks it was broken after.
QString LineText(const QString& text, Span span) {
  QString line = text.mid(span.start, span.length);
  while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back() == u' '))
    line.chop(1);
  return line;
}

// As much of the text as one line of `width` shows with the trimming.
QString Trim(const QString& text, const QFont& font, double width, int trimming) {
  const QFontMetricsF metrics(font);
  switch (trimming) {
    case kTrimEllipsisCharacter:
    case kTrimEllipsisWord: return metrics.elidedText(text, Qt::ElideRight, width);
    case kTrimEllipsisPath: return metrics.elidedText(text, Qt::ElideMiddle, width);
    default: {
      // Whole characters or words only: the first line of the text broken there.
      const std::vector<Span> first =
          Break(text, font, width,
                trimming == kTrimWord ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::WrapAnywhere);
      return first.empty() ? QString() : LineText(text, first.front());
    }
  }
}

}  // namespace

double TextPadding(const QFont& font) {
  const int em = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  return em / 6.0;
}

std::vector<PlacedLine> LayOutText(const QString& text, const QFont& font, QRectF layout,
                                   const StringFormat* format) {
  if (text.isEmpty()) return {};
  const int flags = format ? format->Flags() : 0;
  const int trimming = format ? format->Trimming() : kTrimCharacter;
  // The text keeps a padding from the layout's left and right edges: the
  // lines are broken and aligned within the layout less the padding.
  const double pad = TextPadding(font);
  const double width = layout.width() > 0 ? std::max(0.0, layout.width() - 2 * pad) : 0;
  const double height = std::max(0.0, layout.height());
  const QFontMetricsF metrics(font);

  QString flow = text;
  flow.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  flow.replace(u'\n', QChar::LineSeparator);
  const bool wrap = width > 0 && (flags & kStringFormatNoWrap) == 0;
  const std::vector<Span> spans =
      Break(flow, font, wrap ? width : 0, QTextOption::WrapAtWordBoundaryOrAnywhere);
  if (spans.empty()) return {};

  // Trimming keeps the whole lines that fit (at least one).
  std::size_t visible = spans.size();
  if (trimming != kTrimNone && height > 0) {
    const double room = height - metrics.height();
    const auto fit = room < 0 ? 1 : static_cast<std::size_t>(room / metrics.lineSpacing()) + 1;
    visible = std::min(visible, fit);
  }

  std::vector<PlacedLine> lines;
  const double block = static_cast<double>(visible - 1) * metrics.lineSpacing() + metrics.height();
  const int lineAlignment = format ? format->LineAlignment() : kNear;
  const double top = layout.top() + (lineAlignment == kCenter ? (height - block) / 2
                                     : lineAlignment == kFar  ? height - block
                                                              : 0);
  for (std::size_t i = 0; i < visible; ++i) {
    QString line = LineText(flow, spans[i]);
    // The last line shown trims the rest of the text; a line too wide trims itself.
    const bool more = i + 1 == visible && visible < spans.size();
    if (trimming != kTrimNone && width > 0 && (more || metrics.horizontalAdvance(line) > width)) {
      QString rest = more ? flow.mid(spans[i].start) : line;
      rest.replace(QChar::LineSeparator, u' ');
      line = Trim(rest, font, width, trimming);
    }
    const double advance = metrics.horizontalAdvance(line);
    const int alignment = format ? format->Alignment() : kNear;
    // Within the padding; without a width the text aligns about the
    // layout's left edge, kept the padding away from it.
    double left = layout.left() + (layout.width() > 0 ? pad : 0) +
                  (alignment == kCenter ? (width - advance) / 2
                   : alignment == kFar  ? width - advance
                                        : 0);
    if (layout.width() <= 0) left += alignment == kNear ? pad : alignment == kFar ? -pad : 0;
    const double y = top + static_cast<double>(i) * metrics.lineSpacing();
    lines.push_back({line, QRectF(left, y, advance, metrics.height())});
  }
  return lines;
}

}  // namespace fernwick::draw
