/*
 * Checks how the brush types paint a fresh canvas by sampling single pixels after a fill: linear
 * and path gradients, and flipped and clamped texture brushes. Each test gets its drawing layer
 * started by the DrawTest fixture, calls Canvas to make a transparent bitmap and a graphics on it,
 * builds a brush, fills, and compares pixels with exact equality or with Near's per-channel
 * tolerance.
 */
#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"

namespace fernwick::draw {
namespace {

TEST_F(DrawTest, VerticalGradient) {
  Canvas(10, 101);
  LinearGradientBrush brush;
  ASSERT_TRUE(brush.Create({0, 0}, {0, 100}, 0xFFFF0000, 0xFF0000FF));
  ASSERT_TRUE(graphics.FillRectangle(brush, 0, 0, 10, 101));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 0), 0xFFFF0000));
  // Row 50 is half way from y 0 to y 100, so red falls from 0xFF to about 0x7F and blue rises to
  // about 0x80; Near's default tolerance of 12 covers rounding either way.
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 50), 0xFF7F0080));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 99), 0xFF0000FF));
}

TEST_F(DrawTest, PathGradientFromCentreToRim) {
  Canvas(100, 100);
  GraphicsPath ellipse;
  ellipse.Create();
  ellipse.AddEllipse(0, 0, 100, 100);
  PathGradientBrush brush;
  ASSERT_TRUE(brush.CreateFromPath(ellipse));
  ASSERT_TRUE(brush.SetCenterColor(0xFFFFFFFF));
  // A single surround colour is used for the whole rim of the ellipse.
  ASSERT_TRUE(brush.SetSurroundColors({0xFF000000}));
  ASSERT_TRUE(graphics.FillPath(brush, ellipse));
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 50), 0xFFFFFFFF, 16));
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 2), 0xFF000000, 24));
  // Row 25 is 25 pixels above the centre on a radius of 50, so white and black mix half and half
  // into about 0x80 in each channel.
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 25), 0xFF808080, 24));  // half way
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0u);                        // outside the path
  // Focus scales widen the centre colour.
  ASSERT_TRUE(brush.SetFocusScales(0.5f, 0.5f));
  graphics.Clear(0);
  graphics.FillPath(brush, ellipse);
  // With scales of 0.5 the centre colour fills an inner ellipse of radius 25; row 30 is only 20
  // from the centre, so it stays white.
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 30), 0xFFFFFFFF, 16));
}

// A square's corners are its four path points, in the order they were added.
TEST_F(DrawTest, PathGradientGivesEachPointItsColour) {
  constexpr Argb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                 kGrey = 0xFF808080;
  GraphicsPath square;
  square.Create();
  // The points go (0,0), (100,0), (100,100), (0,100), so the surround colours land on the
  // top-left, top-right, bottom-right and bottom-left corners in that order.
  square.AddRectangle(0, 0, 100, 100);
  struct Probe {
    int x, y;
    Argb colour;
  };
  struct Case {
    std::vector<Argb> surround;
    std::vector<Probe> probes;
  } cases[] = {
      {{kRed, kGreen, kBlue, kYellow},
       {{1, 1, kRed},
        {98, 1, kGreen},
        {98, 98, kBlue},
        {1, 98, kYellow},
        {50, 1, 0xFF808000},     // half way from red to green
        {98, 50, 0xFF008080},    // green to blue
        {50, 50, kGrey},         // the centre colour
        {25, 50, 0xFFC08040}}},  // half way from the centre to the yellow-red edge
      // The points past the last colour take the last one.
      {{kRed, kGreen}, {{1, 1, kRed}, {98, 98, kGreen}, {1, 98, kGreen}, {50, 1, 0xFF808000}}},
  };
  // In the last probe of the first case, the left edge's midpoint mixes yellow and red into
  // (FF,80,00); half way from the grey centre (80,80,80) to it gives about (C0,80,40).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surround.size());
    // Each case gets a fresh canvas, so pixels from the previous case cannot pass a probe.
    Canvas(100, 100);
    PathGradientBrush brush;
    ASSERT_TRUE(brush.CreateFromPath(square));
    brush.SetCenterColor(kGrey);
    ASSERT_TRUE(brush.SetSurroundColors(c.surround));
    ASSERT_TRUE(graphics.FillPath(brush, square));
    for (const Probe& probe : c.probes)
      EXPECT_TRUE(Near(bitmap.GetPixel(probe.x, probe.y), probe.colour, 12))
          << probe.x << "," << probe.y;
  }
}

TEST_F(DrawTest, SurroundColoursBeyondThePathsPointsFail) {
  GraphicsPath square, ellipse;
  square.Create();
  square.AddRectangle(0, 0, 10, 10);
  ellipse.Create();
  ellipse.AddEllipse(0, 0, 10, 10);
  EXPECT_EQ(square.PointCount(), 4);
  // The ellipse has one start point plus three points for each of its four curves, 1 + 4 × 3 = 13.
  EXPECT_EQ(ellipse.PointCount(), 13);  // four curves of three points after the start

  PathGradientBrush brush;
  ASSERT_TRUE(brush.CreateFromPath(square));
  brush.SetCenterColor(0xFF000000);
  ASSERT_TRUE(brush.SetSurroundColors(std::vector<Argb>(4, 0xFF0000FF)));
  // Five colours for a four-point path are rejected, and the four blue colours set just before
  // stay in the brush.
  EXPECT_FALSE(brush.SetSurroundColors(std::vector<Argb>(5, 0xFFFF0000)));
  Canvas(10, 10);
  graphics.FillPath(brush, square);
  // The corner pixel comes out mostly blue toward the black centre, which shows that the failed
  // call left the earlier colours in place.
  EXPECT_TRUE(Near(bitmap.GetPixel(0, 0), 0xFF0000E6, 8));  // the brush is unchanged
}

TEST_F(DrawTest, FlippedTiles) {
  Bitmap tile;
  ASSERT_TRUE(tile.CreateFromSize(2, 1));
  tile.SetPixel(0, 0, 0xFFFF0000);
  tile.SetPixel(1, 0, 0xFF0000FF);
  TextureBrush brush;
  // With X flipping, every second copy of the tile is mirrored, so red-blue is followed by
  // blue-red, which gives the expected row.
  ASSERT_TRUE(brush.Create(tile, kTileFlipX));
  const Argb red = 0xFFFF0000, blue = 0xFF0000FF;
  const Argb expected[] = {red, blue, blue, red, red, blue, blue, red};
  // Anti-aliased shapes move half a pixel; the texture stays on the pixels.
  for (const int smoothing : {kSmoothingNone, kSmoothingAntiAlias}) {
    SCOPED_TRACE(smoothing);
    Canvas(8, 3);
    graphics.SetSmoothingMode(smoothing);
    // The rectangle reaches one pixel past each side of the 8 x 3 canvas, so any soft edges fall
    // off the canvas and row 1 is fully covered in both modes.
    ASSERT_TRUE(graphics.FillRectangle(brush, -1, -1, 10, 5));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(bitmap.GetPixel(x, 1), expected[x]) << x;
  }
}

TEST_F(DrawTest, ClampedTextureDrawsTheImageOnce) {
  Bitmap tile;
  ASSERT_TRUE(tile.CreateFromSize(2, 2));
  const Argb pixels[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tile.SetPixel(x, y, pixels[y][x]);
  TextureBrush brush;
  // Clamping draws the 2 x 2 tile once, and the rest of the fill is left transparent.
  ASSERT_TRUE(brush.Create(tile, kClamp));
  for (const int smoothing : {kSmoothingNone, kSmoothingAntiAlias}) {
    SCOPED_TRACE(smoothing);
    Canvas(6, 6);
    graphics.SetSmoothingMode(smoothing);
    graphics.TranslateTransform(1, 2);
    // After the translation the rectangle covers the whole canvas from (0,0), while the texture
    // starts at device (1,2); Ink therefore finds only the 2 x 2 block there.
    ASSERT_TRUE(graphics.FillRectangle(brush, -1, -2, 6, 6));
    EXPECT_EQ(Ink(bitmap), QRect(1, 2, 2, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(bitmap.GetPixel(1 + x, 2 + y), pixels[y][x]);
  }
  // Creating the brush with this wrap mode value fails.
  EXPECT_FALSE(brush.Create(tile, 5));
}

}  // namespace
}  // namespace fernwick::draw
