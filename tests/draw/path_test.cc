#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"
#include "text/codec.h"

namespace fernwick::draw {
namespace {

TEST_F(DrawTest, RoundedRectangles) {
  Canvas(100, 60);
  SolidBrush red;
  ASSERT_TRUE(red.Create(0xFFFF0000));
  GraphicsPath path;
  ASSERT_TRUE(path.Create());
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
  ASSERT_TRUE(arcs.AddRoundRect(0, 0, 100, 60, 500));
  EXPECT_NEAR(arcs.Bounds().width(), 100, 0.01);
  EXPECT_NEAR(arcs.Bounds().height(), 60, 0.01);
}

TEST_F(DrawTest, ArcsGoClockwiseFromTheXAxis) {
  GraphicsPath path;
  path.Create();
  ASSERT_TRUE(path.AddArc(0, 0, 100, 100, 0, 90));
  const QPainterPath& arc = path.ToQt();
  EXPECT_NEAR(QPointF(arc.elementAt(0)).x(), 100, 0.01);
  EXPECT_NEAR(QPointF(arc.elementAt(0)).y(), 50, 0.01);
  EXPECT_NEAR(arc.currentPosition().x(), 50, 0.01);
  EXPECT_NEAR(arc.currentPosition().y(), 100, 0.01);  // down on screen
}

TEST_F(DrawTest, TextIntoAPath) {
  ASSERT_TRUE(HasChineseFont()) << "a Simplified Chinese font must be installed";
  FontFamily family;
  ASSERT_TRUE(family.CreateFromName(Gbk("黑体")));
  StringFormat format;
  format.Create();
  format.SetAlignment(kCenter);
  GraphicsPath path;
  path.Create();
  ASSERT_TRUE(path.AddString(Gbk("关闭"), family, kBold, 12, {0, 0, 40, 20}, &format));
  EXPECT_GT(path.PointCount(), 10);
  const QRectF bounds = path.Bounds();
  EXPECT_NEAR(bounds.center().x(), 20, 1.5);  // centred in the layout
  EXPECT_GT(bounds.width(), 18);              // two characters of 12 pixels
  EXPECT_LE(bounds.width(), 25);
}

TEST_F(DrawTest, RegionsCombine) {
  Region region;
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
  ASSERT_TRUE(a.Combine(all, kIntersect));  // with the infinite region: itself
  EXPECT_TRUE(a.IsVisible(5, 5));
  EXPECT_FALSE(a.IsVisible(25, 5));
  EXPECT_FALSE(region.Combine(b, 9));
  EXPECT_EQ(LastStatus(), kInvalidParameter);
}

TEST_F(DrawTest, RegionsFromPaths) {
  GraphicsPath ellipse;
  ellipse.Create();
  ellipse.AddEllipse(0, 0, 100, 100);
  Region round;
  ASSERT_TRUE(round.CreatePath(ellipse));
  EXPECT_FALSE(round.IsInfinite());
  EXPECT_TRUE(round.IsVisible(50, 50));
  EXPECT_TRUE(round.IsVisible(50, 2));
  EXPECT_FALSE(round.IsVisible(5, 5));  // outside the curve, inside its box
  Region bar;
  bar.CreateRect({40, 0, 20, 100});
  ASSERT_TRUE(round.Combine(bar, kExclude));
  EXPECT_FALSE(round.IsVisible(50, 50));
  EXPECT_TRUE(round.IsVisible(20, 50));

  // Two overlapping squares drawn the same way round: the overlap is inside
  // by the winding rule, outside by the alternate rule.
  const struct {
    int fillMode;
    bool overlapInside;
  } cases[] = {{kAlternate, false}, {kWinding, true}};
  for (const auto& [fillMode, overlapInside] : cases) {
    SCOPED_TRACE(fillMode);
    GraphicsPath squares;
    squares.Create(fillMode);
    squares.AddRectangle(0, 0, 20, 20);
    squares.AddRectangle(10, 10, 20, 20);
    Region region;
    ASSERT_TRUE(region.CreatePath(squares));
    EXPECT_TRUE(region.IsVisible(5, 5));
    EXPECT_EQ(region.IsVisible(15, 15), overlapInside);
  }
  GraphicsPath none;
  EXPECT_FALSE(round.CreatePath(none));
  EXPECT_EQ(LastStatus(), kInvalidParameter);
}

}  // namespace
}  // namespace fernwick::draw
