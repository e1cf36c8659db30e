// The skin at the screen's device pixel ratio, which the run sets
// (QT_SCALE_FACTOR; ctest runs this at 1, 1.5 and 2): the caption's title and
// buttons, a check box's caption and a message box reach the screen drawn at
// its pixels, not blown up from a picture of one pixel a unit.
// FERNWICK_SCREENSHOTS=FOLDER keeps what was grabbed.
#include <gtest/gtest.h>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/qt/qt_runtime.h"
#include "runtime/runtime.h"
#include "skin/engine.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

double ScreenRatio() {
  return QGuiApplication::primaryScreen()->devicePixelRatio();
}

int Luminance(QRgb pixel) {
  return (qRed(pixel) * 3 + qGreen(pixel) * 6 + qBlue(pixel)) / 10;
}

// Of the neighbouring pixels that lie in one unit, at an edge of the picture
// (the pixels either side of the pair differ plainly), the share that differ
// themselves: 0 for a picture blown up from one pixel a unit, well above for
// one drawn at the screen's pixels. -1 when the ratio puts no two pixels in
// one unit.
double DetailWithinUnits(const QImage& shot, QRect units, double ratio) {
  const auto unit = [ratio](int pixel) { return static_cast<int>(std::floor(pixel / ratio)); };
  const QRect area(
      QPoint(static_cast<int>(units.left() * ratio) + 1, static_cast<int>(units.top() * ratio) + 1),
      QPoint(static_cast<int>((units.right() + 1) * ratio) - 3,
             static_cast<int>((units.bottom() + 1) * ratio) - 3));
  int pairs = 0, differ = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb here = shot.pixel(x, y);
      if (unit(x) == unit(x + 1) &&
          std::abs(Luminance(shot.pixel(x - 1, y)) - Luminance(shot.pixel(x + 2, y))) > 48) {
        ++pairs;
        differ += here != shot.pixel(x + 1, y);
      }
      if (unit(y) == unit(y + 1) &&
          std::abs(Luminance(shot.pixel(x, y - 1)) - Luminance(shot.pixel(x, y + 2))) > 48) {
        ++pairs;
        differ += here != shot.pixel(x, y + 1);
      }
    }
  if (pairs == 0) return -1;
  return static_cast<double>(differ) / pairs;
}

// What the widget shows, at the screen's pixels; kept when asked to.
QImage Shot(QWidget& widget, const std::string& name) {
  const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  if (const char* folder = std::getenv("FERNWICK_SCREENSHOTS"); folder && *folder)
    shot.save(QString::fromStdString(std::string(folder) + "/" + name + "-" +
                                     std::to_string(ScreenRatio()).substr(0, 3) + ".png"));
  return shot;
}

// A window titled in Chinese with a check box, skinned as the program skins
// its windows.
class AtTheScreensRatio : public testing::SkinnedForm {
 protected:
  void SetUp() override {
    runtime::FormDescription form;
    form.name = "窗口";
    form.title = Gbk("标题文字");
    form.clientWidth = 320;
    form.clientHeight = 200;
    form.Add(runtime::ControlKind::CheckBox, "选择框", {10, 60, 140, 16}, "勾选这一项");
    Open(form);
  }
};

TEST_F(AtTheScreensRatio, TheCaptionAndACheckBoxCaptionAreDrawnAtTheScreensPixels) {
  const double ratio = ScreenRatio();
  QWidget& widget = *rt.WindowWidget(window);
  const SkinnedWindow& record = Record();
  const draw::Bitmap& composition = record.surfaces.composition;
  EXPECT_EQ(composition.Ratio(), ratio);
  EXPECT_EQ(composition.Width(), static_cast<unsigned>(widget.width()));
  EXPECT_EQ(composition.Pixels()->width(), static_cast<int>(std::ceil(widget.width() * ratio)));
  EXPECT_EQ(engine.State().images.close.Ratio(), ratio);

  const QImage shot = Shot(widget, "window");
  ASSERT_EQ(shot.width(), static_cast<int>(std::lround(widget.width() * ratio)));
  if (ratio == 1) return;  // nothing to blow up
  const auto* box = widget.findChild<QWidget*>(QStringLiteral("选择框"));
  ASSERT_NE(box, nullptr);
  const QRect caption(box->mapTo(&widget, QPoint(16, 0)), QSize(box->width() - 16, box->height()));
  const struct {
    const char* what;
    QRect units;
  } parts[] = {
      {"title", QRect(29, 4, 60, 18)},
      {"close button", QRect(widget.width() - 40, 2, 36, 18)},
      {"check box caption", caption},
  };
  for (const auto& part : parts) {
    const double detail = DetailWithinUnits(shot, part.units, ratio);
    EXPECT_GT(detail, 0.3) << part.what;
  }
}

TEST_F(AtTheScreensRatio, SurfacesOfAnotherRatioAreDrawnAgain) {
  // As when the window comes from a screen of another ratio.
  const double ratio = ScreenRatio();
  QWidget& widget = *rt.WindowWidget(window);
  SkinnedWindow& record = Record();
  record.surfaces.composition = draw::Bitmap();
  record.surfaces.composition.CreateFromSize(widget.width(), widget.height(), ratio == 1 ? 2 : 1);
  record.surfaces.dirty = false;
  widget.repaint();
  EXPECT_EQ(record.surfaces.composition.Ratio(), ratio);
}

TEST_F(AtTheScreensRatio, AMessageBoxIsDrawnAtTheScreensPixels) {
  const double ratio = ScreenRatio();
  bool seen = false;
  testing::WithNextBox(
      [&](QMessageBox& box) {
        const SkinnedWindow* record = testing::RecordOf(engine, box);
        seen = record != nullptr;
        EXPECT_EQ(seen ? record->surfaces.composition.Ratio() : 0, ratio);
        const QImage shot = Shot(box, "box");
        if (ratio != 1) {
          EXPECT_GT(DetailWithinUnits(shot, QRect(8, 3, 40, 20), ratio), 0.3);
        }
        box.button(QMessageBox::Ok)->click();
      },
      400);  // once it has faded in
  runtime::SkinMessageBox(rt, window, Gbk("一段说明文字"), runtime::kBoxOk, Gbk("提示标题"));
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace fernwick::skin
