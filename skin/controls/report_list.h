// The look of a report list.
#pragma once

class QAbstractItemView;

namespace fernwick::skin::controls {

// Black on white; the selection is not shown while the list has no focus.
void SkinReportList(QAbstractItemView& list);

}  // namespace fernwick::skin::controls
