// Scroll bars, edit boxes, report lists and their headers drawn by the skin,
// on real widgets offscreen.
#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <fstream>
#include <stdexcept>
#include <string>

#include "skin/controls/edit.h"
#include "skin/controls/list.h"
#include "skin/controls/scroll_bar.h"
#include "skin/engine.h"
#include "skin/painting.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/test_form.h"

namespace fernwick::skin::controls {
namespace {

template <typename Filter>
Filter& FilterOf(QObject& object) {
  for (QObject* child : object.children())
    if (auto* filter = dynamic_cast<Filter*>(child)) return *filter;
  throw std::logic_error("no such filter");
}

class ListSkins : public testing::SkinnedForm {
 protected:
  void SetUp() override { Open(testing::TestForm()); }

  template <typename T>
  T& Control(const char* name) {
    // static_cast does not check the type, so the named control's widget must really be a T.
    return *static_cast<T*>(rt.ControlWidget(window, name));
  }
};

TEST_F(ListSkins, EditsListsAndHeadersAreAttached) {
  const SkinnedWindow& record = Record();
  EXPECT_EQ(record.controls.edits.size(), 2u);  // the line edit and the multi-line one
  ASSERT_EQ(record.controls.lists.size(), 1u);
  ASSERT_EQ(record.controls.headers.size(), 1u);
  // The line edit's Kj_Ztys is 0, and the list's header carries Hw_FuID 1 as the first header
  // attached.
  EXPECT_EQ(Control<QWidget>("编辑框").property("Kj_Ztys").toInt(), 0);
  EXPECT_EQ(Control<QTableView>("列表").horizontalHeader()->property("Hw_FuID").toInt(), 1);
}

TEST_F(ListSkins, ScrollBarPartsAndLooks) {
  ScrollGeometry vertical{Qt::Vertical, {17, 200}, 17, 40, 90, true};
  const ScrollParts parts = PartsOf(vertical);
  // With these geometry values the thumb covers y = 60 but neither y = 100 nor y = 120. The corner
  // (1,1) still hits the first arrow, so edges belong to their part.
  const std::pair<QPoint, ScrollPart> hits[] = {
      {{8, 8}, ScrollPart::First},  {{8, 190}, ScrollPart::Second}, {{8, 60}, ScrollPart::Thumb},
      {{8, 120}, ScrollPart::None}, {{1, 1}, ScrollPart::First},  // edges count
      {{8, 100}, ScrollPart::None},
  };
  for (const auto& [point, part] : hits)
    EXPECT_EQ(HitTestScrollBar(parts, point), part) << point.x() << "," << point.y();
  const ScrollParts across = PartsOf({Qt::Horizontal, {200, 17}, 17, 40, 90, true});
  // The same numbers across: x = 8 is the first arrow and x = 60 the thumb.
  EXPECT_EQ(HitTestScrollBar(across, {8, 8}), ScrollPart::First);
  EXPECT_EQ(HitTestScrollBar(across, {60, 8}), ScrollPart::Thumb);

  // Over black: the thumb shows where it is, lighter when hovered, and not
  // at all on a bar that cannot scroll.
  const auto paint = [&](ScrollGeometry geometry, ScrollPart hover) {
    draw::Bitmap surface;
    surface.CreateFromSize(17, 200);
    draw::Graphics graphics;
    graphics.CreateOnImage(surface);
    graphics.Clear(0xFF000000);
    PaintScrollBar(graphics, geometry, hover, 0xFF8800, engine.State().images);
    return surface;
  };
  draw::Bitmap plain = paint(vertical, ScrollPart::None);
  draw::Bitmap hot = paint(vertical, ScrollPart::Thumb);
  ScrollGeometry unavailable = vertical;
  unavailable.available = false;
  draw::Bitmap off = paint(unavailable, ScrollPart::Thumb);
  const auto grey = [](draw::Argb c) { return qGray(static_cast<QRgb>(c)); };
  // The point (4,65) lies on the thumb. Hover lightens it, and on a bar that cannot scroll it
  // differs from the plain thumb. Hovering changes nothing there, nor on the first arrow at y = 8.
  EXPECT_GT(grey(hot.GetPixel(4, 65)), grey(plain.GetPixel(4, 65)));
  EXPECT_NE(plain.GetPixel(4, 65), off.GetPixel(4, 65));
  EXPECT_EQ(off.GetPixel(4, 65), paint(unavailable, ScrollPart::None).GetPixel(4, 65));
  EXPECT_EQ(off.GetPixel(4, 8), paint(unavailable, ScrollPart::None).GetPixel(4, 8));
}

TEST_F(ListSkins, EditFrameFollowsFocusAndHover) {
  QLineEdit& edit = Control<QLineEdit>("编辑框");
  EditProcedure& procedure = FilterOf<EditProcedure>(edit);
  QFocusEvent out(QEvent::FocusOut), in(QEvent::FocusIn);
  // The sequence shows that focus is remembered under hover: Leave from Hot goes back to Focused,
  // not to Idle, and only FocusOut gives Idle.
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(procedure.Frame(), EditFrame::Idle);
  QApplication::sendEvent(&edit, &in);
  EXPECT_EQ(procedure.Frame(), EditFrame::Focused);
  testing::SendMouse(edit, QEvent::MouseMove, {10, 5});
  EXPECT_EQ(procedure.Frame(), EditFrame::Hot);
  testing::SendPlain(edit, QEvent::Leave);
  EXPECT_EQ(procedure.Frame(), EditFrame::Focused);
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(procedure.Frame(), EditFrame::Idle);

  // The frame's pixels over black: grey when idle, the theme when focused.
  const auto frame = [&](EditFrame state) {
    draw::Bitmap surface;
    surface.CreateFromSize(100, 20);
    draw::Graphics graphics;
    graphics.CreateOnImage(surface);
    graphics.Clear(0xFFFFFFFF);
    PaintEditFrame(graphics, {100, 20}, state, engine.State());
    // The frame is sampled on its top row, at x = 50.
    return QColor::fromRgba(surface.GetPixel(50, 0));
  };
  // Idle is a neutral grey (red equals blue, below 200). Focused is blue by a margin of 60, and
  // hot is only bluish.
  EXPECT_LT(frame(EditFrame::Idle).red(), 200);
  EXPECT_EQ(frame(EditFrame::Idle).red(), frame(EditFrame::Idle).blue());
  EXPECT_GT(frame(EditFrame::Focused).blue(), frame(EditFrame::Focused).red() + 60);
  EXPECT_GT(frame(EditFrame::Hot).blue(), frame(EditFrame::Hot).red());

  // Typing shows the text over the veiled picture: the line edit has no
  // base of its own.
  EXPECT_EQ(edit.palette().color(QPalette::Base).alpha(), 0);
}

TEST_F(ListSkins, AppendedRowsRepaintOnlyTheirRowAndScrolledTextRepaintsWhole) {
  auto& list = Control<QTableView>("列表");
  ListProcedure& procedure = FilterOf<ListProcedure>(list);
  rt.AppendRow(window, "列表", {Gbk("一")});
  // Settling after the first append keeps its paints out of the baseline counted next.
  Settle();
  // The next row's first paint is that row alone.
  const int paints = procedure.ViewportPaints();
  rt.AppendRow(window, "列表", {Gbk("二")});
  ASSERT_TRUE(testing::PumpUntil([&] { return procedure.ViewportPaints() > paints; }));
  const int rowHeight = list.verticalHeader()->defaultSectionSize();
  // Only the new row is repainted: the painted region's bounding height is at most one row, plus 1
  // pixel of slack.
  EXPECT_LE(procedure.LastViewportArea().boundingRect().height(), rowHeight + 1);
  // No white row backgrounds: the list draws over the veiled picture.
  EXPECT_EQ(list.palette().color(QPalette::Base).alpha(), 0);

  auto& text = Control<QPlainTextEdit>("多行");
  QString lines;
  // Forty lines give the text a scroll range, which the ASSERT below checks before scrolling.
  for (int i = 0; i < 40; ++i) lines += QStringLiteral("line %1\n").arg(i);
  text.setPlainText(lines);
  Settle();
  QScrollBar& bar = *text.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  bool whole = false;
  QObject watch;
  struct Spy : QObject {
    bool* whole;
    QWidget* viewport;
    Spy(bool* w, QWidget* v) : whole(w), viewport(v) {}
    // whole becomes true once any paint of the viewport covers its full rect. The filter returns
    // false, so the viewport still gets every event.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == viewport && e->type() == QEvent::Paint)
        *whole =
            *whole || static_cast<QPaintEvent*>(e)->region().boundingRect() == viewport->rect();
      return false;
    }
  } spy(&whole, text.viewport());
  text.viewport()->installEventFilter(&spy);
  bar.setValue(bar.maximum() / 2);
  EXPECT_TRUE(testing::PumpUntil([&] { return whole; }, 2000));
  // The filter is removed before spy goes out of scope with the test.
  text.viewport()->removeEventFilter(&spy);
}

TEST_F(ListSkins, HeaderHotAndPressedSections) {
  QHeaderView& header = *Control<QTableView>("列表").horizontalHeader();
  QWidget& viewport = *header.viewport();
  HeaderSkin& record = Record().controls.headers[0];
  // Ten pixels past the start of section index 1 lies inside the second section. The record
  // numbers sections from 1, so this is item 2, and 0 means none.
  const int second = header.sectionViewportPosition(1) + 10;
  testing::SendMouse(viewport, QEvent::MouseMove, {double(second), 5});
  EXPECT_EQ(record.hotItem, 2);
  testing::SendMouse(viewport, QEvent::MouseButtonPress, {double(second), 5}, Qt::LeftButton);
  EXPECT_EQ(record.pressedItem, 2);
  testing::SendMouse(viewport, QEvent::MouseButtonRelease, {double(second), 5}, Qt::LeftButton);
  EXPECT_EQ(record.pressedItem, 0);
  testing::SendPlain(viewport, QEvent::Leave);
  EXPECT_EQ(record.hotItem, 0);

  // The looks: hot is darker below, pressed lighter below, both on the theme.
  const auto section = [&](bool hot, bool pressed) {
    draw::Bitmap surface;
    surface.CreateFromSize(80, 20);
    draw::Graphics graphics;
    graphics.CreateOnImage(surface);
    graphics.Clear(0xFFFFFFFF);
    draw::Font font;
    font.CreateFromFamilyName(Gbk("宋体"), 12, draw::kRegular, draw::kUnitPixel);
    // The header text is far wider than 80 pixels, so the checks below also hold with text that
    // overflows the section.
    PaintHeaderSection(graphics, {{80, 20}, Gbk("名称很长很长很长很长很长很长"), hot, pressed},
                       true, font, engine.State());
    return surface;
  };
  draw::Bitmap normal = section(false, false);
  draw::Bitmap hot = section(true, false);
  draw::Bitmap pressed = section(false, true);
  const auto grey = [](draw::Argb c) { return qGray(static_cast<QRgb>(c)); };
  // Row 18 is near the section's bottom: hot darkens it and pressed lightens it, each against the
  // normal look.
  EXPECT_LT(grey(hot.GetPixel(40, 18)), grey(normal.GetPixel(40, 18)));
  EXPECT_GT(grey(pressed.GetPixel(40, 18)), grey(normal.GetPixel(40, 18)));
  // The separator one pixel inside the right edge.
  EXPECT_LT(grey(normal.GetPixel(79, 2)), grey(normal.GetPixel(70, 2)));
}

}  // namespace
}  // namespace fernwick::skin::controls
