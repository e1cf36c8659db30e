// The skin on a real desktop: an X server with a window manager, with and
// without a compositing manager (tests/support/desktop_session.sh starts
// them). What is checked is what the X server has and shows, read through a
// connection of the test's own and from screenshots of the root window:
// not what Qt has asked for.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QTableView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/custom_sites.h"
#include "app/main_window.h"
#include "skin/effects.h"
#include "skin/engine.h"
#include "skin/message_box.h"
#include "skin/window_system.h"
#include "tests/skin/skin_test_support.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/test_form.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

using runtime::WindowId;

// A connection to the X server of the test's own.
class XServer {
 public:
  XServer() : m_connection(xcb_connect(nullptr, nullptr)) {}
  ~XServer() { xcb_disconnect(m_connection); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The window's _NET_WM_WINDOW_OPACITY as the server has it; 0xFFFFFFFF
  // (opaque) when it has none.
  std::uint32_t Opacity(xcb_window_t window) {
    const std::string name = "_NET_WM_WINDOW_OPACITY";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    if (atom == nullptr) return 0xFFFFFFFF;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
        xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr),
        &std::free);
    if (value == nullptr || xcb_get_property_value_length(value.get()) < 4) return 0xFFFFFFFF;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
  }

  // Where the window stands on the screen, as the server has it.
  QRect Place(xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
        &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, screen->root, 0, 0),
            nullptr),
        &std::free);
    if (geometry == nullptr || origin == nullptr) return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  }

 private:
  xcb_connection_t* m_connection;
};

// What the screen shows in `rect` (global coordinates).
QImage Screenshot(QRect rect) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

int Grey(QRgb pixel) {
  return qGray(pixel);
}

// A window of the test form skinned as the program skins its windows.
class OnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs an X server";
    engine.StartSkinEngine();
    engine.SetSkinTheme({}, testing::Background(), std::nullopt, 0xFF8800,
                        skin_api::PictureMode::Stretched);
    engine.SetControlSkinOptions(1, 100, std::nullopt);
  }
  void TearDown() override {
    for (const WindowId window : windows) rt.CloseWindow(window);
    testing::PumpUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 3000);
  }
  WindowId Open(const runtime::FormDescription& form) {
    const WindowId window = rt.CreateForm(form, nullptr);
    skin_api::SkinWindowOptions options;
    options.sizable = 0;
    engine.SkinWindow(window, options);
    engine.SetClosingEffect(window, skin_api::ClosingEffect::PulseAndFade);
    rt.ShowWindow(window);
    windows.push_back(window);
    QWidget& widget = *rt.WindowWidget(window);
    widget.activateWindow();
    testing::PumpUntil([&] { return widget.isActiveWindow(); }, 3000);
    testing::PumpFor(300);
    return window;
  }
  static bool WaitForCompositor(bool runs, const QWidget& any) {
    return testing::PumpUntil([&] { return CompositorRuns(any) == runs; }, 5000);
  }

  runtime::QtRuntime rt{"/nonexistent"};
  Engine engine{rt};
  std::vector<WindowId> windows;
};

using Composited = OnTheDesktop;
using Uncomposited = OnTheDesktop;

// Opened while nothing moves, the box reaches its full alpha on the server
// (and so on the screen) within its fade time, step by step.
TEST_F(Composited, AMessageBoxFadesInWithThePointerStill) {
  const WindowId window = Open(testing::TestForm());
  ASSERT_TRUE(WaitForCompositor(true, *rt.WindowWidget(window)));
  XServer server;
  std::vector<std::uint32_t> seen;
  QElapsedTimer clock;
  qint64 full = -1;  // when the server first had the full alpha
  QImage shown;
  QRect place;
  testing::WithNextBox([&](QMessageBox& box) {
    clock.start();
    const xcb_window_t id = static_cast<xcb_window_t>(box.winId());
    auto* poll = new QTimer(&box);
    QObject::connect(poll, &QTimer::timeout, &box, [&, poll, id] {
      const std::uint32_t opacity = server.Opacity(id);
      if (seen.empty() || seen.back() != opacity) seen.push_back(opacity);
      if (full < 0 && opacity == 0xF0F0F0F0u) full = clock.elapsed();
      if (clock.elapsed() < 700) return;
      poll->stop();
      place = QRect(box.mapToGlobal(QPoint(0, 0)), box.size());
      shown = Screenshot(place);
      box.button(QMessageBox::Ok)->click();
    });
    poll->start(5);
  });
  runtime::SkinMessageBox(rt, window, Gbk("请输入关键字！"), runtime::kBoxOk, Gbk("提示"));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 0xF0F0F0F0u);  // 240 of 255
  EXPECT_GE(full, 0);
  EXPECT_LT(full, 500) << "the fade takes 225 ms";
  EXPECT_GE(seen.size(), 5u) << "seen in steps, not at once";
  // On the screen: the box's light panel, not the window or desktop beneath.
  ASSERT_FALSE(shown.isNull());
  const int panel = Grey(shown.pixel(place.width() / 4, place.height() - 6));
  EXPECT_GT(panel, 170) << "the box's panel shows";
}

// A selected row of a list that has lost its focus looks like any other.
TEST_F(Composited, AnUnfocusedSelectionShowsNoBar) {
  const WindowId window = Open(testing::TestForm());
  for (int i = 0; i < 3; ++i) rt.AppendRow(window, "列表", {Gbk("1"), Gbk("一行")});
  auto& list = *static_cast<QTableView*>(rt.ControlWidget(window, "列表"));
  list.setFocus();
  rt.SetSelection(window, "列表", 1);
  testing::PumpFor(300);
  auto& edit = *static_cast<QLineEdit*>(rt.ControlWidget(window, "编辑框"));
  edit.setFocus();
  ASSERT_TRUE(testing::PumpUntil([&] { return edit.hasFocus(); }, 2000));
  testing::PumpFor(300);
  QWidget& viewport = *list.viewport();
  const auto rowMean = [&](int row) {
    const QRect r = list.visualRect(list.model()->index(row, 1));
    const QImage image =
        Screenshot(QRect(viewport.mapToGlobal(r.topLeft()), r.size()).adjusted(4, 2, -4, -2));
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += Grey(image.pixel(x, y));
    return static_cast<double>(sum) / (image.width() * image.height());
  };
  EXPECT_NEAR(rowMean(1), rowMean(0), 6) << "the selected row is drawn as the others";
  EXPECT_NEAR(rowMean(1), rowMean(2), 6);
}

// Every box the program shows: its text clear above the panel line, its
// buttons inside the panel, as the screen shows them.
TEST_F(Composited, ThePanelLineLiesClearOfEveryBoxsTextAndButtons) {
  const WindowId window = Open(testing::TestForm());
  struct Message {
    Text text;
    unsigned type;
  };
  const Message messages[] = {
      {Gbk("请输入关键字！"), runtime::kBoxOk},
      {Gbk("搜索系统出现故障，请联系官方QQ群解决!"), runtime::kBoxOkCancel},
      {app::AboutText(), runtime::kBoxOk},
      {Gbk("复制成功！"), runtime::kBoxOk},
      {Gbk("导出成功！"), runtime::kBoxOk},
      {Gbk("请输入内容！"), runtime::kBoxOk},
      {app::CustomSitesHelp(), runtime::kBoxOk},
      {Gbk("导出失败！") + "\r\n" + Gbk("无法写入文件"), runtime::kBoxOk},
  };
  for (const Message& message : messages) {
    SCOPED_TRACE(GbkToUtf8(message.text));
    testing::WithNextBox([&](QMessageBox& box) {
      QTimer::singleShot(400, &box, [&] {
        const int H = box.height();
        const int line = PanelLine(H);
        const QImage shown = Screenshot(QRect(box.mapToGlobal(QPoint(0, 0)), box.size()));
        // The text's ink: dark pixels inside the label.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        int inkBottom = -1, inkTop = H;
        const QRect area = label->geometry();
        for (int y = area.top(); y <= area.bottom() && y < H; ++y)
          for (int x = area.left(); x <= area.right(); ++x)
            if (Grey(shown.pixel(x, y)) < 90) {
              inkBottom = std::max(inkBottom, y);
              inkTop = std::min(inkTop, y);
            }
        ASSERT_GE(inkBottom, 0) << "the text shows";
        EXPECT_GT(inkTop, 25) << "below the caption";
        EXPECT_LT(inkBottom, line - 1 - 2) << "the text ends above the panel line " << line;
        for (QPushButton* button : box.findChildren<QPushButton*>()) {
          const QRect r(button->mapTo(&box, QPoint(0, 0)), button->size());
          EXPECT_GT(r.top(), line + 2) << "a button starts inside the panel";
          EXPECT_LT(r.bottom(), H - 2) << "and ends inside it";
        }
        box.button(box.standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel)
            ->click();
      });
    });
    runtime::SkinMessageBox(rt, window, message.text, message.type, Gbk("提示"));
  }
}

// Every box stands over the middle of its owner wherever the owner is, as
// the window manager shows it; a box without one over the middle of the
// screen.
TEST_F(Uncomposited, MessageBoxesStandOverTheMiddleOfTheirOwner) {
  const WindowId window = Open(testing::TestForm());
  QWidget& owner = *rt.WindowWidget(window);
  XServer server;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint places[] = {{0, 0},    {40, 30},   {700, 500}, {300, 120}, {900, 80},
                           {20, 600}, {500, 300}, {810, 640}, {150, 420}, {620, 10}};
  for (int i = 0; i < 11; ++i) {
    const bool owned = i < 10;
    if (owned) {
      owner.move(places[i]);
      // Until the server has it there and Qt has heard so: a box placed
      // before then is placed over where the owner was.
      testing::PumpUntil(
          [&] {
            const QRect place = server.Place(static_cast<xcb_window_t>(owner.winId()));
            return place.topLeft() == places[i] && owner.frameGeometry() == place;
          },
          2000);
    }
    const QRect over = owned ? server.Place(static_cast<xcb_window_t>(owner.winId())) : screen;
    SCOPED_TRACE(owned ? "over its owner at " + std::to_string(over.x()) + "," +
                             std::to_string(over.y())
                       : std::string("without an owner"));
    QRect shown;
    testing::WithNextBox([&](QMessageBox& box) {
      // Once the window manager has placed it: on a busy machine that may
      // take a while, so the place is read until it is right or 3 s passed.
      QTimer::singleShot(300, &box, [&] {
        testing::PumpUntil(
            [&] {
              shown = server.Place(static_cast<xcb_window_t>(box.winId()));
              return std::abs(shown.center().x() - over.center().x()) <= 1 &&
                     std::abs(shown.center().y() - over.center().y()) <= 1;
            },
            3000);
        box.button(QMessageBox::Ok)->click();
      });
    });
    runtime::SkinMessageBox(rt, owned ? window : 0, Gbk("导出成功！"), runtime::kBoxOk,
                            Gbk("提示"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(std::abs(shown.center().x() - over.center().x()), 1)
        << "box " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_LE(std::abs(shown.center().y() - over.center().y()), 1)
        << "box " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
  }
}

// Closing without a compositor: the window is gone before the shrinking
// copy shows, so its outline does not stand beside the copy's.
TEST_F(Uncomposited, AClosingWindowLeavesNoSecondOutline) {
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  const QImage before = Screenshot(desktop);
  const WindowId window = Open(testing::TestForm());
  QWidget& widget = *rt.WindowWidget(window);
  ASSERT_TRUE(WaitForCompositor(false, widget));
  const QRect place(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  // The effect plays in an event loop; the first frame is looked at as soon
  // as it shows.
  QPointer<QWidget> closing = &widget;
  QImage during;
  bool effectShown = false, windowHidden = false;
  QEventLoop loop;
  QTimer poll;
  poll.callOnTimeout([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* effect = dynamic_cast<EffectWindow*>(top);
      if (effect == nullptr || !effect->isVisible()) continue;
      effectShown = true;
      windowHidden = closing == nullptr || !closing->isVisible();
      during = Screenshot(desktop);
      loop.quit();
    }
  });
  poll.start(1);
  QTimer::singleShot(0, &loop, [&] { closing->close(); });
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(effectShown);
  EXPECT_TRUE(windowHidden);
  // The window's left and top border columns and rows: the desktop again.
  int differing = 0, checked = 0;
  for (int y = place.top() + 20; y < place.bottom() - 20; y += 7)
    for (int x = place.left(); x < place.left() + 2; ++x, ++checked)
      differing += during.pixel(x, y) != before.pixel(x, y);
  for (int x = place.left() + 20; x < place.right() - 20; x += 7)
    for (int y = place.top(); y < place.top() + 2; ++y, ++checked)
      differing += during.pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(differing, 0) << "of " << checked << " pixels of the window's outline";
  windows.clear();  // it closes itself
}

// Hidden for its frames, the last window's close still ends the program.
TEST_F(Uncomposited, ClosingTheLastWindowEndsTheEventLoop) {
  const WindowId window = Open(testing::TestForm());
  QWidget& widget = *rt.WindowWidget(window);
  ASSERT_TRUE(WaitForCompositor(false, widget));
  QTimer close, giveUp;
  close.setSingleShot(true);
  giveUp.setSingleShot(true);
  close.callOnTimeout([&] { widget.close(); });
  giveUp.callOnTimeout([] { QCoreApplication::exit(1); });
  close.start(0);
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  windows.clear();  // it closed itself
}

}  // namespace
}  // namespace fernwick::skin

// A real X server is the platform here, never offscreen; and the Fusion
// style, as the program sets.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "desktop tests: no DISPLAY; run them through desktop_session.sh\n");
    return 77;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return RUN_ALL_TESTS();
}
