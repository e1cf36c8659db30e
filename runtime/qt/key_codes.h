// Key codes as the program's handlers know them (the Windows virtual-key
// codes), from Qt's keys.
#pragma once

namespace fernwick::runtime {

// The code of a Qt::Key; 0 for a key the handlers have no code for.
int WindowsKeyCode(int qtKey);

}  // namespace fernwick::runtime
