// The program's message boxes in the skin: their size and shape, the
// painted close button, the answers, the fade-in, and the plain system box
// beside them.
#include <gtest/gtest.h>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <fstream>
#include <functional>
#include <string>

#include "skin/engine.h"
#include "skin/message_box.h"
#include "skin/painting.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/test_form.h"

namespace fernwick::skin {
namespace {

using runtime::WindowId;

// Runs `act` on the next message box once it has been painted and faded in.
void WithNextBox(const std::function<void(QMessageBox&)>& act) {
  testing::WithNextBox(act, 400);
}

class SkinnedBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.StartSkinEngine();
    engine.SetSkinTheme({}, testing::Background(), std::nullopt, 0xFF8800,
                        skin_api::PictureMode::Stretched);
    window = rt.CreateForm(testing::TestForm(), nullptr);
    engine.SkinWindow(window, {});
    rt.ShowWindow(window);
  }
  void TearDown() override {
    rt.CloseWindow(window);
    testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 2000);
  }
  SkinnedWindow* BoxRecord(QMessageBox& box) { return testing::RecordOf(engine, box); }

  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  WindowId window = 0;
};

TEST_F(SkinnedBoxes, AnswersAndThePaintedCloseButton) {
  struct Case {
    unsigned type;
    const char* press;  // a button's text, or nullptr for the painted close button
    int answer;
  };
  const Case cases[] = {
      {runtime::kBoxOk, "确定", 0},        {runtime::kBoxOk, nullptr, 0},
      {runtime::kBoxOkCancel, "确定", 0},  {runtime::kBoxOkCancel, "取消", 1},
      {runtime::kBoxOkCancel, nullptr, 1},
  };
  for (const Case& c : cases) {
    WithNextBox([&](QMessageBox& box) {
      if (c.press != nullptr) {
        for (QPushButton* button : box.findChildren<QPushButton*>())
          if (button->text() == QString::fromUtf8(c.press)) button->click();
        return;
      }
      const QPoint close(box.width() - 18, 12);
      testing::SendMouse(box, QEvent::MouseMove, close);
      testing::SendMouse(box, QEvent::MouseButtonPress, close, Qt::LeftButton);
      testing::SendMouse(box, QEvent::MouseButtonRelease, close, Qt::LeftButton);
    });
    EXPECT_EQ(runtime::SkinMessageBox(rt, window, Gbk("内容"), c.type, Gbk("提示")), c.answer)
        << c.type << " " << (c.press ? c.press : "close");
  }
}

// Over the middle of the owner, whole on the screen when the owner stands
// at its edge, and over the middle of the screen without an owner.
TEST_F(SkinnedBoxes, StandOverTheirOwnerAndWholeOnTheScreen) {
  QWidget& owner = *rt.WindowWidget(window);
  const QRect screen = owner.screen()->availableGeometry();
  struct Case {
    QPoint owner;  // where the owner stands; none without one
    bool owned;
  };
  const Case cases[] = {{{100, 80}, true},
                        {{screen.right() - 60, screen.bottom() - 40}, true},
                        {{-200, -150}, true},
                        {{}, false}};
  for (const Case& c : cases) {
    if (c.owned) owner.move(c.owner);
    QRect shown;
    WithNextBox([&](QMessageBox& box) {
      shown = box.geometry();
      box.button(QMessageBox::Ok)->click();
    });
    runtime::SkinMessageBox(rt, c.owned ? window : 0, Gbk("一段说明文字"), runtime::kBoxOk,
                            Gbk("提示"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y();
    if (c.owned && c.owner == QPoint(100, 80)) {
      EXPECT_EQ(shown.center(), owner.frameGeometry().center());
    } else if (c.owned) {
      EXPECT_TRUE(shown.intersects(owner.frameGeometry().intersected(screen)) ||
                  !owner.frameGeometry().intersects(screen))
          << "as near its owner as the screen lets it";
    } else {
      EXPECT_EQ(shown.center(), screen.center());
    }
  }
}

TEST_F(SkinnedBoxes, WiderRoundedHoveredAndFadedIn) {
  int plainWidth = 0;
  WithNextBox([&](QMessageBox& box) {
    plainWidth = box.width();
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    box.button(QMessageBox::Ok)->click();
  });
  runtime::SystemMessageBox(rt, Gbk("一段说明文字"), Gbk("提示"));

  WithNextBox([&](QMessageBox& box) {
    SkinnedWindow* record = BoxRecord(box);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(box.width(), plainWidth + 6);
    const QRegion shape = box.mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(2, 0)));
    EXPECT_TRUE(shape.contains(QPoint(box.width() / 2, box.height() / 2)));

    // The painted close button turns red under the mouse, and back.
    const QPoint close(box.width() - 18, 12);
    testing::SendMouse(box, QEvent::MouseMove, close);
    EXPECT_TRUE(record->frame.closeHovered);
    const QColor hot =
        QColor::fromRgba(record->surfaces.composition.GetPixel(box.width() - 30, 17));
    EXPECT_GT(hot.red(), hot.blue() + 40);
    testing::SendMouse(box, QEvent::MouseMove, QPoint(20, 60));
    EXPECT_FALSE(record->frame.closeHovered);

    // Ten fade steps of 24 up to 240.
    MessageBoxProcedure* procedure = nullptr;
    for (QObject* child : box.children())
      if (auto* found = dynamic_cast<MessageBoxProcedure*>(child)) procedure = found;
    ASSERT_NE(procedure, nullptr);
    ASSERT_EQ(procedure->FadeSteps().size(), 10u);
    EXPECT_DOUBLE_EQ(procedure->FadeSteps().front(), 24 / 255.0);
    EXPECT_DOUBLE_EQ(procedure->FadeSteps().back(), 240 / 255.0);
    box.button(QMessageBox::Ok)->click();
  });
  runtime::SkinMessageBox(rt, window, Gbk("一段说明文字"), runtime::kBoxOk, Gbk("提示"));
  // The box is forgotten with its window.
  EXPECT_EQ(engine.Record(2), nullptr);
}

}  // namespace
}  // namespace fernwick::skin
