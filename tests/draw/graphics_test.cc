/*
 * Tests how Graphics draws onto the fixture's bitmap: clip combining, several Graphics sharing one
 * bitmap, smoothing and pixel offset, pen widths, crisp outlines, pens made from brushes, and
 * images drawn at their size, stretched or shrunk. Most tests are tables of cases. Each case calls
 * Canvas at its size, sets modes on graphics, draws once, and reads the result back through
 * bitmap.GetPixel, Alpha, Ink or Near. Antialiased results are checked with a tolerance of a few
 * levels, not exactly.
 */
#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"

namespace fernwick::draw {
namespace {

// The probes sit at x 5 (in A only), 15 (in both), 22 (in B only) and 28 (in neither), so each row
// of the table is the truth table of one combine mode. For example kXor fills x 5 and 22 but
// leaves 15 empty, and kComplement fills only 22, the part of B outside A.
TEST_F(DrawTest, ClipCombineModes) {
  SolidBrush green;
  green.Create(0xFF00FF00);
  struct Case {
    int mode;
    bool inAOnly, inBoth, inBOnly, outside;
  } cases[] = {
      {kReplace, false, true, true, false},  {kIntersect, false, true, false, false},
      {kUnion, true, true, true, false},     {kXor, true, false, true, false},
      {kExclude, true, false, false, false}, {kComplement, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Canvas(30, 10);
    ASSERT_TRUE(graphics.SetClipRect(0, 0, 20, 10));           // A: x 0..19
    // The first call uses the default mode and sets A as the clip. This second call combines B
    // with A by c.mode, so the order of the two calls matters.
    ASSERT_TRUE(graphics.SetClipRect(10, 0, 15, 10, c.mode));  // B: x 10..24
    graphics.FillRectangle(green, 0, 0, 30, 10);
    EXPECT_EQ(bitmap.GetPixel(5, 5) != 0, c.inAOnly);
    EXPECT_EQ(bitmap.GetPixel(15, 5) != 0, c.inBoth);
    EXPECT_EQ(bitmap.GetPixel(22, 5) != 0, c.inBOnly);
    EXPECT_EQ(bitmap.GetPixel(28, 5) != 0, c.outside);
    // Deleting ends the case's graphics before the next iteration calls Canvas again.
    graphics.Delete();
  }
}

// Two Graphics on one bitmap keep their own transforms. Deleting one leaves the other able to
// draw.
TEST_F(DrawTest, SeveralGraphicsDrawOnOneBitmap) {
  ASSERT_TRUE(bitmap.CreateFromSize(20, 10));
  Graphics outer, inner;
  ASSERT_TRUE(outer.CreateOnImage(bitmap));
  ASSERT_TRUE(inner.CreateOnImage(bitmap));
  inner.TranslateTransform(10, 0);
  SolidBrush red, blue;
  red.Create(0xFFFF0000);
  blue.Create(0xFF0000FF);
  ASSERT_TRUE(outer.FillRectangle(red, 0, 0, 10, 10));
  ASSERT_TRUE(inner.FillRectangle(blue, 0, 0, 10, 10));  // at x 10 by its own transform
  ASSERT_TRUE(outer.FillRectangle(blue, 0, 0, 2, 2));    // the first one goes on drawing
  // Outer's second fill comes after inner's, so blue wins at (1, 1), while red from the first fill
  // still shows at (5, 5).
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(bitmap.GetPixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(15, 5), 0xFF0000FFu);
  ASSERT_TRUE(inner.Delete());
  // Inner is gone, yet outer still paints over the blue half at x 15.
  EXPECT_TRUE(outer.FillRectangle(red, 10, 0, 10, 10));
  EXPECT_EQ(bitmap.GetPixel(15, 5), 0xFFFF0000u);
}

// With the default offset, whole coordinates are pixel centres: a line at
// y = 5 is row 5, and the edge of a fill at y = 2 halves row 1 and row 2.
TEST_F(DrawTest, PixelOffsetModes) {
  Pen pen;
  pen.Create(0xFF000000, 1);
  SolidBrush black;
  black.Create(0xFF000000);
  struct Case {
    int smoothing, offset;
    bool line;     // else a fill of rows 2 to 5
    int alpha[4];  // rows 1, 2, 5, 6 for a fill; rows 4, 5, 6, 7 for a line
  } cases[] = {
      {kSmoothingAntiAlias, kPixelOffsetDefault, true, {0, 255, 0, 0}},
      {kSmoothingAntiAlias, kPixelOffsetNone, true, {0, 255, 0, 0}},
      {kSmoothingAntiAlias, kPixelOffsetHalf, true, {128, 128, 0, 0}},
      {kSmoothingAntiAlias, kPixelOffsetHighQuality, true, {128, 128, 0, 0}},
      {kSmoothingNone, kPixelOffsetDefault, true, {0, 255, 0, 0}},
      {kSmoothingNone, kPixelOffsetHalf, true, {0, 255, 0, 0}},
      {kSmoothingAntiAlias, kPixelOffsetDefault, false, {0, 128, 255, 128}},
      {kSmoothingAntiAlias, kPixelOffsetHalf, false, {0, 255, 255, 0}},
      {kSmoothingNone, kPixelOffsetDefault, false, {0, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smoothing " << c.smoothing << ", offset " << c.offset
                                      << (c.line ? ", line" : ", fill"));
    Canvas(20, 10);
    ASSERT_TRUE(graphics.SetSmoothingMode(c.smoothing));
    ASSERT_TRUE(graphics.SetPixelOffsetMode(c.offset));
    ASSERT_TRUE(c.line ? graphics.DrawLine(pen, 0, 5, 20, 5)
                       : graphics.FillRectangle(black, 0, 2, 20, 4));
    // rows[c.line] picks the probe rows: the bool indexes 0 for a fill and 1 for a line. With
    // antialiasing and the half offset, the line's centre falls between rows 4 and 5, so each gets
    // about 128. With the default offset, the fill's edges at y 2 and y 6 give rows 2 and 6 about
    // 128 each.
    const int rows[2][4] = {{1, 2, 5, 6}, {4, 5, 6, 7}};
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(Alpha(bitmap.GetPixel(10, rows[c.line][i])), c.alpha[i], 2) << "row " << i;
  }
  Canvas(2, 2);
  // Only the listed offset modes are accepted; the value 5 makes the setter return false.
  EXPECT_FALSE(graphics.SetPixelOffsetMode(5));
}

TEST_F(DrawTest, PensStrokeLinesAtTheirWidth) {
  struct Case {
    int smoothing;
    float width;
    int alpha[5];  // rows 6 to 10 under a line at y = 8
  } cases[] = {
      {kSmoothingAntiAlias, 1, {0, 0, 255, 0, 0}},
      {kSmoothingAntiAlias, 2, {0, 128, 255, 128, 0}},
      {kSmoothingAntiAlias, 3, {0, 255, 255, 255, 0}},
      {kSmoothingNone, 1, {0, 0, 255, 0, 0}},
      {kSmoothingNone, 3, {0, 255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smoothing " << c.smoothing << ", width " << c.width);
    Canvas(20, 16);
    graphics.SetSmoothingMode(c.smoothing);
    Pen pen;
    ASSERT_TRUE(pen.Create(0xFF000000, c.width));
    ASSERT_TRUE(graphics.DrawLine(pen, 0, 8, 20, 8));
    // The pixels are probed at x 10, rows 6 to 10 around the line at y 8. A width-2 antialiased
    // stroke spans y 7 to 9, giving full ink in row 8 and about 128 in rows 7 and 9. Width 3 fills
    // rows 7 to 9 solidly.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Alpha(bitmap.GetPixel(10, 6 + i)), c.alpha[i], 2);
  }
  Pen pen;
  // A negative width is refused. A pen whose Create failed then makes DrawLine return false.
  EXPECT_FALSE(pen.Create(0xFF000000, -1));
  EXPECT_FALSE(graphics.DrawLine(pen, 0, 0, 5, 5));
}

TEST_F(DrawTest, RectanglesAndPathsAreOutlinedCrisply) {
  Pen pen;
  pen.Create(0xFF000000, 1);
  for (const int smoothing : {kSmoothingNone, kSmoothingAntiAlias}) {
    SCOPED_TRACE(smoothing);
    Canvas(16, 12);
    graphics.SetSmoothingMode(smoothing);
    ASSERT_TRUE(graphics.DrawRectangle(pen, 2, 2, 10, 6));  // x 2..12, y 2..8
    // These points are the corners and edge midpoints, which must be fully inked in both smoothing
    // modes.
    for (const QPoint on : {QPoint(2, 2), QPoint(12, 2), QPoint(2, 8), QPoint(12, 8), QPoint(7, 2),
                            QPoint(7, 8), QPoint(2, 5), QPoint(12, 5)})
      EXPECT_EQ(Alpha(bitmap.GetPixel(on.x(), on.y())), 255) << on.x() << "," << on.y();
    // These points are the centre, one pixel inside and outside each edge, and the middle of the
    // rectangle. They must stay empty, so a 1-pixel pen on whole coordinates must not spread into
    // neighbouring rows or columns.
    for (const QPoint off : {QPoint(7, 5), QPoint(3, 5), QPoint(11, 5), QPoint(1, 5), QPoint(13, 5),
                             QPoint(7, 1), QPoint(7, 3), QPoint(7, 9)})
      EXPECT_EQ(Alpha(bitmap.GetPixel(off.x(), off.y())), 0) << off.x() << "," << off.y();
  }
  // A path: its outline, nothing inside.
  Canvas(40, 40);
  graphics.SetSmoothingMode(kSmoothingAntiAlias);
  GraphicsPath ellipse;
  ellipse.Create();
  ellipse.AddEllipse(4, 4, 32, 32);
  pen.Create(0xFF000000, 2);
  ASSERT_TRUE(graphics.DrawPath(pen, ellipse));
  // The ellipse spans 4 to 36, and the 2-pixel pen adds 1 on each side, so the ink covers 3 to 37:
  // a QRect of 3, 3, 35, 35.
  EXPECT_EQ(Ink(bitmap), QRect(3, 3, 35, 35));
  EXPECT_EQ(Alpha(bitmap.GetPixel(20, 4)), 255);
  // DrawPath only strokes, so the centre and a point 3 pixels inside the top of the ring stay
  // empty.
  EXPECT_EQ(Alpha(bitmap.GetPixel(20, 20)), 0);
  EXPECT_EQ(Alpha(bitmap.GetPixel(20, 7)), 0);
}

TEST_F(DrawTest, PensFromBrushes) {
  LinearGradientBrush gradient;
  ASSERT_TRUE(gradient.Create({0, 0}, {100, 0}, 0xFFFF0000, 0xFF0000FF, kClamp));
  Pen pen;
  // The pen takes its colour from the gradient, red at x 0 to blue at x 100, instead of from a
  // solid colour.
  ASSERT_TRUE(pen.CreateFromBrush(gradient, 4));
  Canvas(100, 10);
  ASSERT_TRUE(graphics.DrawLine(pen, 0, 5, 100, 5));
  EXPECT_TRUE(Near(bitmap.GetPixel(1, 5), 0xFFFF0000, 8));
  // Halfway along, the colour is roughly half red and half blue, 0x80 and 0x7F, within a tolerance
  // of 8.
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 5), 0xFF80007F, 8));
  EXPECT_TRUE(Near(bitmap.GetPixel(98, 5), 0xFF0000FF, 8));
  // A 4-wide stroke centred on y 5 covers rows 3 to 6, which is the 100 x 4 ink box.
  EXPECT_EQ(Ink(bitmap), QRect(0, 3, 100, 4));
  SolidBrush deleted;
  // A brush that was never created cannot make a pen.
  EXPECT_FALSE(pen.CreateFromBrush(deleted, 1));
}

TEST_F(DrawTest, ImagesDrawnUnscaledKeepEveryPixel) {
  Bitmap image;
  ASSERT_TRUE(image.CreateFromSize(3, 2));
  const Argb pixels[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
                             {0xFF123456, 0xFFFFFFFF, 0xFF000000}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.SetPixel(x, y, pixels[y][x]);
  // The cases mix smoothing, offset and interpolation modes. An image drawn at its own size must
  // come out pixel for pixel under each of them.
  struct Case {
    int smoothing, offset, interpolation;
  } cases[] = {
      {kSmoothingNone, kPixelOffsetDefault, kInterpolationDefault},
      {kSmoothingAntiAlias, kPixelOffsetDefault, kInterpolationHighQualityBicubic},
      {kSmoothingAntiAlias, kPixelOffsetHalf, kInterpolationNearestNeighbor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.smoothing << " " << c.offset << " " << c.interpolation);
    Canvas(12, 8);
    graphics.SetSmoothingMode(c.smoothing);
    graphics.SetPixelOffsetMode(c.offset);
    graphics.SetInterpolationMode(c.interpolation);
    ASSERT_TRUE(graphics.DrawImage(image, 5, 4));
    // The ink is exactly the 3 x 2 image at (5, 4), with no bleeding from bicubic filtering or the
    // half offset.
    EXPECT_EQ(Ink(bitmap), QRect(5, 4, 3, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.GetPixel(5 + x, 4 + y), pixels[y][x]);
  }
}

// A 2 x 1 picture, black and white, stretched to 20 x 1: smoothing gives the
// pixels between the two a blend of both.
TEST_F(DrawTest, StretchingBlendsNeighboursUnlessNearest) {
  Bitmap picture;
  picture.CreateFromSize(2, 1);
  picture.SetPixel(0, 0, 0xFF000000);
  picture.SetPixel(1, 0, 0xFFFFFFFF);
  struct Case {
    int mode;  // none: the default
    bool blends;
  } cases[] = {
      {-1, true},
      {kInterpolationBilinear, true},
      {kInterpolationHighQualityBicubic, true},
      {kInterpolationNearestNeighbor, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Canvas(20, 1);
    // A mode of -1 skips the setter, so the first case checks the default interpolation.
    if (c.mode >= 0) {
      ASSERT_TRUE(graphics.SetInterpolationMode(c.mode));
    }
    ASSERT_TRUE(graphics.DrawImageRect(picture, 0, 0, 20, 1));
    int blends = 0;
    for (int x = 0; x < 20; ++x) {
      // The source is black and white, so the low byte alone measures grey. A value strictly
      // between 0x20 and 0xE0 counts as a blend; more than 2 such pixels means neighbours were
      // mixed.
      const int grey = static_cast<int>(bitmap.GetPixel(x, 0) & 0xFF);
      blends += grey > 0x20 && grey < 0xE0;
    }
    EXPECT_EQ(blends > 2, c.blends) << blends;
  }
  Canvas(2, 2);
  // Interpolation values outside the accepted ones, such as 8, are refused.
  EXPECT_FALSE(graphics.SetInterpolationMode(8));
}

// Lines one pixel thick, every fourth row, shrunk four times: the high-quality
// modes average them into every pixel, as the glow halo needs.
TEST_F(DrawTest, HighQualityShrinkingAveragesTheSource) {
  struct Case {
    int mode;
    Argb background, line, expected;
  } cases[] = {
      {kInterpolationHighQualityBicubic, 0xFFFFFFFF, 0xFF000000, 0xFFBFBFBF},
      {kInterpolationHighQualityBilinear, 0xFFFFFFFF, 0xFF000000, 0xFFBFBFBF},
      {kInterpolationHighQuality, 0xFFFFFFFF, 0xFF000000, 0xFFBFBFBF},
      {kInterpolationHighQualityBicubic, 0x00000000, 0xFFFFFFFF, 0x40FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Bitmap lines;
    lines.CreateFromSize(16, 16);
    // One row in every four holds the line colour, so each 4-row block of the source averages to a
    // quarter line colour and three quarters background.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) lines.SetPixel(x, y, y % 4 == 0 ? c.line : c.background);
    Canvas(8, 8);
    graphics.SetInterpolationMode(c.mode);
    graphics.TranslateTransform(1, 0);  // a moved graphics shrinks the same
    // The destination starts at x -1, and the +1 translation brings it back to 0 to 3, so the 16 x
    // 16 source shrinks four times to 4 x 4. White with a quarter black averages to about 0xBF. In
    // the transparent case, one opaque row in four gives alpha 0x40.
    ASSERT_TRUE(graphics.DrawImageRect(lines, -1, 0, 4, 4));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_TRUE(Near(bitmap.GetPixel(x, y), c.expected, 8));
    // The pixel at (4, 4) lies just outside the 4 x 4 destination and must stay untouched.
    EXPECT_EQ(bitmap.GetPixel(4, 4), 0u);
  }
}

}  // namespace
}  // namespace fernwick::draw
