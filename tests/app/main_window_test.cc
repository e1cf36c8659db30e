/*
 * Exercises the main window on the headless runtime. A fixture builds a runtime rooted in a
 * temporary directory, a fresh Program and a skin engine that records its calls, then opens the
 * window. The tests check the static form description, the start-up skin calls in order, the site
 * check-box table, the reading of url.txt from the program directory and the About box. Each test
 * makes its own temporary directory, so no state carries from one test to the next. A Drive
 * specialisation at the end lets the shared closing tests run against the headless runtime.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/main_form.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "tests/app/closing_tests.h"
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
  // Each overridden call appends one entry, so a test can compare the whole sequence at once; only
  // SetSkinTheme and SkinWindow keep anything beyond that entry.
  std::vector<std::string> calls;
  // Byte length of the picture passed to the last SetSkinTheme; the picture bytes themselves are
  // not kept.
  std::size_t pictureSize = 0;
  skin_api::SkinWindowOptions options;
  void StartSkinEngine() override { calls.push_back("start"); }
  void SetSkinTheme(const Text& file, std::string_view picture,
                    std::optional<skin_api::ColorRef> pictureColour,
                    std::optional<skin_api::ColorRef> theme,
                    std::optional<skin_api::PictureMode> mode) override {
    pictureSize = picture.size();
    // The entry holds the file's bytes, whether a picture colour came, the theme colour with 0
    // when absent, and the mode as an int with -1 when absent. For example, no file, no picture
    // colour, colour 16746496 and mode 3 give the first entry CreatedStepsRunInOrder expects.
    calls.push_back("theme file=" + file.bytes() +
                    " picture=" + (pictureColour ? "given" : "none") +
                    " colour=" + std::to_string(theme.value_or(0)) +
                    " mode=" + std::to_string(mode ? static_cast<int>(*mode) : -1));
  }
  // Records on, then alpha with -1 when absent, then only whether the fourth argument was given,
  // not its value.
  void SetControlSkinOptions(int on, std::optional<int> alpha, std::optional<int> fourth) override {
    calls.push_back("controls " + std::to_string(on) + " " + std::to_string(alpha.value_or(-1)) +
                    (fourth ? " given" : " none"));
  }
  // Keeps a copy of the options so a test can inspect every field after Open returns.
  void SkinWindow(WindowId, const skin_api::SkinWindowOptions& given) override {
    options = given;
    calls.push_back("window");
  }
  // Always answers 1 and logs the effect kind by its int value.
  int SetClosingEffect(WindowId, skin_api::ClosingEffect kind) override {
    calls.push_back("effect " + std::to_string(static_cast<int>(kind)));
    return 1;
  }
  // Always answers 0, whatever window is asked.
  int FindSkinnedWindow(WindowId) override { return 0; }
};

struct Fixture {
  // Members are initialised in declaration order, so rt, program and skin exist before window is
  // built from references to them. Moving window above them would hand MainWindow objects that are
  // not yet constructed.
  explicit Fixture(const std::string& dir) : rt(dir), window(rt, program, skin) {}
  HeadlessRuntime rt;
  Program program;
  RecordingSkin skin;
  MainWindow window;
};

// Kind and rectangle come from the static form description, while text, visibility, checked and
// disabled state are read from the opened window. This covers both what the form describes and
// what the runtime applied at start.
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
  // Equal counts, together with every table name being found below, mean the form and the table
  // name the same controls, provided the names are unique.
  ASSERT_EQ(form.controls.size(), expected.size());
  for (const testing::ExpectedControl& control : expected) {
    // Labels any failure inside the loop with the control's name.
    SCOPED_TRACE(control.name);
    const runtime::ControlDescription* described = form.Control(control.name);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->kind, control.kind);
    EXPECT_EQ(described->rect, control.rect);
    // Table captions are UTF-8 while the runtime holds GBK text, hence the conversion before
    // comparing.
    EXPECT_EQ(f.rt.GetText(w, control.name), Gbk(control.caption));
    EXPECT_EQ(f.rt.IsVisible(w, control.name), control.visible);
    EXPECT_EQ(f.rt.IsChecked(w, control.name), control.checked);
    EXPECT_FALSE(f.rt.IsDisabled(w, control.name));
  }
}

TEST(MainWindow, ResultListsAndMenu) {
  const runtime::FormDescription& form = MainForm();
  // Both lists carry the same seven columns, so rows copied into the filtered list line up cell by
  // cell.
  for (const char* name : {main_controls::kResults, main_controls::kFiltered}) {
    const runtime::ControlDescription& list = *form.Control(name);
    const std::pair<const char*, int> expected[] = {{"序号", 50},     {"名称", 200}, {"地址", 135},
                                                    {"下载次数", 70}, {"网盘", 70},  {"提取码", 55},
                                                    {"状态", 70}};
    ASSERT_EQ(list.columns.size(), std::size(expected));
    // The widths sum to 50+200+135+70+70+55+70 = 650, which fits in the 673-wide list less 20 for
    // the scroll bar, that is 653.
    int width = 0;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(list.columns[i].title, Gbk(expected[i].first));
      EXPECT_EQ(list.columns[i].width, expected[i].second);
      width += list.columns[i].width;
    }
    // Every column shows beside the vertical scroll bar, with no sideways one.
    EXPECT_LE(width, list.rect.width - 20);
  }
  // There is a single popup menu, hidden until called up, holding the ten result actions in this
  // order.
  ASSERT_EQ(form.menus.size(), 1u);
  const runtime::MenuDescription& menu = form.menus[0];
  EXPECT_FALSE(menu.visible);
  std::vector<Text> captions;
  for (const auto& item : menu.items) captions.push_back(item.caption);
  EXPECT_EQ(captions,
            (std::vector<Text>{Gbk("打开资源地址"), Gbk("复制地址"), Gbk("复制链接和提取码"),
                               Gbk("复制标题"), Gbk("只看此网盘"), Gbk("全部导出"), Gbk("导出CSV"),
                               Gbk("检测有效性"), Gbk("检测全部"), Gbk("隐藏失效")}));
}

TEST(MainWindow, TheBoxOfAClosedNetdiskSaysSo) {
  const runtime::FormDescription& form = MainForm();
  // Maps a site index to its check box through search::SiteAt and turns the tool tip from GBK into
  // UTF-8 so it can be compared with the literals.
  const auto tip = [&](int index) {
    return GbkToUtf8(form.Control(search::SiteAt(index).checkBox)->toolTip);
  };
  EXPECT_EQ(tip(2), "已停服（2016）");   // dl.vmall.com
  EXPECT_EQ(tip(5), "已停服（2017）");   // yunpan.cn
  EXPECT_EQ(tip(10), "已停服（2016）");  // www.kuaipan.cn
  EXPECT_EQ(tip(3), "已停服");           // no year on record
  EXPECT_EQ(tip(1), "");                 // pan.baidu.com lives
  EXPECT_EQ(tip(12), "");                // 115.com lives
}

// The skin calls must come in this order: theme, control options, skinning the window, then the
// closing effect. No start entry is expected among them.
TEST(MainWindow, CreatedStepsRunInOrder) {
  TempDir dir;
  Fixture f(dir.Str());
  const WindowId w = f.window.Open();
  EXPECT_EQ(f.skin.calls,
            (std::vector<std::string>{"theme file= picture=none colour=16746496 mode=3",
                                      "controls 1 100 none", "window", "effect 2"}));
  EXPECT_EQ(f.skin.pictureSize, 27029u);  // the stored JPEG
  EXPECT_EQ(f.skin.options.sizable, 0);
  EXPECT_EQ(f.skin.options.noCloseButton, 0);
  EXPECT_FALSE(f.skin.options.captionHeight.has_value());
  EXPECT_FALSE(f.skin.options.systemBox.has_value());
  EXPECT_TRUE(f.skin.options.menuItems.empty());
  // Open must also create the lock that guards the result list.
  EXPECT_NE(f.program.ResultListLock, nullptr);

  // The check-box table follows the site index, not the screen.
  const auto names = testing::ExpectedSiteBoxes();
  // Each table slot must name the window just opened and the box at the same index of
  // ExpectedSiteBoxes.
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_EQ(f.program.SiteCheckBoxTable[k].window, w);
    EXPECT_EQ(f.program.SiteCheckBoxTable[k].control, names[k]);
  }
  // Screen tops show the order follows the index and not the layout: slot 11 sits at top 159,
  // below slot 12 at top 125.
  const auto top = [](const std::string& name) { return MainForm().Control(name)->rect.top; };
  EXPECT_GT(top(f.program.SiteCheckBoxTable[11].control),
            top(f.program.SiteCheckBoxTable[12].control));
}

// Each case starts the program from another directory holding a decoy file, so only url.txt in the
// program directory may count. The expected texts show how the file is taken. Bytes are kept as
// they are, including CR LF and a trailing space. Reading stops at a zero byte, so "a.com\0b.com"
// gives "a.com". A missing or empty file gives empty text.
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
    // Only Open has to run from the other directory; the previous one comes back before the check
    // and the next case.
    std::filesystem::current_path(elsewhere.Path());
    Fixture f(dir.Str());
    f.window.Open();
    std::filesystem::current_path(before);
    EXPECT_EQ(f.program.CustomSitesText, Text(c.expected));
  }
}

// Each case puts something other than a plain file of at most 1 MiB under the name url.txt. Open
// must leave the text empty, set a note naming the reason, show that note in the progress label
// and raise no message box.
TEST(MainWindow, CustomSitesFileThatIsNoPlainFileIsNotRead) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    const char* reason;
  } cases[] = {
      {"a link to a device",
       [](const TempDir& dir) {
         // The link points at an endless device and must be refused as not a plain file rather
         // than read.
         std::filesystem::create_symlink("/dev/zero", dir.Path() / "url.txt");
       },
       "不是普通文件"},
      {"a FIFO",  // would block the start for ever
       [](const TempDir& dir) { ASSERT_EQ(::mkfifo((dir.Path() / "url.txt").c_str(), 0600), 0); },
       "不是普通文件"},
      {"a folder",
       [](const TempDir& dir) { std::filesystem::create_directory(dir.Path() / "url.txt"); },
       "不是普通文件"},
      {"over 1 MiB",
       [](const TempDir& dir) { dir.Write("url.txt", std::string((1 << 20) + 1, 'a')); },
       "文件太大"},
      {"a link to a file elsewhere that is too large",
       [](const TempDir& dir) {
         dir.Write("big", std::string((1 << 20) + 1, 'a'));
         // The size limit applies to the link's target; the link itself is tiny.
         std::filesystem::create_symlink(dir.Path() / "big", dir.Path() / "url.txt");
       },
       "文件太大"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    Fixture f(dir.Str());
    const WindowId w = f.window.Open();
    EXPECT_EQ(f.program.CustomSitesText, "");
    EXPECT_EQ(GbkToUtf8(f.program.CustomSitesNote), std::string("url.txt 未读取：") + c.reason);
    // Said in the window without a box.
    EXPECT_EQ(f.rt.GetText(w, main_controls::kProgressLabel), f.program.CustomSitesNote);
    EXPECT_TRUE(f.rt.Messages().empty());
  }
  // A missing file is the usual start: nothing to say.
  TempDir dir;
  // A missing file sets no note, unlike the refused kinds above.
  Fixture f(dir.Str());
  f.window.Open();
  EXPECT_EQ(f.program.CustomSitesNote, "");
}

// Clicking the about button must show exactly one message, owned by the main window, of type 0,
// whose text equals AboutText().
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
  EXPECT_EQ(shown[0].text, AboutText());
  // The maker's line, an empty line, and the chat group's line with its number.
  const std::vector<Text> lines = SplitText(shown[0].text, "\r\n");
  // Splitting on CR LF must give three lines: the maker's line, an empty line, and the chat
  // group's line containing at least one digit.
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 returning 0 is a starts-with test.
  EXPECT_EQ(lines[0].rfind(Gbk("制作："), 0), 0u) << GbkToUtf8(lines[0]);
  EXPECT_TRUE(lines[1].empty());
  EXPECT_NE(lines[2].find(Gbk("交流群")), Text::npos) << GbkToUtf8(lines[2]);
  EXPECT_NE(lines[2].find_first_of("0123456789"), Text::npos) << GbkToUtf8(lines[2]);
}

}  // namespace
}  // namespace fernwick::app

namespace fernwick::testing {

// Adapts the headless runtime to the driver the shared closing tests expect; clicks, waits and a
// user close map straight onto the runtime's own calls.
template <>
struct Drive<runtime::HeadlessRuntime> {
  static void Click(runtime::HeadlessRuntime& rt, runtime::WindowId w, std::string_view control) {
    rt.Click(w, control);
  }
  static bool WaitUntil(runtime::HeadlessRuntime& rt, const std::function<bool()>& done) {
    return rt.WaitUntil(done);
  }
  static void CloseAsTheUser(runtime::HeadlessRuntime& rt, runtime::WindowId w) {
    rt.CloseWindow(w);
  }
  static void EndTheLoop() {}  // no loop of its own
};

// Runs every test of the ClosingTest typed suite against the headless runtime under the prefix
// Headless.
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, ClosingTest, runtime::HeadlessRuntime);

}  // namespace fernwick::testing
