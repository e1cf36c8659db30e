// The window properties the skin sets on what it skins, all named here. The
// numbers are set only here: a window's place in the engine's table, a
// control's place in its kind's list and its window's place, published again
// when an earlier window goes. The skin never finds a record through them:
// each event filter holds its own.
#pragma once

#include <QtCore/QObject>

namespace fernwick::skin {

struct SkinnedWindow;

namespace properties {

// A window's 1-based place in the table; a control's in its kind's list.
inline constexpr char kNumber[] = "Hw_lbID";
// A control's window's 1-based place in the table.
inline constexpr char kOwner[] = "Hw_FuID";
// A control's text colour (0x00BBGGRR); absent reads as 0, black.
inline constexpr char kTextColour[] = "Kj_Ztys";
// On the widget that holds a tab control's pages: the window's place.
inline constexpr char kContainer[] = "Mb_zpf";

}  // namespace properties

// Sets the numbers of `window`, now record `index` of the table, on its
// widget, its controls and its containers' pages.
void PublishNumbers(const SkinnedWindow& window, int index);

}  // namespace fernwick::skin
