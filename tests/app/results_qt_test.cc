// The result menu, the clipboard and the custom sites window as real widgets.
#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include "app/custom_sites.h"
#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/qt/qt_runtime.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::QtRuntime;
using runtime::WindowId;

// Opens the main window as a real widget and waits until it is exposed, so widget lookups and
// synthetic mouse events reach a shown window.
class ResultsQtTest : public testing::MainWindowTest<QtRuntime> {
 protected:
  void SetUp() override {
    main = window.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rt.WindowWidget(main)));
  }
};

// After a filter the visible list is the filtered copy, yet copy-title takes its text from the
// selected row of the first list. Row 0 there is the first name, which the filtered list does not
// hold.
TEST_F(ResultsQtTest, MenuOnTheFilteredListCopiesFromTheFirstList) {
  rt.AppendRow(main, main_controls::kResults, {"1", Gbk("电影合集"), "http://a/1", ""});
  rt.AppendRow(main, main_controls::kResults, {"2", Gbk("电视剧"), "http://a/2", ""});
  rt.SetSelection(main, main_controls::kResults, 0);
  rt.SetText(main, main_controls::kFilter, Gbk("电视"));
  QTest::mouseClick(rt.ControlWidget(main, main_controls::kFilterButton), Qt::LeftButton);
  auto* filtered = qobject_cast<QTableView*>(rt.ControlWidget(main, main_controls::kFiltered));
  ASSERT_TRUE(filtered->isVisible());
  filtered->selectRow(0);
  // A right click on the filtered list.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 10), QCursor::pos());
  QCoreApplication::sendEvent(filtered->viewport(), &click);
  auto* menu =
      rt.WindowWidget(main)->findChild<QMenu*>(QString::fromUtf8(main_controls::kResultMenu));
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* action : menu->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("打开资源地址"), QStringLiteral("复制地址"),
                                QStringLiteral("复制链接和提取码"), QStringLiteral("复制标题"),
                                QStringLiteral("只看此网盘"), QStringLiteral("全部导出"),
                                QStringLiteral("导出CSV"), QStringLiteral("检测有效性"),
                                QStringLiteral("检测全部"), QStringLiteral("隐藏失效")}));
  QString text;
  // Answers the next message box with OK and captures its text, because the copy action shows a
  // modal confirmation.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  // Index 3 is the copy-title item in the order checked just above.
  menu->actions()[3]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("电影合集"));
  EXPECT_EQ(text, QStringLiteral("复制成功！"));
}

// The dialog runs modally inside the click below, so a 10 ms timer inspects it from within that
// loop. Once it finds the visible dialog, it records the title, size, shown text and button
// captions, types new text and presses OK. It stops itself first, so it acts only once.
TEST_F(ResultsQtTest, CustomSitesWindowEditsUrlTxt) {
  program.CustomSitesText = "old.com";
  QRect geometry;
  QString title, shown;
  QStringList buttons;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible() || top->windowTitle() != QStringLiteral("设置-其他网盘")) continue;
      poll.stop();
      title = top->windowTitle();
      geometry = top->geometry();
      auto* edit = top->findChild<QPlainTextEdit*>(QString::fromUtf8(custom_controls::kSites));
      shown = edit->toPlainText();
      for (const char* name :
           {custom_controls::kHelp, custom_controls::kCancel, custom_controls::kOk})
        buttons << top->findChild<QPushButton*>(QString::fromUtf8(name))->text();
      edit->setPlainText(QStringLiteral("a.com;\n b.com ;;中文.com"));
      QTest::mouseClick(top->findChild<QPushButton*>(QString::fromUtf8(custom_controls::kOk)),
                        Qt::LeftButton);
      return;
    }
  });
  poll.start(10);
  QTest::mouseClick(rt.ControlWidget(main, main_controls::kCustomBox), Qt::LeftButton, {},
                    QPoint(8, 12));
  EXPECT_EQ(title, QStringLiteral("设置-其他网盘"));
  EXPECT_EQ(geometry.size(), QSize(381, 236));
  EXPECT_EQ(shown, QStringLiteral("old.com"));
  EXPECT_EQ(buttons,
            (QStringList{QStringLiteral("帮助"), QStringLiteral("取消"), QStringLiteral("确定")}));
  // The saved text has each lone LF turned into CR LF and the Chinese part in GBK; the file on
  // disk must hold exactly these bytes.
  const Text saved = "a.com;\r\n b.com ;;" + Gbk("中文.com");
  EXPECT_EQ(program.CustomSitesText, saved);
  EXPECT_EQ(dir.Read("url.txt"), saved.bytes());
}

}  // namespace
}  // namespace fernwick::app
