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
#include <QtWidgets/QTableView>

#include <chrono>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/main_window_table.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/temp_dir.h"

namespace fernwick::app {
namespace {

using runtime::QtRuntime;
using runtime::WindowId;
using testing::PumpUntil;

QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  return {};
}

using MainWindowQt = testing::MainWindowTest<QtRuntime>;

TEST_F(MainWindowQt, ShowsEveryControlAtItsPlace) {
  const WindowId w = main = window.Open();
  QWidget* top = rt.WindowWidget(w);
  ASSERT_TRUE(top != nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Fernwick"));
  EXPECT_EQ(top->size(), QSize(690, 547));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(top->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(top->geometry().center().y() - screen.center().y()), 1);

  for (const testing::ExpectedControl& control : testing::ExpectedMainControls()) {
    SCOPED_TRACE(control.name);
    QWidget* widget = rt.ControlWidget(w, control.name);
    ASSERT_TRUE(widget != nullptr);
    const runtime::Rect& r = control.rect;
    EXPECT_EQ(widget->geometry(), QRect(r.left, r.top, r.width, r.height));
    EXPECT_EQ(widget->isVisible(), control.visible);
    EXPECT_EQ(CaptionOf(widget), QString::fromStdString(control.caption));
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
  EXPECT_EQ(titles, (QStringList{QStringLiteral("序号"), QStringLiteral("名称"),
                                 QStringLiteral("地址"), QStringLiteral("下载次数")}));
  EXPECT_TRUE(results->horizontalHeader()->isVisible());
}

TEST_F(MainWindowQt, AboutButtonShowsTheBox) {
  const WindowId w = main = window.Open();
  QString text, title;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text, &title);
  QTest::mouseClick(rt.ControlWidget(w, main_controls::kAboutButton), Qt::LeftButton);
  EXPECT_EQ(title, QStringLiteral("技术交流"));
  EXPECT_EQ(text.split(QLatin1Char('\n')).size(), 3);
}

TEST_F(MainWindowQt, ClosingWhileWorkersWriteEndsQuickly) {
  const WindowId w = main = window.Open();
  std::atomic<int> rows{0};
  for (int t = 0; t < 4; ++t) {
    program.SearchThreadTable.Start([&] {
      std::lock_guard lock(*program.ResultListLock);
      while (rt.AppendRow(w, main_controls::kResults, {"1", "name", "http://a/", ""}) >= 0) {
        rt.RepaintList(w, main_controls::kResults);
        ++rows;
      }
    });
  }
  ASSERT_TRUE(PumpUntil([&] { return rows.load() > 50; }));
  const auto start = std::chrono::steady_clock::now();
  rt.WindowWidget(w)->close();  // as the user closes it
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(program.SearchThreadTable.Running(), 0);
  EXPECT_EQ(program.ResultListLock, nullptr);
  EXPECT_FALSE(rt.WindowExists(w));
}

}  // namespace
}  // namespace fernwick::app
