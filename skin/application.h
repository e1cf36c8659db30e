// The application-wide look: style and font.
#pragma once

class QApplication;

namespace fernwick::skin {

// Fusion style, so that the look does not depend on the desktop's theme, and
// the 9-point Chinese font that the windows' sizes are made for.
void SetUpApplication(QApplication& application);

}  // namespace fernwick::skin
