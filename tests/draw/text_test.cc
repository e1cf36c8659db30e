#include <gtest/gtest.h>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <map>

#include "draw/text_layout.h"
#include "tests/draw/draw_fixture.h"
#include "text/codec.h"

namespace fernwick::draw {
namespace {

class TextTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(HasChineseFont()) << "a Simplified Chinese font must be installed";
    ASSERT_TRUE(font.CreateFromFamilyName(Gbk("宋体"), 14, kRegular, kUnitPixel));
    ASSERT_TRUE(black.Create(0xFF000000));
    ASSERT_TRUE(format.Create());
  }

  // The rectangle that DrawString fills with the text's lines.
  QRectF Measure(const char* text, QRectF layout) {
    QRectF bounds(layout.topLeft(), QSizeF(0, 0));
    for (const PlacedLine& line : LayOutText(QString::fromUtf8(text), font.ToQt(), layout, &format))
      bounds = bounds.isNull() ? line.box : bounds.united(line.box);
    return bounds;
  }

  Font font;
  SolidBrush black;
  StringFormat format;
};

TEST_F(TextTest, FontsByFamilyName) {
  for (const char* name : {"宋体", "黑体", "SimSun", "SimHei"})
    EXPECT_TRUE(font.CreateFromFamilyName(Gbk(name), 12, kBold, kUnitPixel)) << name;
  EXPECT_FALSE(font.CreateFromFamilyName("No Such Family 12345", 12));
  FontFamily family;
  EXPECT_FALSE(family.CreateFromName("No Such Family 12345"));
  ASSERT_TRUE(family.CreateFromName(Gbk("宋体")));
  EXPECT_FALSE(family.ToQt().isEmpty());
}

// Every Chinese face name stands for one installed family, the one the
// controls take too: one Chinese font file is opened, not one per face.
TEST_F(TextTest, ChineseFacesShareOneFamily) {
  const QString chinese = ChineseFamily();
  ASSERT_FALSE(chinese.isEmpty());
  EXPECT_TRUE(QFontDatabase::hasFamily(chinese));
  for (const char* name : {"宋体", "黑体", "SimSun", "SimHei", "新宋体", "微软雅黑"}) {
    FontFamily family;
    ASSERT_TRUE(family.CreateFromName(Gbk(name))) << name;
    EXPECT_EQ(family.ToQt(), chinese) << name;
  }
}

// Whatever Chinese fonts a machine has, the choice is a face for
// simplified Chinese, and a title always gets a face.
TEST(ChineseFamilyChoice, PicksASimplifiedChineseFaceOrAtLeastOne) {
  const auto list = [](std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* name : names) out << QString::fromUtf8(name);
    return out;
  };
  const QString system = QStringLiteral("DejaVu Sans");
  struct Case {
    QStringList installed, simplified;
    const char* chosen;
  } cases[] = {
      {list({"AR PL UMing CN", "WenQuanYi Micro Hei"}), {}, "WenQuanYi Micro Hei"},
      // Only Noto CJK: its SC face, not the Japanese one listed first.
      {list({"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"}),
       list({"Noto Sans CJK JP", "Noto Sans CJK SC"}), "Noto Sans CJK SC"},
      {list({"DejaVu Sans", "Some Hei"}), list({"Some Hei"}), "Some Hei"},
      {list({"DejaVu Sans"}), {}, "DejaVu Sans"},  // no Chinese font: still a face
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickChineseFamily(c.installed, c.simplified, system).toStdString(), c.chosen);
}

TEST_F(TextTest, FontsFromAControlsFont) {
  QFont pixels(QStringLiteral("WenQuanYi Micro Hei"));
  pixels.setPixelSize(13);
  pixels.setBold(true);
  pixels.setUnderline(true);
  QFont points(QStringLiteral("AR PL UMing CN"), 9);
  points.setItalic(true);
  points.setStrikeOut(true);
  for (const QFont& control : {pixels, points}) {
    SCOPED_TRACE(control.family().toStdString());
    Font captions;
    ASSERT_TRUE(captions.CreateFromQFont(control));
    EXPECT_EQ(captions.ToQt(), control);
    Canvas(100, 30);
    ASSERT_TRUE(graphics.DrawString(Gbk("给我搜"), captions, black, {0, 0, 100, 30}, nullptr));
    EXPECT_FALSE(Ink(bitmap).isEmpty());
  }
  EndDrawing(token);
  EXPECT_FALSE(font.CreateFromQFont(pixels));
}

// The ink stays in the layout rectangle, inside the measured rectangle, and
// moves with the alignment; near and far, it keeps the padding from the edge.
TEST_F(TextTest, TextLiesInItsLayoutAndFollowsTheAlignment) {
  const QRectF layout(20, 10, 160, 40);
  for (const int alignment : {kNear, kCenter, kFar}) {
    for (const int lineAlignment : {kNear, kCenter, kFar}) {
      SCOPED_TRACE(::testing::Message() << alignment << " " << lineAlignment);
      Canvas(200, 60);
      format.SetAlignment(alignment);
      format.SetLineAlignment(lineAlignment);
      ASSERT_TRUE(graphics.DrawString(Gbk("百度网盘"), font, black, layout, &format));
      const QRectF bounds = Measure("百度网盘", layout);
      const QRect ink = Ink(bitmap);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_TRUE(layout.contains(QRectF(ink)));
      EXPECT_TRUE(bounds.adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
      const double pad = TextPadding(font.ToQt());
      const double measured[3] = {bounds.left() - 20 - pad, bounds.center().x() - 100,
                                  bounds.right() - 180 + pad};
      const double inked[3] = {ink.left() - 20.0 - pad, (ink.left() + ink.right() + 1) / 2.0 - 100,
                               ink.right() + 1 - 180.0 + pad};
      EXPECT_NEAR(measured[alignment], 0, 0.01);
      EXPECT_NEAR(inked[alignment], 0, 2);
      const double vertical[3] = {bounds.top() - 10, bounds.center().y() - 30,
                                  bounds.bottom() - 50};
      EXPECT_NEAR(vertical[lineAlignment], 0, 0.01);
    }
  }
}

// As the drawing interface lays text out: a sixth of an em of padding on
// each side, in what is drawn and in what is measured.
TEST_F(TextTest, TextKeepsAPaddingOfASixthOfAnEm) {
  ASSERT_TRUE(font.CreateFromFamilyName(Gbk("宋体"), 12, kRegular, kUnitPixel));
  EXPECT_DOUBLE_EQ(TextPadding(font.ToQt()), 2.0);
  Canvas(200, 30);
  ASSERT_TRUE(graphics.DrawString(Gbk("给我搜"), font, black, {10, 5, 180, 20}, &format));
  const QRect ink = Ink(bitmap);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 12);  // not at the layout's edge
  EXPECT_LE(ink.left(), 13);
  QRectF measured;
  ASSERT_TRUE(graphics.MeasureString(Gbk("给我搜"), font, {10, 5, 180, 20}, &format, &measured));
  const double advance = QFontMetricsF(font.ToQt()).horizontalAdvance(QString::fromUtf8("给我搜"));
  EXPECT_NEAR(measured.left(), 10, 0.01);
  EXPECT_NEAR(measured.width(), advance + 4, 0.01);
  // Far-aligned, the text ends the padding before the right edge.
  Canvas(200, 30);
  format.SetAlignment(kFar);
  ASSERT_TRUE(graphics.DrawString(Gbk("给我搜"), font, black, {10, 5, 180, 20}, &format));
  EXPECT_LE(Ink(bitmap).right() + 1, 188);
  EXPECT_GE(Ink(bitmap).right() + 1, 186);
}

TEST_F(TextTest, MeasuredSizeMatchesTheInk) {
  for (const char* text : {"百度网盘资源搜索", "给我搜", "Fernwick 1.0 搜索"}) {
    SCOPED_TRACE(text);
    Canvas(300, 40);
    const QRectF layout(10, 5, 0, 0);  // no limit
    ASSERT_TRUE(graphics.DrawString(Gbk(text), font, black, layout, &format));
    const QRectF bounds = Measure(text, layout);
    const QRect ink = Ink(bitmap);
    EXPECT_NEAR(ink.width(), bounds.width(), 2);
    EXPECT_NEAR(ink.left(), bounds.left(), 2);
    EXPECT_NEAR(bounds.left(), 10 + TextPadding(font.ToQt()), 0.01);
    // A line is as high as its font's lines, which holds the ink.
    EXPECT_NEAR(bounds.height(), QFontMetricsF(font.ToQt()).height(), 0.5);
    EXPECT_LE(ink.height(), bounds.height());
    EXPECT_TRUE(bounds.adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
  }
  EXPECT_EQ(Measure("", {10, 5, 100, 20}).size(), QSizeF(0, 0));
}

// A line three times the layout's width, not wrapped: every trimming but
// none ends it within the width, with no glyph cut in half.
TEST_F(TextTest, TrimmingShortensALineThatIsTooLong) {
  const char* text = "很长很长很长很长很长的名称";
  const QRectF layout(0, 0, 60, 20);
  ASSERT_TRUE(format.Create(kStringFormatNoWrap));
  std::map<int, QImage> drawn;
  for (const int trimming : {kTrimNone, kTrimCharacter, kTrimWord, kTrimEllipsisCharacter,
                             kTrimEllipsisWord, kTrimEllipsisPath}) {
    SCOPED_TRACE(trimming);
    Canvas(100, 20);
    format.SetTrimming(trimming);
    ASSERT_TRUE(graphics.DrawString(Gbk(text), font, black, layout, &format));
    const QRectF bounds = Measure(text, layout);
    const QRect ink = Ink(bitmap);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), 60);  // clipped to the layout in any case
    if (trimming == kTrimNone) {
      EXPECT_GT(bounds.width(), 3 * 60);
      EXPECT_GE(ink.right(), 57);  // a glyph cut at the edge
    } else {
      EXPECT_LE(bounds.width(), 60);
      EXPECT_GT(bounds.width(), 30);
      EXPECT_LE(ink.right(), bounds.right() + 1);
    }
    drawn[trimming] = *bitmap.Pixels();
  }
  EXPECT_NE(drawn[kTrimCharacter], drawn[kTrimEllipsisCharacter]);
  EXPECT_NE(drawn[kTrimEllipsisCharacter], drawn[kTrimEllipsisPath]);
}

// Wrapped into two lines that fit and more that do not: the first line stays
// whole; the second ends with an ellipsis only when asked.
TEST_F(TextTest, TrimmingKeepsTheWrappedLinesThatFit) {
  Canvas(70, 40);
  const double wide = 60 + 2 * TextPadding(font.ToQt());  // four characters and the padding
  const QRectF unlimited(0, 0, wide, 0);
  const QRectF two = Measure("很长很长\n很长很长", unlimited);
  const double spacing = two.height() - Measure("很", unlimited).height();
  ASSERT_GT(spacing, 10);
  const QRectF layout(0, 0, wide, two.height() + spacing / 2);  // room for two lines, not three
  format.SetTrimming(kTrimNone);
  graphics.DrawString(Gbk("很长很长\n很长很长"), font, black, layout, &format);
  const QImage plain = *bitmap.Pixels();
  const QRect first(0, 0, 70, static_cast<int>(spacing)), second(0, first.height(), 70, 40);

  for (const auto& [trimming, secondIsPlain] :
       {std::pair{kTrimCharacter, true}, std::pair{kTrimWord, true},
        std::pair{kTrimEllipsisCharacter, false}, std::pair{kTrimEllipsisWord, false}}) {
    SCOPED_TRACE(trimming);
    Canvas(70, 40);
    format.SetTrimming(trimming);
    ASSERT_TRUE(
        graphics.DrawString(Gbk("很长很长很长很长很长的名称"), font, black, layout, &format));
    EXPECT_EQ(Measure("很长很长很长很长很长的名称", layout), two);
    EXPECT_EQ(bitmap.Pixels()->copy(first), plain.copy(first));
    EXPECT_FALSE(Ink(bitmap, second).isEmpty());
    EXPECT_EQ(bitmap.Pixels()->copy(second) == plain.copy(second), secondIsPlain);
  }
}

}  // namespace
}  // namespace fernwick::draw
