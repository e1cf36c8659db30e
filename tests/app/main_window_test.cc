#include "app/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/main_form.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "tests/app/main_window_table.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"

namespace fernwick::app {
namespace {

using runtime::HeadlessRuntime;
using runtime::WindowId;
using testing::TempDir;

// Records the skin calls in the order they come.
struct RecordingSkin : skin_api::SkinEngine {
  std::vector<std::string> calls;
  std::size_t pictureSize = 0;
  skin_api::SkinWindowOptions options;
  void StartSkinEngine() override { calls.push_back("start"); }
  void SetSkinTheme(const Text& file, std::string_view picture,
                    std::optional<skin_api::ColorRef> pictureColour,
                    std::optional<skin_api::ColorRef> theme,
                    std::optional<skin_api::PictureMode> mode) override {
    pictureSize = picture.size();
    calls.push_back("theme file=" + file + " picture=" + (pictureColour ? "given" : "none") +
                    " colour=" + std::to_string(theme.value_or(0)) +
                    " mode=" + std::to_string(mode ? static_cast<int>(*mode) : -1));
  }
  void SetControlSkinOptions(int on, std::optional<int> alpha, std::optional<int> fourth) override {
    calls.push_back("controls " + std::to_string(on) + " " + std::to_string(alpha.value_or(-1)) +
                    (fourth ? " given" : " none"));
  }
  void SkinWindow(WindowId, const skin_api::SkinWindowOptions& given) override {
    options = given;
    calls.push_back("window");
  }
  int SetClosingEffect(WindowId, skin_api::ClosingEffect kind) override {
    calls.push_back("effect " + std::to_string(static_cast<int>(kind)));
    return 1;
  }
  int FindSkinnedWindow(WindowId) override { return 0; }
};

struct Fixture {
  explicit Fixture(const std::string& dir) : rt(dir), window(rt, program, skin) {}
  HeadlessRuntime rt;
  Program program;
  RecordingSkin skin;
  MainWindow window;
};

TEST(MainWindow, ControlsStartAsDescribed) {
  TempDir dir;
  Fixture f(dir.Str());
  const WindowId w = f.window.Open();
  const runtime::FormDescription& form = MainForm();
  EXPECT_EQ(form.title, "Fernwick");
  EXPECT_EQ(form.clientWidth, 690);
  EXPECT_EQ(form.clientHeight, 547);
  EXPECT_TRUE(form.minimizeButton);
  EXPECT_FALSE(form.maximizeButton);
  const auto expected = testing::ExpectedMainControls();
  ASSERT_EQ(form.controls.size(), expected.size());
  for (const testing::ExpectedControl& control : expected) {
    SCOPED_TRACE(control.name);
    const runtime::ControlDescription* described = form.Control(control.name);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->kind, control.kind);
    EXPECT_EQ(described->rect, control.rect);
    EXPECT_EQ(f.rt.GetText(w, control.name), Gbk(control.caption));
    EXPECT_EQ(f.rt.IsVisible(w, control.name), control.visible);
    EXPECT_EQ(f.rt.IsChecked(w, control.name), control.checked);
    EXPECT_FALSE(f.rt.IsDisabled(w, control.name));
  }
}

TEST(MainWindow, ResultListsAndMenu) {
  const runtime::FormDescription& form = MainForm();
  for (const char* name : {main_controls::kResults, main_controls::kFiltered}) {
    const auto& columns = form.Control(name)->columns;
    ASSERT_EQ(columns.size(), 4u);
    const std::pair<const char*, int> expected[] = {
        {"序号", 50}, {"名称", 310}, {"地址", 220}, {"下载次数", 80}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(columns[i].title, Gbk(expected[i].first));
      EXPECT_EQ(columns[i].width, expected[i].second);
    }
  }
  ASSERT_EQ(form.menus.size(), 1u);
  const runtime::MenuDescription& menu = form.menus[0];
  EXPECT_FALSE(menu.visible);
  std::vector<Text> captions;
  for (const auto& item : menu.items) captions.push_back(item.caption);
  EXPECT_EQ(captions, (std::vector<Text>{Gbk("打开资源地址"), Gbk("复制地址"), Gbk("复制标题"),
                                         Gbk("全部导出")}));
}

TEST(MainWindow, CreatedStepsRunInOrder) {
  TempDir dir;
  Fixture f(dir.Str());
  const WindowId w = f.window.Open();
  EXPECT_EQ(f.skin.calls,
            (std::vector<std::string>{"theme file= picture=none colour=16746496 mode=3",
                                      "controls 1 100 none", "window", "effect 2"}));
  EXPECT_EQ(f.skin.pictureSize, 26004u);  // the stored JPEG
  EXPECT_EQ(f.skin.options.sizable, 0);
  EXPECT_EQ(f.skin.options.noCloseButton, 0);
  EXPECT_FALSE(f.skin.options.captionHeight.has_value());
  EXPECT_FALSE(f.skin.options.systemBox.has_value());
  EXPECT_TRUE(f.skin.options.menuItems.empty());
  EXPECT_NE(f.program.ResultListLock, nullptr);

  // The check-box table follows the site index, not the screen.
  const auto names = testing::ExpectedSiteBoxes();
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(f.program.SiteCheckBoxTable[k].window, w);
    EXPECT_EQ(f.program.SiteCheckBoxTable[k].control, names[k]);
  }
  const auto top = [](const std::string& name) { return MainForm().Control(name)->rect.top; };
  EXPECT_GT(top(f.program.SiteCheckBoxTable[11].control),
            top(f.program.SiteCheckBoxTable[12].control));
}

TEST(MainWindow, LoadsCustomSitesBesideTheProgram) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string expected;
  } cases[] = {
      {"missing", std::nullopt, ""},
      {"plain", std::string("a.com;\r\nb.com "), "a.com;\r\nb.com "},
      {"zero byte", std::string("a.com\0b.com", 11), "a.com"},
      {"empty", std::string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.file) dir.Write("url.txt", *c.file);
    // Started from elsewhere: the working directory holds a decoy.
    TempDir elsewhere;
    elsewhere.Write("url.txt", "decoy.com");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    Fixture f(dir.Str());
    f.window.Open();
    std::filesystem::current_path(before);
    EXPECT_EQ(f.program.CustomSitesText, c.expected);
  }
}

TEST(MainWindow, AboutShowsTheMakerAndChatGroup) {
  TempDir dir;
  Fixture f(dir.Str());
  const WindowId w = f.window.Open();
  f.rt.Click(w, main_controls::kAboutButton);
  const auto shown = f.rt.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, w);
  EXPECT_EQ(shown[0].title, Gbk("技术交流"));
  EXPECT_EQ(shown[0].type, 0u);
  const std::vector<Text> lines = SplitText(shown[0].text, "\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0].empty());
  EXPECT_TRUE(lines[1].empty());
  EXPECT_FALSE(lines[2].empty());
}

TEST(MainWindow, ClosingWaitsForWorkersBeforeReleasingTheLock) {
  TempDir dir;
  Fixture f(dir.Str());
  const WindowId w = f.window.Open();
  std::atomic<int> rows{0};
  for (int t = 0; t < 3; ++t) {
    f.program.SearchThreadTable.Start([&] {
      // A stand-in for a search worker: holds the lock and keeps writing
      // rows until the runtime refuses.
      std::lock_guard lock(*f.program.ResultListLock);
      while (f.rt.AppendRow(w, main_controls::kResults) >= 0) {
        ++rows;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  // Close only once a worker is inside its loop; otherwise a slow start
  // (sanitizers) lets the close win before the first row.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (rows.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_GT(rows.load(), 0);
  const auto start = std::chrono::steady_clock::now();
  f.rt.CloseWindow(w);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(f.program.SearchThreadTable.Running(), 0);
  EXPECT_EQ(f.program.ResultListLock, nullptr);
}

}  // namespace
}  // namespace fernwick::app
