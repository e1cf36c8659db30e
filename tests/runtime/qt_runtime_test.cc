/*
 * Checks the Qt runtime against the widgets it builds: the contract checks shared with the
 * headless runtime, widgets made from a form description, label text, how list rows appended here
 * or from workers reach the view and the screen, user input, popup menus, message boxes, the
 * before-show hook, key codes, the clipboard, posted calls and shutdown. The runtime's own store
 * answers RowCount, Cell, Selection and GetText at once, while the QTableView's model hears of
 * appended rows later, at the next frame or when RepaintList asks; many tests rest on that gap.
 * ShownList shows a window with its list and appends from a worker, and PaintedRegions records
 * what a widget is asked to paint. Work sent from other threads runs only while this thread
 * processes events, so the tests wait with PumpUntil.
 */
#include "runtime/qt/qt_runtime.h"

#include <gtest/gtest.h>
#include <QtCore/QThread>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "runtime/qt/key_codes.h"
#include "tests/runtime/runtime_contract.h"
#include "tests/support/qt_helpers.h"
#include "text/codec.h"
#include "text/text.h"

namespace fernwick::runtime {
namespace {

using testing::EventLog;
using testing::PumpUntil;
using testing::TestForm;

TEST(QtRuntime, KeepsThePropertyAndListRules) {
  QtRuntime rt("/nonexistent");
  testing::CheckPropertiesAndLists(rt);
}

// The callback is given a predicate for the workers being done and pumps until it holds: the
// workers' calls run on this thread, and only while it processes events.
TEST(QtRuntime, AppendsFromSeveralThreadsLoseNoRow) {
  QtRuntime rt("/nonexistent");
  testing::CheckAppendsFromThreads(rt, [](auto done) { ASSERT_TRUE(PumpUntil(done, 20000)); });
}

TEST(QtRuntime, BuildsWidgetsFromTheDescription) {
  QtRuntime rt("/nonexistent");
  runtime::FormDescription form = TestForm();
  // The tool tip is given in GBK and must come out as the same characters in a QString.
  form.controls[0].toolTip = Gbk("已停服（2016）");
  const WindowId w = rt.CreateForm(form, nullptr);
  EXPECT_EQ(rt.ControlWidget(w, form.controls[0].name)->toolTip(),
            QStringLiteral("已停服（2016）"));
  QWidget* window = rt.WindowWidget(w);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("测试"));
  EXPECT_EQ(window->size(), QSize(300, 200));
  auto* box = qobject_cast<QCheckBox*>(rt.ControlWidget(w, "选择框"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(5, 55, 100, 16));
  EXPECT_EQ(box->text(), QStringLiteral("勾选"));
  auto* list = qobject_cast<QTableView*>(rt.ControlWidget(w, "列表"));
  ASSERT_NE(list, nullptr);
  // Column 1 must be headed 乙 and be 120 pixels wide.
  EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("乙"));
  EXPECT_EQ(list->horizontalHeader()->sectionSize(1), 120);
  // The list selects one whole row at a time, cannot be edited, draws a grid and does not sort.
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->isSortingEnabled());
  rt.CloseWindow(w);
}

// Collects the regions that a widget is asked to paint.
class PaintedRegions final : public QObject {
 public:
  explicit PaintedRegions(QWidget& widget) { widget.installEventFilter(this); }
  QRegion region;

 protected:
  // Every paint event's region is added up, and returning false lets the widget paint as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST(QtRuntime, ALabelTooShortForItsTextEndsInAnEllipsis) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  QWidget* label = rt.ControlWidget(w, "标签");  // 80 pixels wide
  const Text whole = Gbk("已搜完 4/4 个网站，2 个失败：kuai.xunlei.com 被搜索引擎拦截");
  rt.SetText(w, "标签", whole);
  EXPECT_EQ(rt.GetText(w, "标签"), whole);  // the property keeps the whole text
  // The text does not fit, so the whole of it goes into the tool tip.
  EXPECT_EQ(label->toolTip(), QString::fromStdString(GbkToUtf8(whole)));
  // The last ink stays inside the label: no glyph is cut at its edge.
  const QImage shown = label->grab().toImage();
  // lastInk ends as the rightmost column holding an opaque, dark pixel.
  int lastInk = -1;
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y)
      if (qAlpha(shown.pixel(x, y)) > 128 && qGray(shown.pixel(x, y)) < 128) lastInk = x;
  // Ink short of the last column means no glyph runs into the edge; ink past the middle means the
  // label is still filled with text and ellipsis, not left mostly empty.
  EXPECT_LT(lastInk, shown.width() - 1);
  EXPECT_GT(lastInk, shown.width() / 2);
  rt.SetText(w, "标签", Gbk("短"));
  // A text that fits needs no tool tip, and the old one is cleared.
  EXPECT_EQ(label->toolTip(), QString());
}

TEST(QtRuntime, AnAppendedRowRepaintsOnlyItself) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  rt.ShowWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rt.WindowWidget(w)));
  auto* list = qobject_cast<QTableView*>(rt.ControlWidget(w, "列表"));
  rt.AppendRow(w, "列表", {"a"});
  ASSERT_TRUE(PumpUntil([&] { return list->model()->rowCount() == 1; }));
  // Paints still pending from the first row are done before recording starts.
  QCoreApplication::processEvents();

  PaintedRegions painted(*list->viewport());
  rt.AppendRow(w, "列表", {"b"});
  ASSERT_TRUE(PumpUntil([&] { return !painted.region.isEmpty(); }));
  QCoreApplication::processEvents();
  const QRect second = list->visualRect(list->model()->index(1, 0));
  // Only the band of row 1 across the viewport's width is painted, not the rows above it nor
  // anything below.
  EXPECT_EQ(painted.region.boundingRect(),
            QRect(0, second.top(), list->viewport()->width(), second.height()));
  EXPECT_EQ(list->verticalHeader()->count(), 2);  // the header counts the row all the same
  rt.CloseWindow(w);
}

// A shown test window and its report list, the list scrolled to the top.
struct ShownList {
  // Shows the window and waits until it is exposed, so that paints and the viewport's size are
  // real.
  explicit ShownList(QtRuntime& runtime)
      : rt(runtime), window(runtime.CreateForm(TestForm(), nullptr)) {
    rt.ShowWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(rt.WindowWidget(window)));
    list = qobject_cast<QTableView*>(rt.ControlWidget(window, "列表"));
  }
  ~ShownList() { rt.CloseWindow(window); }

  // Appends rows from a worker, one blocking call per row as a search does.
  void AppendFromWorker(int rows) {
    // Rows are numbered on from the current count, so a second call continues the numbering.
    const int first = rt.RowCount(window, "列表");
    std::atomic_bool done{false};
    // Each Batch blocks the worker until this thread runs it, so the worker only gets on while
    // PumpUntil below processes events; joining first would leave both waiting.
    std::thread worker([&] {
      for (int i = first; i < first + rows; ++i)
        rt.Batch([&] {
          rt.AppendRow(window, "列表", {DecimalText(i), "name"});
          rt.RepaintList(window, "列表");
          rt.SetText(window, "标签", DecimalText(rt.RowCount(window, "列表")));
        });
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 20000));
    worker.join();
  }
  // The scroll range that shows the last row at the bottom of the list.
  int FullRange() const {
    const int rows = rt.RowCount(window, "列表");  // also those the view has not heard of yet
    const int height = list->verticalHeader()->defaultSectionSize();
    // Per pixel: the height of all rows minus the viewport's, e.g. 40 rows of 30 pixels in a 150
    // pixel viewport give 1050.
    if (list->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
      return std::max(0, rows * height - list->viewport()->height());
    // Per row: rows minus the whole rows that fit, e.g. 40 rows with 5 fitting give 35.
    const int fit = list->viewport()->height() / height;
    return std::max(0, rows - fit);
  }
  // Lets the list catch up with its rows.
  void Settle() {
    // Waits for the scroll bar, which follows the rows only after a frame, to reach FullRange.
    EXPECT_TRUE(PumpUntil([&] { return list->verticalScrollBar()->maximum() == FullRange(); }));
  }

  QtRuntime& rt;
  const WindowId window;
  // Null until the constructor finds the window's 列表 view.
  QTableView* list = nullptr;
};

TEST(QtRuntime, RepaintingAListShowsTheRowJustAppended) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QTableView& list = *shown.list;
  PaintedRegions painted(*list.viewport());
  // One call, as a worker's row travels: no frame passes in between.
  rt.Batch([&] {
    rt.AppendRow(shown.window, "列表", {"a"});
    EXPECT_EQ(list.model()->rowCount(), 0);  // left for the next frame
    rt.RepaintList(shown.window, "列表");
    EXPECT_EQ(list.model()->rowCount(), 1);  // asked to be shown now
  });
  // Row 0 has a valid rectangle only because RepaintList gave the row to the model.
  const QRect first = list.visualRect(list.model()->index(0, 0));
  ASSERT_TRUE(first.isValid());
  ASSERT_TRUE(PumpUntil([&] { return painted.region.intersects(first); }));
  // Only row 0's band is painted, not the whole list.
  EXPECT_EQ(painted.region.boundingRect(),
            QRect(0, first.top(), list.viewport()->width(), first.height()));
}

TEST(QtRuntime, AClearedListIsRepaintedWhole) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QTableView& list = *shown.list;
  shown.AppendFromWorker(3);
  ASSERT_TRUE(PumpUntil([&] { return list.model()->rowCount() == 3; }));
  QCoreApplication::processEvents();

  PaintedRegions painted(*list.viewport());
  // Clearing reaches the view at once: the header counts no rows before any event is processed,
  // unlike an append.
  rt.DeleteAllRows(shown.window, "列表");
  EXPECT_EQ(list.verticalHeader()->count(), 0);
  // The whole viewport, not only the old rows, is repainted.
  ASSERT_TRUE(PumpUntil([&] { return painted.region.contains(list.viewport()->rect()); }));
}

TEST(QtRuntime, RowsAppendedToAShownListAllReachTheScreen) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  constexpr int kRows = 300;
  // The count as the label showed it when it was last painted.
  struct PaintedText final : QObject {
    // Each paint of the label records its text at that moment, so the last value is what the
    // screen last showed.
    QString text;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) text = qobject_cast<QLabel*>(watched)->text();
      return false;
    }
  } paintedCount;
  rt.ControlWidget(shown.window, "标签")->installEventFilter(&paintedCount);
  shown.AppendFromWorker(kRows);
  // The count and the cells read right at once, before the list has caught up.
  ASSERT_EQ(rt.RowCount(shown.window, "列表"), kRows);
  EXPECT_EQ(rt.Cell(shown.window, "列表", kRows - 1, 0), DecimalText(kRows - 1));
  EXPECT_EQ(rt.GetText(shown.window, "标签"), DecimalText(kRows));

  shown.Settle();
  QTableView& list = *shown.list;
  // Three hundred rows overflow the viewport, so the list can scroll.
  EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
  // The window paints at most once a frame, and its last change is painted.
  EXPECT_TRUE(PumpUntil([&] { return paintedCount.text == QString::number(kRows); }));
  // After scrolling to the bottom, the row under a point just above the viewport's bottom edge is
  // row 299, showing its text 299.
  list.scrollToBottom();
  QCoreApplication::processEvents();
  const QRect viewport = list.viewport()->rect();
  const QModelIndex lastShown = list.indexAt(QPoint(1, viewport.bottom() - 1));
  EXPECT_EQ(lastShown.row(), kRows - 1);
  EXPECT_EQ(lastShown.data().toString(), QString::number(kRows - 1));
  // The second column of the last row lies whole inside the viewport, not cut off.
  EXPECT_TRUE(viewport.contains(list.visualRect(list.model()->index(kRows - 1, 1))));
  // And every row in between can be scrolled to.
  list.scrollTo(list.model()->index(kRows / 2, 0), QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  // Row 150 now sits at the top.
  EXPECT_EQ(list.indexAt(QPoint(1, 1)).row(), kRows / 2);
}

TEST(QtRuntime, RowsAppendedBetweenFramesReachTheViewTogether) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QTableView& list = *shown.list;
  int notices = 0;
  // Counts the insertions the view's model reports for the 100 appends below.
  QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] { ++notices; });
  for (int i = 0; i < 100; ++i) rt.AppendRow(shown.window, "列表", {DecimalText(i), "name"});
  // The store has them at once: the count, the cells and the selection.
  EXPECT_EQ(rt.RowCount(shown.window, "列表"), 100);
  EXPECT_EQ(rt.Cell(shown.window, "列表", 99, 0), DecimalText(99));
  // The cell and the selection are changed on rows the view has not heard of; both must be carried
  // over when the rows arrive.
  rt.SetCell(shown.window, "列表", 3, 1, "renamed");
  rt.SetSelection(shown.window, "列表", 99);
  EXPECT_EQ(rt.Selection(shown.window, "列表"), 99);

  ASSERT_TRUE(PumpUntil([&] { return list.model()->rowCount() == 100; }));
  // The 100 rows come to the model in one insertion.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(list.model()->index(3, 1).data().toString(), QStringLiteral("renamed"));
  EXPECT_TRUE(list.selectionModel()->isRowSelected(99, {}));
}

TEST(QtRuntime, ARowsColourIsPaintedAndAHiddenRowTakesNoPlace) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QTableView& list = *shown.list;
  for (int i = 0; i < 3; ++i) rt.AppendRow(shown.window, "列表", {DecimalText(i), "name"});
  // Set before the view has heard of the rows, and after.
  rt.SetRowColour(shown.window, "列表", 0, 0x2E7D32u);
  // Row 0's colour and row 1's hiding are set before the model has the rows; row 2's colour after.
  rt.SetRowHidden(shown.window, "列表", 1, true);
  ASSERT_TRUE(PumpUntil([&] { return list.model()->rowCount() == 3; }));
  rt.SetRowColour(shown.window, "列表", 2, 0x9E9E9Eu);
  // A row colour covers all its cells: column 1 of row 0 and column 0 of row 2 both have it.
  EXPECT_EQ(list.model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0x2E7D32));
  EXPECT_EQ(list.model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x9E9E9E));
  // A row without a colour gives no foreground value, so the view uses its usual colour.
  EXPECT_FALSE(list.model()->index(1, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(list.isRowHidden(1));
  // The hidden row takes no height: row 2 starts right where row 0 ends.
  EXPECT_EQ(list.rowViewportPosition(2), list.rowViewportPosition(0) + list.rowHeight(0));
  rt.SetRowHidden(shown.window, "列表", 1, false);
  EXPECT_FALSE(list.isRowHidden(1));
  // The painted text of the green row is green.
  list.viewport()->repaint();
  // The repaint just before paints at once, so the grab holds the current colours.
  const QImage image = list.viewport()->grab().toImage();
  const QRect cell = list.visualRect(list.model()->index(0, 0));
  bool green = false;
  for (int x = cell.left(); x <= cell.right() && !green; ++x)
    for (int y = cell.top(); y <= cell.bottom() && !green; ++y) {
      const QColor pixel = image.pixelColor(x, y);
      // A pixel counts as green when green exceeds both red and blue by more than 40.
      green = pixel.green() > pixel.red() + 40 && pixel.green() > pixel.blue() + 40;
    }
  EXPECT_TRUE(green);
}

TEST(QtRuntime, TheScrollRangeFollowsTheRowsAfterAFrame) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QScrollBar& bar = *shown.list->verticalScrollBar();
  // The counts pass from no scroll range at 2 rows to one at 40, 41 and 200; the range must equal
  // FullRange at each.
  for (int rows : {2, 40, 41, 200}) {
    SCOPED_TRACE(rows);
    // Rows stay from the last round, so only the difference is appended.
    shown.AppendFromWorker(rows - rt.RowCount(shown.window, "列表"));
    shown.Settle();
    EXPECT_EQ(bar.maximum(), shown.FullRange());
    EXPECT_EQ(bar.maximum() > 0, rows > 5);
  }
  // Clearing the list takes the range back.
  rt.DeleteAllRows(shown.window, "列表");
  shown.Settle();
  EXPECT_EQ(bar.maximum(), 0);
}

TEST(QtRuntime, ARowAppendedBelowTheShownRowsPaintsNothing) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  shown.AppendFromWorker(30);
  shown.Settle();
  // A predicate that never holds makes PumpUntil a plain 100 ms pump.
  PumpUntil([] { return false; }, 100);  // the window has painted the first rows

  PaintedRegions painted(*shown.list->viewport());
  // The 30 rows already reach past the viewport, so the 5 new rows lie below what is shown and
  // nothing is repainted.
  shown.AppendFromWorker(5);
  shown.Settle();
  PumpUntil([] { return false; }, 100);  // any paint the rows asked for has happened
  // The top of any painted region is printed to help find a stray paint.
  EXPECT_TRUE(painted.region.isEmpty()) << painted.region.boundingRect().y();
}

TEST(QtRuntime, SelectionAndScrollPositionStayWhileRowsAreAppended) {
  QtRuntime rt("/nonexistent");
  ShownList shown(rt);
  QTableView& list = *shown.list;
  shown.AppendFromWorker(40);
  shown.Settle();
  rt.SetSelection(shown.window, "列表", 12);
  // Scrolls so that row 10 is at the top, away from the start.
  list.scrollTo(list.model()->index(10, 0), QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  const int position = list.verticalScrollBar()->value();
  ASSERT_GT(position, 0);

  shown.AppendFromWorker(200);
  shown.Settle();
  EXPECT_EQ(rt.Selection(shown.window, "列表"), 12);
  EXPECT_TRUE(list.selectionModel()->isRowSelected(12, {}));
  // The 200 appended rows leave the selected row 12, the scroll value and row 10 at the top all
  // where they were.
  EXPECT_EQ(list.verticalScrollBar()->value(), position);
  EXPECT_EQ(list.indexAt(QPoint(1, 1)).row(), 10);
}

TEST(QtRuntime, ANewLabelTextAsksTheWindowForNoLayout) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  rt.ShowWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rt.WindowWidget(w)));
  QWidget* label = rt.ControlWidget(w, "标签");
  const QRect geometry = label->geometry();
  struct LayoutRequests final : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      count += event->type() == QEvent::LayoutRequest ? 1 : 0;
      return false;
    }
  } requests;
  rt.WindowWidget(w)->installEventFilter(&requests);
  PaintedRegions painted(*label);
  // Twenty texts of changing length, the last being 资源数： followed by 18943.
  for (int i = 0; i < 20; ++i) rt.SetText(w, "标签", Gbk("资源数：") + DecimalText(i * 997));
  ASSERT_TRUE(PumpUntil([&] { return !painted.region.isEmpty(); }));
  QCoreApplication::processEvents();
  // The texts caused no layout request on the window, and the label kept its geometry.
  EXPECT_EQ(requests.count, 0);
  EXPECT_EQ(label->geometry(), geometry);
  EXPECT_EQ(rt.GetText(w, "标签"), Gbk("资源数：") + DecimalText(19 * 997));
  rt.CloseWindow(w);
}

TEST(QtRuntime, UserInputRaisesEvents) {
  QtRuntime rt("/nonexistent");
  EventLog log;
  const WindowId w = rt.CreateForm(TestForm(), log.Handler());
  rt.ShowWindow(w);
  auto* edit = qobject_cast<QLineEdit*>(rt.ControlWidget(w, "编辑框"));
  // Typing ab raises two KeyDown and two TextChanged events; Return raises a third KeyDown with
  // kKeyEnter.
  QTest::keyClicks(edit, QStringLiteral("ab"));
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::mouseClick(rt.ControlWidget(w, "选择框"), Qt::LeftButton, {}, QPoint(8, 8));
  auto* list = qobject_cast<QTableView*>(rt.ControlWidget(w, "列表"));
  rt.AppendRow(w, "列表", {"1"});
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  // Two TextChanged, three KeyDown, one Clicked and one LeftDoubleClick make seven; other kinds
  // may come too, so only counts by kind are checked.
  ASSERT_GE(log.events.size(), 7u);
  EXPECT_EQ(log.Count(EventKind::TextChanged), 2);
  int enter = 0;
  for (const Event& event : log.events)
    enter += event.kind == EventKind::KeyDown && event.keyCode == kKeyEnter ? 1 : 0;
  EXPECT_EQ(enter, 1);
  EXPECT_EQ(log.Count(EventKind::KeyDown), 3);  // "a", "b", Enter
  EXPECT_EQ(log.Count(EventKind::Clicked), 1);
  EXPECT_FALSE(rt.IsChecked(w, "选择框"));
  EXPECT_EQ(log.Count(EventKind::LeftDoubleClick), 1);
  EXPECT_EQ(rt.GetText(w, "编辑框"), "ab");
  rt.CloseWindow(w);
}

TEST(QtRuntime, PopupMenuShowsTheItemsInOrderAndRaisesTheChoice) {
  QtRuntime rt("/nonexistent");
  EventLog log;
  const WindowId w = rt.CreateForm(TestForm(), log.Handler());
  rt.ShowWindow(w);
  rt.PopupMenu(w, "菜单");
  // The menu is a QMenu child of the window, named after the form's menu.
  auto* menu = rt.WindowWidget(w)->findChild<QMenu*>(QStringLiteral("菜单"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("第一项"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("第二项"));
  // It opens 3 pixels right of and below the cursor.
  EXPECT_EQ(menu->pos(), QCursor::pos() + QPoint(3, 3));
  menu->actions()[1]->trigger();
  EXPECT_EQ(log.events.back().kind, EventKind::MenuSelected);
  // The event names the item, 二, not its text 第二项.
  EXPECT_EQ(log.events.back().control, "二");
  rt.CloseWindow(w);
}

// Turns a runtime answer code into the button AnswerNextMessageBox presses; any other code presses
// none.
QMessageBox::StandardButton ButtonOf(int answer) {
  switch (answer) {
    case kAnswerOk: return QMessageBox::Ok;
    case kAnswerCancel: return QMessageBox::Cancel;
    case kAnswerAbort: return QMessageBox::Abort;
    case kAnswerRetry: return QMessageBox::Retry;
    case kAnswerIgnore: return QMessageBox::Ignore;
    case kAnswerYes: return QMessageBox::Yes;
    case kAnswerNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

TEST(QtRuntime, MessageBoxesAnswerAsTheUserPressed) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  testing::CheckMessageBoxAnswers(
      rt, w, [](int answer) { testing::AnswerNextMessageBox(ButtonOf(answer)); });
  rt.CloseWindow(w);
}

TEST(QtRuntime, AClosedMessageBoxAnswersCancelOrItsOnlyButton) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  const struct {
    unsigned type;
    int expected;
  } cases[] = {{kBoxOk, 0}, {kBoxOkCancel, 1}, {kBoxYesNoCancel, 1}, {kBoxRetryCancel, 1}};
  // Closing with no button: the three boxes with Cancel all give 1 wherever Cancel stands among
  // their buttons, and the OK-only box gives 0, the same as pressing OK in the next test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    testing::AnswerNextMessageBox(QMessageBox::NoButton);
    EXPECT_EQ(SkinMessageBox(rt, w, "x", c.type, "t"), c.expected);
  }
  rt.CloseWindow(w);
}

TEST(QtRuntime, MessageBoxesShowTheTextsOverTheirOwner) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  // The hook sees each box before it is shown; its parent and modality are kept for the checks.
  rt.SetBeforeShowHook([&](QWidget* box) {
    parent = box->parentWidget();
    modality = box->windowModality();
  });
  QString text, title;
  // The text and title the next box shows are caught as well.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  EXPECT_EQ(SkinMessageBox(rt, w, Gbk("复制成功！"), kBoxOk, Gbk("提示")), 0);
  EXPECT_EQ(text, QStringLiteral("复制成功！"));
  EXPECT_EQ(title, QStringLiteral("提示"));
  EXPECT_EQ(parent, rt.WindowWidget(w));

  // The system box: no owner, modal for the whole program.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  SystemMessageBox(rt, Gbk("请不用分号结尾！"));
  EXPECT_EQ(text, QStringLiteral("请不用分号结尾！"));
  EXPECT_EQ(title, QStringLiteral("信息："));
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(modality, Qt::ApplicationModal);

  // A type the system does not know shows no box.
  parent = rt.WindowWidget(w);
  // parent was set to the window just before, so finding it unchanged shows the hook never ran and
  // no box was made.
  EXPECT_EQ(SkinMessageBox(rt, w, "x", 0xE, "t"), -1);
  EXPECT_EQ(parent, rt.WindowWidget(w));
  rt.CloseWindow(w);
}

TEST(QtRuntime, BeforeShowHookSeesEachWindowAndMessageBoxOnceBeforeItIsShown) {
  QtRuntime rt("/nonexistent");
  struct Seen {
    QWidget* widget;
    bool visible;
    bool onUserInterfaceThread;
    bool hasItsControls;
    bool isMessageBox;
  };
  std::vector<Seen> seen;
  std::vector<std::string> order;
  rt.SetBeforeShowHook([&](QWidget* window) {
    // Each call records the window, whether it is visible yet, the thread, whether its 列表 is
    // built, and whether it is a message box.
    seen.push_back({window, window->isVisible(), QThread::currentThread() == qApp->thread(),
                    window->findChild<QTableView*>(QStringLiteral("列表")) != nullptr,
                    qobject_cast<QMessageBox*>(window) != nullptr});
    order.push_back("hook");
  });
  const EventHandler handler = [&](WindowId, const Event& event) {
    if (event.kind == EventKind::Created) order.push_back("created");
  };

  // Made from a worker: the hook still runs on the user-interface thread.
  std::atomic<WindowId> w{0};
  // CreateForm from a worker waits for this thread, which must pump until the id comes back.
  std::thread worker([&] { w = rt.CreateForm(TestForm(), handler); });
  ASSERT_TRUE(PumpUntil([&] { return w.load() != 0; }, 60000));
  worker.join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].widget, rt.WindowWidget(w));
  EXPECT_FALSE(seen[0].visible);
  EXPECT_TRUE(seen[0].onUserInterfaceThread);
  EXPECT_TRUE(seen[0].hasItsControls);
  // The hook runs before the handler's Created event.
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "created"}));
  rt.ShowWindow(w);
  EXPECT_TRUE(rt.WindowWidget(w)->isVisible());

  testing::AnswerNextMessageBox(QMessageBox::Ok);
  SkinMessageBox(rt, w, "x", kBoxOk, "t");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].isMessageBox);
  EXPECT_FALSE(seen[1].visible);

  // A modal window, closed as soon as it exists.
  rt.ShowModal(
      TestForm(),
      [&](WindowId dialog, const Event& event) {
        if (event.kind != EventKind::Created) return;
        // The close is queued, so it runs from the event loop while ShowModal waits, after the
        // Created handler has returned; ShowModal then returns.
        QMetaObject::invokeMethod(
            qApp, [&rt, dialog] { rt.CloseWindow(dialog); }, Qt::QueuedConnection);
      },
      w);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[2].visible);
  EXPECT_FALSE(seen[2].isMessageBox);

  // Without the hook nothing more is passed.
  rt.SetBeforeShowHook(nullptr);
  // With the hook cleared, making and closing a window adds no record.
  rt.CloseWindow(rt.CreateForm(TestForm(), nullptr));
  EXPECT_EQ(seen.size(), 3u);
  rt.CloseWindow(w);
}

TEST(QtRuntime, KeysGiveTheProgramsKeyCodes) {
  const struct {
    Qt::Key key;
    int code;
  } cases[] = {
      {Qt::Key_A, 'A'},       {Qt::Key_Z, 'Z'},        {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},       {Qt::Key_F1, 0x70},      {Qt::Key_F12, 0x7B},
      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},     {Qt::Key_Backspace, 0x08},
      {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},   {Qt::Key_Down, 0x28},
      {Qt::Key_Delete, 0x2E}, {Qt::Key_Control, 0x11}, {Qt::Key_Exclam, 0},
      {Qt::Key_VolumeUp, 0},
  };
  // Keys with no program code, such as ! and volume up, give 0; Return and Enter give the same
  // code.
  for (const auto& c : cases) EXPECT_EQ(WindowsKeyCode(c.key), c.code) << c.key;
}

TEST(QtRuntime, ClipboardHoldsTheTextConvertedFromGbk) {
  QtRuntime rt("/nonexistent");
  rt.SetClipboardText(Gbk("电影 a.com"));
  // The Qt clipboard holds Unicode text; ClipboardText turns it back into the same GBK bytes.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("电影 a.com"));
  EXPECT_EQ(rt.ClipboardText(), Gbk("电影 a.com"));
}

TEST(QtRuntime, PostedChangesWaitTheirTurnWithoutTheirSenderWaiting) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  // The worker posts while this thread takes no calls: it must not wait.
  std::thread worker([&] {
    // Post only queues the call and returns true, so the worker ends without this thread pumping.
    for (int i = 0; i < 50; ++i)
      EXPECT_TRUE(rt.Post([&rt, w, i] { rt.AppendRow(w, "列表", {DecimalText(i)}); }));
  });
  worker.join();
  // Nothing posted has run yet, since this thread has processed no events.
  EXPECT_EQ(rt.RowCount(w, "列表"), 0);
  // A call that waits comes after what was posted before it.
  std::thread waiting([&] { rt.Batch([&] { rt.AppendRow(w, "列表", {Gbk("last")}); }); });
  // The waiting Batch runs after the 50 posted calls, so the list reaches 51 rows with last at the
  // end.
  ASSERT_TRUE(PumpUntil([&] { return rt.RowCount(w, "列表") == 51; }));
  waiting.join();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(rt.Cell(w, "列表", i, 0), DecimalText(i));
  EXPECT_EQ(rt.Cell(w, "列表", 50, 0), Gbk("last"));
  // Posted and not yet run at shutdown: dropped, and nothing is taken after.
  std::thread late([&] { rt.Post([&] { rt.AppendRow(w, "列表"); }); });
  late.join();
  // The call posted by late has not run; BeginShutdown drops it, and Post after it is refused.
  rt.BeginShutdown();
  EXPECT_FALSE(rt.Post([] { ADD_FAILURE() << "ran after shutdown"; }));
  PumpUntil([] { return false; }, 50);
  // Pumping after shutdown runs neither the dropped nor the refused call: the count stays 51.
  EXPECT_EQ(rt.RowCount(w, "列表"), 51);
}

TEST(QtRuntime, ShutdownReleasesAWorkerWaitingForTheUserInterfaceThread) {
  QtRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  std::atomic<int> appended{0};
  std::atomic_bool stop{false};
  std::promise<void> finished;
  std::thread worker([&] {
    // The worker leaves only once it sees ShuttingDown after an AppendRow has returned, so a call
    // that was waiting when shutdown began must come back for the loop to end.
    while (!rt.ShuttingDown() || !stop) {
      // Only calls that gave a row index count, so rows and appended must agree at the end.
      if (rt.AppendRow(w, "列表") >= 0) ++appended;
      if (rt.ShuttingDown()) stop = true;
    }
    finished.set_value();
  });
  // More than ten rows show the worker's calls go through while this thread pumps.
  ASSERT_TRUE(PumpUntil([&] { return appended.load() > 10; }));
  // The user-interface thread stops processing events and waits: the
  // worker's pending call must not keep it waiting.
  rt.BeginShutdown();
  // This thread no longer pumps: the worker must be let go by shutdown alone, within 60 seconds.
  const std::future_status released = finished.get_future().wait_for(std::chrono::seconds(60));
  EXPECT_EQ(released, std::future_status::ready) << "the worker still waits for this thread";
  if (released != std::future_status::ready)
    PumpUntil([&] { return false; }, 1000);  // lets the worker go, so that it can be joined
  worker.join();
  const int rows = rt.RowCount(w, "列表");
  EXPECT_EQ(rows, appended.load());
  // After shutdown a call from another thread gives -1 and adds no row.
  std::thread late([&] { EXPECT_EQ(rt.AppendRow(w, "列表"), -1); });
  late.join();
  EXPECT_EQ(rt.RowCount(w, "列表"), rows);
}

}  // namespace
}  // namespace fernwick::runtime
