#include "skin/controls/report_list.h"

#include <QtWidgets/QAbstractItemView>

namespace fernwick::skin::controls {

void SkinReportList(QAbstractItemView& list) {
  QPalette colours = list.palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  // Without focus the selected row is drawn as any other: no highlight of
  // its own, its text in the list's text colour.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  list.setPalette(colours);
}

}  // namespace fernwick::skin::controls
