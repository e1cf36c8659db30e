// Where the skin's parts meet what they stand on: scroll bars whose painted
// parts are the parts that take the presses, a trackbar's thumb where its
// value is, a status line inside the border, and captions that read on the
// photograph.
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/custom_sites.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/program_skin.h"
#include "skin/controls/button.h"
#include "skin/controls/canvas.h"
#include "skin/controls/scroll_bar.h"
#include "skin/engine.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/test_form.h"

namespace fernwick::skin {
namespace {

class Fit : public testing::SkinnedForm {};

// One geometry for the painter and the style: 17 pixels across, arrow
// buttons 17 long; a point on a part's edge is that part for the hover and
// for the press.
TEST_F(Fit, ScrollBarPartsAreThePartsThatTakeThePresses) {
  runtime::FormDescription form = testing::TestForm();
  Open(form);
  for (int i = 0; i < 40; ++i) rt.AppendRow(window, "列表", {Gbk("1"), Gbk("一行")});
  auto& list = *static_cast<QTableView*>(rt.ControlWidget(window, "列表"));
  Settle();
  QScrollBar& bar = *list.verticalScrollBar();
  ASSERT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.width(), Metrics::ScrollBar_Extent);
  bar.setValue(bar.maximum() / 2);
  Settle();
  const controls::ScrollGeometry geometry = controls::GeometryOf(bar);
  const controls::ScrollParts parts = controls::PartsOf(geometry);
  // The arrow faces end before the thumb begins.
  EXPECT_LT(1 + Metrics::ScrollBar_ArrowFace, geometry.thumbStart);
  EXPECT_GT(bar.height() - Metrics::ScrollBar_Extent + 2, geometry.thumbEnd - 1);

  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.pageStep = bar.pageStep();
  option.singleStep = bar.singleStep();
  const auto styleAt = [&](QPoint p) {
    return bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, p, &bar);
  };
  const int x = bar.width() / 2, H = bar.height();
  const struct {
    QPoint at;
    controls::ScrollPart part;
    QStyle::SubControl control;
  } edges[] = {
      {{x, 0}, controls::ScrollPart::First, QStyle::SC_ScrollBarSubLine},
      {{x, Metrics::ScrollBar_Extent - 1},
       controls::ScrollPart::First,
       QStyle::SC_ScrollBarSubLine},
      {{x, geometry.thumbStart}, controls::ScrollPart::Thumb, QStyle::SC_ScrollBarSlider},
      {{x, geometry.thumbEnd - 1}, controls::ScrollPart::Thumb, QStyle::SC_ScrollBarSlider},
      {{x, H - Metrics::ScrollBar_Extent},
       controls::ScrollPart::Second,
       QStyle::SC_ScrollBarAddLine},
      {{x, H - 1}, controls::ScrollPart::Second, QStyle::SC_ScrollBarAddLine},
  };
  for (const auto& edge : edges) {
    SCOPED_TRACE(edge.at.y());
    EXPECT_EQ(controls::HitTestScrollBar(parts, edge.at), edge.part);
    EXPECT_EQ(styleAt(edge.at), edge.control);
  }
  // A press on each arrow's inner edge acts on that arrow.
  const int middle = bar.value();
  QTest::mousePress(&bar, Qt::LeftButton, {}, {x, Metrics::ScrollBar_Extent - 1});
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, {x, Metrics::ScrollBar_Extent - 1});
  EXPECT_EQ(bar.value(), middle - bar.singleStep());
  QTest::mousePress(&bar, Qt::LeftButton, {}, {x, H - Metrics::ScrollBar_Extent});
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, {x, H - Metrics::ScrollBar_Extent});
  EXPECT_EQ(bar.value(), middle);
}

// The painted thumb of a vertical trackbar stands where the slider keeps
// its value: the minimum at the bottom.
TEST_F(Fit, AVerticalTrackbarPaintsItsThumbAtItsValue) {
  runtime::FormDescription form = testing::TestForm();
  Open(form);
  QWidget& host = *rt.WindowWidget(window);
  auto* slider = new QSlider(Qt::Vertical, &host);
  slider->setGeometry(200, 60, 36, 130);
  slider->setRange(0, 5);
  slider->show();
  engine.SkinWindow(window, {});  // skinned already: nothing attaches twice
  Settle();
  // The painter's thumb is the style's handle for the slider's own option.
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = Qt::Vertical;
  option.minimum = 0;
  option.maximum = 5;
  option.upsideDown = true;  // as QSlider has it for a vertical slider
  option.sliderPosition = option.sliderValue = 0;
  const QRect bottom =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  option.sliderPosition = option.sliderValue = 5;
  const QRect top =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  ASSERT_GT(bottom.center().y(), top.center().y());
  // Home: the value's minimum; where a press at the bottom puts it.
  slider->setValue(5);
  QTest::keyClick(slider, Qt::Key_Home);
  EXPECT_EQ(slider->value(), 0);
  slider->setValue(0);
  const QImage atMinimum = slider->grab().toImage();
  slider->setValue(5);
  const QImage atMaximum = slider->grab().toImage();
  // The white thumb lights the handle's place at each end.
  const auto light = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)); };
  EXPECT_GT(light(atMinimum, bottom.center()), light(atMaximum, bottom.center()) + 20);
  EXPECT_GT(light(atMaximum, top.center()), light(atMinimum, top.center()) + 20);
}

// A label laid from the window's left edge starts its text inside the border.
TEST_F(Fit, TheStatusLineStartsInsideTheBorder) {
  runtime::FormDescription form = testing::TestForm();
  form.Add(runtime::ControlKind::Label, "状态", {0, 150, 310, 20}, "资源数：0");
  Open(form);
  auto& label = *static_cast<QLabel*>(rt.ControlWidget(window, "状态"));
  EXPECT_GE(label.contentsRect().left(), metrics::kBorderWidth);
  EXPECT_LE(label.contentsRect().right(),
            rt.WindowWidget(window)->width() - 1 - metrics::kBorderWidth);
  const auto& other = *static_cast<QLabel*>(rt.ControlWidget(window, "标签"));
  EXPECT_EQ(other.contentsRect().left(), 0);  // away from the border: as laid out
}

// --- Captions on the photograph ------------------------------------------------

// WCAG's relative luminance of an sRGB colour.
double Luminance(QRgb pixel) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) +
         0.0722 * linear(qBlue(pixel));
}

// The contrast of black text over the pixels of `area`, taken at the
// darkest tenth of them (a dark patch under a few glyphs counts).
double BlackTextContrast(const QImage& image, QRect area) {
  std::vector<double> luminances;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      luminances.push_back(Luminance(image.pixel(x, y)));
  if (luminances.empty()) return 0;
  std::sort(luminances.begin(), luminances.end());
  const double dark = luminances[luminances.size() / 10];
  return (dark + 0.05) / 0.05;
}

// Where a caption's glyphs stand in its control: from the text's left,
// as wide as the text, as tall as the font, centred down.
QRect CaptionBox(const QWidget& control, const QString& text, int left, int width) {
  const QFontMetrics metrics(control.font());
  const int w = std::min(metrics.horizontalAdvance(text), width);
  const int h = metrics.height();
  return QRect(left, (control.height() - h) / 2, std::max(1, w), h);
}

// What each caption stands on in the rendered window: the window's
// background under labels and check boxes, a push button's own face under
// its caption.
void ExpectCaptionsRead(Engine& engine, runtime::QtRuntime& rt, runtime::WindowId window) {
  SkinnedWindow& record = *engine.Record(engine.FindSkinnedWindow(window));
  QWidget& host = *rt.WindowWidget(window);
  const QImage background = *record.surfaces.background.Pixels();
  int captions = 0;
  for (QWidget* control : host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QString text;
    QRect box;
    QImage under = background;
    QPoint offset = control->mapTo(&host, QPoint(0, 0));
    if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text().isEmpty() && label->objectName() == QStringLiteral("透明标签2")
                 ? QStringLiteral("资源数：0")
                 : label->text();
      const QRect inside = label->contentsRect();
      box = CaptionBox(*label, text, inside.left(), inside.width());
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      text = check->text();
      const int left = 15 + 2;  // the glyph, its gap, the text's padding
      box = CaptionBox(*check, text, left, check->width() - left);
    } else if (auto* push = qobject_cast<QPushButton*>(control)) {
      text = push->text();
      std::optional<controls::ControlCanvas> canvas =
          controls::ControlCanvas::Make(record, *push, push->rect());
      ASSERT_TRUE(canvas);
      draw::Graphics graphics;
      graphics.CreateOnImage(canvas->Surface());
      controls::PaintPushButton(graphics, QRectF(push->rect()), 0, {}, engine.State().themeColour);
      under = *canvas->Surface().Pixels();
      offset = QPoint(0, 0);
      const int w = QFontMetrics(push->font()).horizontalAdvance(text);
      box = CaptionBox(*push, text, (push->width() - w) / 2, w);
    }
    if (text.isEmpty() || !control->isVisibleTo(&host)) continue;
    ++captions;
    const double contrast = BlackTextContrast(under, box.translated(offset));
    EXPECT_GE(contrast, 4.5) << text.toStdString() << " reads at " << contrast << " : 1";
  }
  EXPECT_GT(captions, 0);
}

TEST(CaptionContrast, EveryCaptionOfBothWindowsReadsOnThePhotograph) {
  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  engine.StartSkinEngine();
  app::Program program;
  app::MainWindow main(rt, program, engine);
  const runtime::WindowId window = main.Open();
  testing::PumpFor(100);
  ExpectCaptionsRead(engine, rt, window);
  const runtime::WindowId sites = rt.CreateForm(app::CustomSitesForm(), nullptr);
  app::ApplyProgramSkin(engine, sites);
  rt.ShowWindow(sites);
  testing::PumpFor(100);
  ExpectCaptionsRead(engine, rt, sites);
  rt.CloseWindow(sites);
  rt.CloseWindow(window);
  app::EndSearches(rt, program);
  testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
}

}  // namespace
}  // namespace fernwick::skin
