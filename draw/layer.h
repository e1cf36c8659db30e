// The start and end of the drawing layer, and the values that every family
// of drawing objects shares.
#pragma once

#include <cstdint>

namespace fernwick::draw {

using Argb = std::uint32_t;  // 0xAARRGGBB, not premultiplied

enum Unit : int { kUnitWorld = 0, kUnitDisplay = 1, kUnitPixel = 2, kUnitPoint = 3 };
enum CombineMode : int {
  kReplace = 0,
  kIntersect = 1,
  kUnion = 2,
  kXor = 3,
  kExclude = 4,
  kComplement = 5,
};

// The start and end of the layer for the process; objects made before the
// start or after the end fail. Start gives a non-zero token.
unsigned StartDrawing();
void EndDrawing(unsigned token);

}  // namespace fernwick::draw
