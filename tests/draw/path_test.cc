/*
 * Tests how GraphicsPath builds its outlines: rounded rectangles filled through Graphics, arc
 * start and direction, and text added as glyph outlines. Results are read through filled pixels or
 * through the QPainterPath returned by ToQt.
 */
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
  ASSERT_TRUE(path.AddRoundRect(0, 0, 100, 60, 20));  // corner arcs 20 across
  ASSERT_TRUE(graphics.FillPath(red, path));
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
  EXPECT_EQ(bitmap.GetPixel(99, 59), 0u);
  // The corner arc of diameter 20 has its centre at (10, 10). The pixel centre (2.5, 1.5) lies
  // about 11.3 from it, outside the radius of 10.
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0u);  // outside the corner's quarter circle
  EXPECT_EQ(bitmap.GetPixel(50, 30), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetPixel(50, 1), 0xFFFF0000u);
  // The pixel centre (10.5, 6.5) lies about 3.5 from the corner's centre, well inside the arc.
  EXPECT_EQ(bitmap.GetPixel(10, 6), 0xFFFF0000u);
  // The diameter is 1 to 100.
  GraphicsPath arcs;
  arcs.Create();
  // A diameter far larger than the rectangle still keeps the path's bounding box at exactly 100 x
  // 60.
  ASSERT_TRUE(arcs.AddRoundRect(0, 0, 100, 60, 500));
  EXPECT_NEAR(arcs.ToQt().boundingRect().width(), 100, 0.01);
  EXPECT_NEAR(arcs.ToQt().boundingRect().height(), 60, 0.01);
}

TEST_F(DrawTest, ArcsGoClockwiseFromTheXAxis) {
  GraphicsPath path;
  path.Create();
  // The 0 to 90 degree arc on a 100 x 100 ellipse starts at (100, 50) and ends at (50, 100). Since
  // y grows downward, that sweep is clockwise on screen.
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
  // The text is centred in a 40 x 20 layout, so its outline should centre near x 20.
  ASSERT_TRUE(path.AddString(Gbk("关闭"), family, kBold, 12, {0, 0, 40, 20}, &format));
  EXPECT_GT(path.PointCount(), 10);
  const QRectF bounds = path.ToQt().boundingRect();
  EXPECT_NEAR(bounds.center().x(), 20, 1.5);  // centred in the layout
  EXPECT_GT(bounds.width(), 18);              // two characters of 12 pixels
  EXPECT_LE(bounds.width(), 25);
}

}  // namespace
}  // namespace fernwick::draw
