// The skin where the only Chinese fonts are Noto CJK and the locale is not
// Chinese (ctest runs this with a fontconfig configuration that holds
// nothing else, under LANG=C): the faces the skin asks for by their Windows
// names resolve to the simplified-Chinese face, and every title is drawn.
#include <gtest/gtest.h>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "draw/draw.h"
#include "runtime/qt/qt_runtime.h"
#include "runtime/runtime.h"
#include "skin/engine.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

// Pixels in `area` of the surface that `near` accepts.
int Count(const draw::Bitmap& surface, QRect area, bool (*near)(QColor)) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      count += near(QColor::fromRgba(surface.GetPixel(x, y)));
  return count;
}

using OnlyNotoCjk = testing::SkinnedForm;

TEST_F(OnlyNotoCjk, TitlesAreDrawnInTheSimplifiedChineseFace) {
  const QStringList families = QFontDatabase::families();
  if (!families.contains(QStringLiteral("Noto Sans CJK SC")))
    GTEST_SKIP() << "Noto CJK is not installed (fonts-noto-cjk)";
  // Nothing else, beside Qt's generic names.
  const QStringList generic = {QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                               QStringLiteral("Monospace")};
  for (const QString& family : families)
    EXPECT_TRUE(family.startsWith(QStringLiteral("Noto")) || generic.contains(family))
        << family.toStdString();

  runtime::FormDescription form;
  form.name = "窗口";
  form.title = Gbk("标题文字");
  form.clientWidth = 320;
  form.clientHeight = 200;
  Open(form);
  for (const char* face : {"宋体", "黑体", "SimSun"}) {
    draw::FontFamily family;
    ASSERT_TRUE(family.CreateFromName(Gbk(face))) << face;
    EXPECT_EQ(family.ToQt(), QStringLiteral("Noto Sans CJK SC")) << face;
  }
  // The window's title: white text right of the icon.
  EXPECT_GT(Count(Record().surfaces.composition, QRect(29, 4, 60, 18),
                  [](QColor c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; }),
            20);

  // The box's title: dark text over its glow.
  int dark = -1;
  testing::WithNextBox(
      [&](QMessageBox& box) {
        if (const SkinnedWindow* record = testing::RecordOf(engine, box))
          dark = Count(record->surfaces.composition, QRect(8, 2, 50, 20),
                       [](QColor c) { return c.lightness() < 80; });
        box.button(QMessageBox::Ok)->click();
      },
      400);
  runtime::SkinMessageBox(rt, window, Gbk("一段说明文字"), runtime::kBoxOk, Gbk("提示标题"));
  EXPECT_GT(dark, 15);
}

}  // namespace
}  // namespace fernwick::skin
