// What the drawing tests share: a started layer, a canvas, colour and ink
// helpers.
#pragma once

#include <gtest/gtest.h>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "draw/draw.h"

namespace fernwick::draw {

// The stored 640 x 480 background picture (JPEG).
inline std::string Background() {
  std::ifstream in(FERNWICK_BACKGROUND, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Channels of a colour within a tolerance.
inline ::testing::AssertionResult Near(Argb actual, Argb expected, int tolerance = 12) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

inline int Alpha(Argb colour) {
  return static_cast<int>(colour >> 24);
}

// The smallest rectangle that holds every pixel with some alpha; empty when
// nothing is drawn.
inline QRect Ink(const Bitmap& bitmap, QRect within = QRect()) {
  const QImage& image = *bitmap.Pixels();
  if (within.isNull()) within = image.rect();
  QRect ink;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ink |= QRect(x, y, 1, 1);
  return ink;
}

// Text must not fall back to empty boxes unnoticed.
inline bool HasChineseFont() {
  const QStringList families = QFontDatabase::families();
  return families.contains(QStringLiteral("WenQuanYi Micro Hei")) ||
         families.contains(QStringLiteral("AR PL UMing CN"));
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { token = StartDrawing(); }
  void TearDown() override { EndDrawing(token); }

  // A transparent bitmap and a graphics on it.
  void Canvas(int width, int height) {
    ASSERT_TRUE(bitmap.CreateFromSize(width, height));
    ASSERT_TRUE(graphics.CreateOnImage(bitmap));
  }

  unsigned token = 0;
  Bitmap bitmap;
  Graphics graphics;
};

}  // namespace fernwick::draw
