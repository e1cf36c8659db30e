/*
 * Tests the main window on the Qt backend against real widgets: its title, size and centring, each
 * control's geometry, visibility, caption and check state, the result table's column titles, and
 * the About box. It also supplies Drive for QtRuntime, through which the shared closing tests
 * click, wait, close and end the event loop, and instantiates that suite for Qt.
 */
#include <gtest/gtest.h>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <chrono>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "tests/app/closing_tests.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/main_window_table.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::QtRuntime;
using runtime::WindowId;
using testing::PumpUntil;

// Only labels, line edits and buttons have a caption here; any other widget gives an empty string,
// which its expected caption must match.
QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  return {};
}

using MainWindowQt = testing::MainWindowTest<QtRuntime>;

TEST_F(MainWindowQt, ShowsEveryControlAtItsPlace) {
  // Storing the id in main lets TearDown close the window.
  const WindowId w = main = window.Open();
  QWidget* top = rt.WindowWidget(w);
  ASSERT_TRUE(top != nullptr);
  // Waits until the window is shown, so its geometry is final before it is compared.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Fernwick"));
  EXPECT_EQ(top->size(), QSize(690, 547));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of slack allows for the rounding of an odd difference between window and screen
  // sizes.
  EXPECT_LE(std::abs(top->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(top->geometry().center().y() - screen.center().y()), 1);

  for (const testing::ExpectedControl& control : testing::ExpectedMainControls()) {
    // Names the control in any failure below.
    SCOPED_TRACE(control.name);
    QWidget* widget = rt.ControlWidget(w, control.name);
    ASSERT_TRUE(widget != nullptr);
    const runtime::Rect& r = control.rect;
    EXPECT_EQ(widget->geometry(), QRect(r.left, r.top, r.width, r.height));
    EXPECT_EQ(widget->isVisible(), control.visible);
    EXPECT_EQ(CaptionOf(widget), QString::fromStdString(control.caption));
    // Only check boxes have a checked state to compare.
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      EXPECT_EQ(box->isChecked(), control.checked);
    }
  }

  auto* results = qobject_cast<QTableView*>(rt.ControlWidget(w, main_controls::kResults));
  ASSERT_TRUE(results != nullptr);
  EXPECT_EQ(results->model()->rowCount(), 0);
  QStringList titles;
  for (int c = 0; c < results->model()->columnCount(); ++c)
    titles << results->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles,
            (QStringList{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("地址"),
                         QStringLiteral("下载次数"), QStringLiteral("网盘"),
                         QStringLiteral("提取码"), QStringLiteral("状态")}));
  // Every column shows: nothing to scroll sideways.
  EXPECT_EQ(results->horizontalScrollBar()->maximum(), 0);
  // The header row must show, not just exist.
  EXPECT_TRUE(results->horizontalHeader()->isVisible());
}

TEST_F(MainWindowQt, AboutButtonShowsTheBox) {
  const WindowId w = main = window.Open();
  QString text, title;
  // Set up before the click, so that the box the click opens is answered with Ok and its text and
  // title are captured.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  QTest::mouseClick(rt.ControlWidget(w, main_controls::kAboutButton), Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("技术交流"));
  // The box shows the program's About text, its line breaks as they are.
  EXPECT_EQ(text, QString::fromStdString(GbkToUtf8(AboutText())));
}

}  // namespace
}  // namespace fernwick::app

namespace fernwick::testing {

template <>
struct Drive<runtime::QtRuntime> {
  static void Click(runtime::QtRuntime& rt, runtime::WindowId w, std::string_view control) {
    QTest::mouseClick(rt.ControlWidget(w, control), Qt::LeftButton);
  }
  static bool WaitUntil(runtime::QtRuntime&, const std::function<bool()>& done) {
    // Waits by pumping Qt events with a limit of 20000, so the workers' rows and the search's
    // progress reach the model meanwhile.
    return PumpUntil(done, 20000);
  }
  static void CloseAsTheUser(runtime::QtRuntime& rt, runtime::WindowId w) {
    // close() goes through the same close event as a user's close, so the program's own closing
    // handling runs.
    rt.WindowWidget(w)->close();
  }
  // The loop runs until something else ends it, as a session logout would.
  static void EndTheLoop() {
    // The timer fires inside exec, so exec returns after 100 ms with the window still open.
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

// Runs the three closing tests on the Qt backend.
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ClosingTest, runtime::QtRuntime);

}  // namespace fernwick::testing
