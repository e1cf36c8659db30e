// A window that shows the control kinds the program's own windows do not
// have (combo box, trackbars, progress bars, up-down control, toolbar, tab
// control with controls on its pages), skinned as the program's windows are:
// `fernwick --skin-gallery`.
#pragma once

#include "runtime/qt/qt_runtime.h"
#include "skin_api/skin_engine.h"

namespace fernwick::desktop {

// Creates, skins and shows the gallery; gives its window.
runtime::WindowId OpenSkinGallery(runtime::QtRuntime& runtime, skin_api::SkinEngine& skin);

}  // namespace fernwick::desktop
