/*
 * Exercises the drawing layer end to end: loading and saving images, finding fonts, the rule that
 * nothing is created before StartDrawing, paths, gradient and texture brushes, clip combining,
 * regions, transforms and text. The file keeps its own copies of Background, Near and the DrawTest
 * fixture. SetUp starts the layer and keeps its token for TearDown, and Canvas gives each test a
 * transparent bitmap with a graphics bound to it. Failures are checked both by return values and
 * by the status that LastStatus reports afterwards.
 */
#include "draw/draw.h"

#include <gtest/gtest.h>
#include <QtGui/QFontDatabase>

#include <cstdio>
#include <fstream>

#include "text/codec.h"

namespace fernwick::draw {
namespace {

// Reads the whole file at FERNWICK_BACKGROUND as bytes; if the file cannot be opened the string
// comes back empty, and the load in ImagesFromBytes then fails.
std::string Background() {
  std::ifstream in(FERNWICK_BACKGROUND, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Channels of a colour within a tolerance.
::testing::AssertionResult Near(Argb actual, Argb expected, int tolerance = 12) {
  // Walks the blue, green, red and alpha bytes (shifts 0, 8, 16, 24) and fails on the first one
  // that is off by more than the tolerance; for example 0xFF7F0080 against 0xFF800080 differs by 1
  // in red and passes at 12.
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

class DrawTest : public ::testing::Test {
 protected:
  // The token from StartDrawing is kept so TearDown can end the same start; a test that ends and
  // restarts the layer must store the new token here.
  void SetUp() override { token = StartDrawing(); }
  void TearDown() override { EndDrawing(token); }

  // A transparent bitmap and a graphics on it.
  void Canvas(int width, int height) {
    // An ASSERT inside this helper only returns from the helper, so the calling test goes on even
    // when creation fails.
    ASSERT_TRUE(bitmap.CreateFromSize(width, height));
    ASSERT_TRUE(graphics.CreateOnImage(bitmap));
  }

  unsigned token = 0;
  Bitmap bitmap;
  Graphics graphics;
};

TEST_F(DrawTest, ImagesFromBytes) {
  Image image;
  EXPECT_FALSE(image.LoadFromBytes(""));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_NE(LastStatus(), kOk);
  EXPECT_FALSE(image.LoadFromBytes("not a picture"));
  EXPECT_EQ(LastStatus(), kUnknownImageFormat);
  EXPECT_EQ(image.Width(), 0u);

  {
    // The string is destroyed when this block ends, so the size and drawing checks below show that
    // the image no longer needs the caller's bytes.
    std::string bytes = Background();
    ASSERT_TRUE(image.LoadFromBytes(bytes));
    bytes.assign(bytes.size(), '\0');  // the caller's bytes are gone
  }
  EXPECT_EQ(image.Width(), 640u);
  EXPECT_EQ(image.Height(), 480u);
  Canvas(64, 48);
  // The 640 x 480 picture is scaled down by ten into the 64 x 48 canvas.
  ASSERT_TRUE(graphics.DrawImageRect(image, 0, 0, 64, 48));
  EXPECT_EQ(bitmap.GetPixel(32, 24) >> 24, 0xFFu);  // drawn, opaque

  EXPECT_TRUE(image.Dispose());
  const int before = LastStatus();
  EXPECT_FALSE(image.Dispose());  // twice: false, status untouched
  EXPECT_EQ(LastStatus(), before);
}

TEST_F(DrawTest, SavingByFormatIdentifier) {
  Canvas(4, 4);
  graphics.Clear(0xFF336699);
  // A PNG stream always starts with the same 8-byte signature.
  const Bytes png = bitmap.SaveToBytes(std::string_view(kFormatPng));
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  const Bytes lower =
      bitmap.SaveToBytes(std::string_view("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"));
  EXPECT_EQ(lower.substr(0, 4), "\x89PNG");
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view(kFormatBmp)).substr(0, 2), "BM");
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view(kFormatJpeg)).substr(0, 2), "\xFF\xD8");
  // An identifier that names no known format gives no bytes and sets kUnknownImageFormat.
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view("{00000000-0000-0000-0000-000000000000}")), "");
  EXPECT_EQ(LastStatus(), kUnknownImageFormat);
  // What was saved loads back with the same pixels.
  Bitmap again;
  ASSERT_TRUE(again.CreateFromBytes(png));
  // PNG is lossless, so an exact pixel match is expected here, where JPEG would not round-trip
  // exactly.
  EXPECT_EQ(again.GetPixel(1, 1), 0xFF336699u);
}

TEST_F(DrawTest, FontsByFamilyName) {
  const QStringList families = QFontDatabase::families();
  // ASSERT stops the test here, since every later check needs one of these families installed.
  ASSERT_TRUE(families.contains(QStringLiteral("WenQuanYi Micro Hei")) ||
              families.contains(QStringLiteral("AR PL UMing CN")))
      << "a Simplified Chinese font must be installed";
  Font font;
  for (const char* name : {"宋体", "黑体", "SimSun", "SimHei"})
    EXPECT_TRUE(font.CreateFromFamilyName(Gbk(name), 12, kBold, kUnitPixel)) << name;
  // Left out, the style and unit use the method's defaults; an unknown family fails with its own
  // status.
  EXPECT_FALSE(font.CreateFromFamilyName("No Such Family 12345", 12));
  EXPECT_EQ(LastStatus(), kFontFamilyNotFound);
  FontFamily family;
  EXPECT_FALSE(family.CreateFromName("No Such Family 12345"));
  ASSERT_TRUE(family.CreateFromName(Gbk("宋体")));
  EXPECT_FALSE(family.FamilyName().empty());
  EXPECT_TRUE(family.Delete());
  // A second Delete on the same family returns false.
  EXPECT_FALSE(family.Delete());
}

TEST_F(DrawTest, NothingIsMadeBeforeTheStart) {
  // This ends the fixture's start, and the later StartDrawing replaces the token so TearDown ends
  // the new start.
  EndDrawing(token);
  Bitmap early;
  EXPECT_FALSE(early.CreateFromSize(2, 2));
  EXPECT_EQ(LastStatus(), kNotInitialized);
  token = StartDrawing();
  EXPECT_TRUE(early.CreateFromSize(2, 2));
}

TEST_F(DrawTest, RoundedRectangles) {
  Canvas(100, 60);
  SolidBrush red;
  ASSERT_TRUE(red.Create(0xFFFF0000));
  GraphicsPath path;
  ASSERT_TRUE(path.Create());
  // The four corners fall outside the rounded outline, while (10,6) is already inside the corner
  // curve.
  ASSERT_TRUE(path.AddRoundedRectangle(0, 0, 100, 60, 20));  // corners 20 x 12
  ASSERT_TRUE(graphics.FillPath(red, path));
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
  EXPECT_EQ(bitmap.GetPixel(99, 59), 0u);
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0u);  // outside the corner's quarter ellipse
  EXPECT_EQ(bitmap.GetPixel(50, 30), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(50, 1), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(10, 6), 0xFFFF0000u);
  // The arc form takes r as the diameter, 1 to 100.
  GraphicsPath arcs;
  arcs.Create();
  // A value far over the accepted range still keeps the outline within the 100 x 60 rectangle.
  ASSERT_TRUE(arcs.AddRoundRect(0, 0, 100, 60, 500));
  EXPECT_NEAR(arcs.Bounds().width(), 100, 0.01);
  EXPECT_NEAR(arcs.Bounds().height(), 60, 0.01);
}

TEST_F(DrawTest, ArcsGoClockwiseFromTheXAxis) {
  GraphicsPath path;
  path.Create();
  // Angle 0 is the right-hand midpoint (100,50); sweeping 90 degrees with y pointing down ends at
  // the bottom midpoint (50,100).
  ASSERT_TRUE(path.AddArc(0, 0, 100, 100, 0, 90));
  const QPainterPath& arc = path.ToQt();
  EXPECT_NEAR(QPointF(arc.elementAt(0)).x(), 100, 0.01);
  EXPECT_NEAR(QPointF(arc.elementAt(0)).y(), 50, 0.01);
  EXPECT_NEAR(arc.currentPosition().x(), 50, 0.01);
  EXPECT_NEAR(arc.currentPosition().y(), 100, 0.01);  // down on screen
}

TEST_F(DrawTest, VerticalGradient) {
  Canvas(10, 101);
  LinearGradientBrush brush;
  ASSERT_TRUE(brush.Create({0, 0}, {0, 100}, 0xFFFF0000, 0xFF0000FF));
  ASSERT_TRUE(graphics.FillRectangle(brush, 0, 0, 10, 101));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 0), 0xFFFF0000));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 50), 0xFF7F0080));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 99), 0xFF0000FF));
  // A linear blend peaks at its focus and falls back.
  ASSERT_TRUE(brush.SetLinearBlend(0.5f, 1.0f));
  graphics.FillRectangle(brush, 0, 0, 10, 101);
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 1), 0xFFFF0000, 16));
  EXPECT_TRUE(Near(bitmap.GetPixel(5, 50), 0xFF0000FF, 16));
  // A preset blend made of a single colour at a single position is rejected.
  EXPECT_FALSE(brush.SetPresetBlend({0xFF000000}, {0.0f}));
}

TEST_F(DrawTest, PathGradientFromCentreToRim) {
  Canvas(100, 100);
  GraphicsPath ellipse;
  ellipse.Create();
  ellipse.AddEllipse(0, 0, 100, 100);
  PathGradientBrush brush;
  ASSERT_TRUE(brush.CreateFromPath(ellipse));
  ASSERT_TRUE(brush.SetCenterColor(0xFFFFFFFF));
  int count = 0;
  // The count reports how many surround colours were taken; here one.
  ASSERT_TRUE(brush.SetSurroundColors({0xFF000000}, &count));
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(graphics.FillPath(brush, ellipse));
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 50), 0xFFFFFFFF, 16));
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 2), 0xFF000000, 24));
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 25), 0xFF808080, 24));  // half way
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0u);                        // outside the path
  // Focus scales widen the centre colour.
  ASSERT_TRUE(brush.SetFocusScales(0.5f, 0.5f));
  graphics.Clear(0);
  graphics.FillPath(brush, ellipse);
  EXPECT_TRUE(Near(bitmap.GetPixel(50, 30), 0xFFFFFFFF, 16));
}

TEST_F(DrawTest, FlippedTiles) {
  Bitmap tile;
  ASSERT_TRUE(tile.CreateFromSize(2, 1));
  tile.SetPixel(0, 0, 0xFFFF0000);
  tile.SetPixel(1, 0, 0xFF0000FF);
  TextureBrush brush;
  ASSERT_TRUE(brush.Create(tile, kTileFlipX));
  Canvas(8, 1);
  // The row repeats red-blue, blue-red across the 8 pixels, because every second tile is mirrored.
  ASSERT_TRUE(graphics.FillRectangle(brush, 0, 0, 8, 1));
  const Argb red = 0xFFFF0000, blue = 0xFF0000FF;
  const Argb expected[] = {red, blue, blue, red, red, blue, blue, red};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), expected[x]) << x;
}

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
    // A covers x 0 to 19 and B covers x 10 to 24; the probes at x 5, 15, 22 and 28 fall in A only,
    // both, B only and neither.
    ASSERT_TRUE(graphics.SetClipRect(0, 0, 20, 10));           // A: x 0..19
    ASSERT_TRUE(graphics.SetClipRect(10, 0, 15, 10, c.mode));  // B: x 10..24
    graphics.FillRectangle(green, 0, 0, 30, 10);
    EXPECT_EQ(bitmap.GetPixel(5, 5) != 0, c.inAOnly);
    EXPECT_EQ(bitmap.GetPixel(15, 5) != 0, c.inBoth);
    EXPECT_EQ(bitmap.GetPixel(22, 5) != 0, c.inBOnly);
    EXPECT_EQ(bitmap.GetPixel(28, 5) != 0, c.outside);
    // Each case releases the graphics so the next Canvas binds a new one, with no clip left from
    // this case.
    graphics.Delete();
  }
}

TEST_F(DrawTest, RegionsCombine) {
  Region region;
  // A default Region contains any point, even far from the origin.
  EXPECT_TRUE(region.IsVisible(1e6, -1e6));  // infinite at first
  Region a, b;
  a.CreateRect({0, 0, 20, 10});
  b.CreateRect({10, 0, 15, 10});
  region = a;
  ASSERT_TRUE(region.Combine(b, kXor));
  EXPECT_TRUE(region.IsVisible(5, 5));
  EXPECT_FALSE(region.IsVisible(15, 5));
  EXPECT_TRUE(region.IsVisible(22, 5));
  Region all;
  // Intersecting with the default infinite region leaves a as it was.
  ASSERT_TRUE(a.Combine(all, kIntersect));  // with the infinite region: itself
  EXPECT_TRUE(a.IsVisible(5, 5));
  EXPECT_FALSE(a.IsVisible(25, 5));
  // A combine mode value outside the accepted ones fails and sets kInvalidParameter.
  EXPECT_FALSE(region.Combine(b, 9));
  EXPECT_EQ(LastStatus(), kInvalidParameter);
}

TEST_F(DrawTest, TransformsAboutAPointInBothOrders) {
  Canvas(10, 10);
  graphics.TranslateTransform(10, 0);
  // Prepend applies the rotation before the translation: (1,0) turns to (0,1), then moves to
  // (10,1).
  graphics.RotateAt(90, {0, 0}, kPrepend);  // rotate first, then translate
  EXPECT_EQ(graphics.Transform().map(QPointF(1, 0)).toPoint(), QPoint(10, 1));
  graphics.ResetTransform();
  graphics.TranslateTransform(10, 0);
  // Append applies the translation first, giving (11,0), and then turns it to (0,11).
  graphics.RotateAt(90, {0, 0}, kAppend);  // translate first, then rotate
  EXPECT_EQ(graphics.Transform().map(QPointF(1, 0)).toPoint(), QPoint(0, 11));
  graphics.ResetTransform();
  // Scaling by 2 about (5,5) maps (6,5) to 5 + 2 × 1 = 7 on x and leaves y at 5.
  graphics.ScaleAt(2, 2, {5, 5});
  EXPECT_EQ(graphics.Transform().map(QPointF(6, 5)).toPoint(), QPoint(7, 5));
}

TEST_F(DrawTest, TextIsDrawnMeasuredAndTrimmed) {
  Canvas(200, 40);
  Font font;
  ASSERT_TRUE(font.CreateFromFamilyName(Gbk("宋体"), 14, kRegular, kUnitPixel));
  SolidBrush black;
  black.Create(0xFF000000);
  StringFormat format;
  format.Create();
  // No wrapping together with ellipsis trimming keeps long text on one line, cut to fit the layout
  // width.
  format.SetTrimming(kTrimEllipsisCharacter);
  format.SetFlags(kStringFormatNoWrap);
  ASSERT_TRUE(graphics.DrawString(Gbk("百度网盘资源搜索"), font, black, {0, 0, 200, 40}, &format));
  bool inked = false;
  // The loop stops at the first non-transparent pixel; any ink at all counts as drawn.
  for (int x = 0; x < 200 && !inked; ++x)
    for (int y = 0; y < 40 && !inked; ++y) inked = bitmap.GetPixel(x, y) != 0;
  EXPECT_TRUE(inked);
  QRectF bounds;
  ASSERT_TRUE(graphics.MeasureString(Gbk("很长很长很长很长很长的名称"), font, {0, 0, 60, 20},
                                     &format, &bounds));
  EXPECT_GT(bounds.width(), 0);
  // The measured width stays within the 60-pixel layout, plus half a pixel for rounding.
  EXPECT_LE(bounds.width(), 60.5);
  // Text into a path.
  FontFamily family;
  family.CreateFromName(Gbk("黑体"));
  GraphicsPath path;
  path.Create();
  ASSERT_TRUE(path.AddString(Gbk("关闭"), family, kBold, 12, {0, 0, 40, 20}, &format));
  // Turning two glyphs into outlines gives more than ten path points.
  EXPECT_GT(path.PointCount(), 10);
}

}  // namespace
}  // namespace fernwick::draw
