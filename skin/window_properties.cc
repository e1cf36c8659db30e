/*
 * Publishes the position numbers of a window's record as Qt properties: the window itself gets its
 * table index, each skinned control gets its 1-based position within its kind's list plus the
 * window's index as owner, and tab pages get the window's index.
 */
#include "skin/window_properties.h"

#include "skin/window_record.h"

namespace fernwick::skin {

namespace {

void Number(QObject* control, int number, int owner) {
  if (control == nullptr) return;  // destroyed: its entry stays, numbered
  control->setProperty(properties::kNumber, number);
  control->setProperty(properties::kOwner, owner);
}

template <typename Entry>
void NumberList(const std::deque<Entry>& list, QPointer<QWidget> Entry::*control, int owner) {
  int number = 0;
  // Pre-increment makes the first entry 1, and a destroyed entry still uses up its number, so
  // numbers stay equal to list positions.
  for (const Entry& entry : list) Number(entry.*control, ++number, owner);
}

}  // namespace

void PublishNumbers(const SkinnedWindow& window, int index) {
  if (window.window != nullptr) window.window->setProperty(properties::kNumber, index);
  const ControlLists& controls = window.controls;
  NumberList(controls.buttons, &ButtonSkin::button, index);
  NumberList(controls.edits, &EditSkin::edit, index);
  NumberList(controls.lists, &ListSkin::list, index);
  NumberList(controls.headers, &HeaderSkin::header, index);
  for (const auto* kind : {&controls.combos, &controls.trackbars, &controls.progressBars,
                           &controls.upDowns, &controls.toolbars, &controls.containers})
    NumberList(*kind, &ControlSkin::control, index);
  int number = 0;
  // The statics list holds plain pointers, so it is numbered here in the same way.
  for (const QPointer<QWidget>& label : controls.statics) Number(label, ++number, index);
  // Containers were numbered in the loop above; here only their pages are tagged.
  for (const ControlSkin& container : controls.containers)
    if (container.pages != nullptr) container.pages->setProperty(properties::kContainer, index);
}

}  // namespace fernwick::skin
