/*
 * Checks the runtime that works with no display: the contract checks it shares with the Qt
 * runtime, where settings and exports go when the program folder cannot be written, which
 * simulated user actions raise events, message boxes that print to stderr and answer as set,
 * recorded open and show requests, modal windows run by a driver callback, worker calls after
 * shutdown, file access held to the program folder, and HTTP reads that fail. HOME, the working
 * directory and folder permissions are set back at the end of the tests that change them.
 */
#include "runtime/headless/headless_runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/runtime/runtime_contract.h"
#include "tests/support/temp_dir.h"

namespace fernwick::runtime {
namespace {

using testing::EventLog;
using testing::TempDir;
using testing::TestForm;

// The same contract check the Qt runtime test runs, so both runtimes are held to one set of
// property and list rules.
TEST(HeadlessRuntime, KeepsThePropertyAndListRules) {
  HeadlessRuntime rt("/nonexistent");
  testing::CheckPropertiesAndLists(rt);
}

// A program folder that cannot be written sends the settings and exports to
// the user's folders, as the desktop names them.
TEST(HeadlessRuntime, AnUnwritableProgramFolderUsesTheUsersFolders) {
  TempDir home, writable;
  std::filesystem::create_directories(home.Path() / ".config");
  std::filesystem::create_directories(home.Path() / "Dokumente");
  // The desktop names the documents folder with $HOME in it; the runtime must expand it, giving
  // home/Dokumente at the export check below.
  home.Write(".config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // HOME is kept so it can be put back; with XDG_CONFIG_HOME unset, settings fall to HOME/.config.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.Str().c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  {
    // /nonexistent cannot be written, so settings go to fernwick under the config folder and
    // exports go to the documents folder from user-dirs.dirs.
    HeadlessRuntime rt("/nonexistent");
    EXPECT_EQ(rt.SettingsDirectory().bytes(), home.Str() + "/.config/fernwick");
    EXPECT_EQ(rt.ExportDirectory().bytes(), home.Str() + "/Dokumente");
    // Saving a setting makes its folder; a file elsewhere is still refused.
    EXPECT_TRUE(rt.WriteFile(rt.SettingsDirectory() + "/url.txt", "a.com"));
    EXPECT_EQ(home.Read(".config/fernwick/url.txt"), "a.com");
    // HOME itself is neither the settings folder nor the export folder here, so a file directly in
    // it is refused.
    EXPECT_FALSE(rt.WriteFile(Text(home.Str() + "/elsewhere.txt"), "x"));
  }
  ::setenv("XDG_CONFIG_HOME", (home.Path() / "cfg").c_str(), 1);  // no user-dirs.dirs there
  {
    // Now the config folder is cfg, which holds no user-dirs.dirs: settings follow it to
    // cfg/fernwick and exports fall back to HOME itself.
    HeadlessRuntime rt("/nonexistent");
    EXPECT_EQ(rt.SettingsDirectory().bytes(), home.Str() + "/cfg/fernwick");
    EXPECT_EQ(rt.ExportDirectory().bytes(), home.Str());
  }
  {
    HeadlessRuntime rt(writable.Str());  // where it may write, it stays there
    EXPECT_EQ(rt.SettingsDirectory(), rt.ProgramDirectory());
    EXPECT_EQ(rt.ExportDirectory(), rt.ProgramDirectory());
  }
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(HeadlessRuntime, AppendsFromSeveralThreadsLoseNoRow) {
  HeadlessRuntime rt("/nonexistent");
  // Nothing to pump: the threads are joined after.
  testing::CheckAppendsFromThreads(rt, [](auto) {});
}

TEST(HeadlessRuntime, UserActionsRaiseOnlyTheEventsTheFormHandles) {
  HeadlessRuntime rt("/nonexistent");
  EventLog log;
  const WindowId w = rt.CreateForm(TestForm(), log.Handler());
  rt.Click(w, "选择框");
  EXPECT_FALSE(rt.IsChecked(w, "选择框"));  // toggled before the event
  rt.Type(w, "编辑框", "abc");
  rt.PressKey(w, "编辑框", kKeyEnter);
  rt.DoubleClick(w, "列表");
  rt.RightClick(w, "列表");
  rt.Type(w, "多行", "not handled");
  rt.Click(w, "标签");
  // events[0] comes before the first click, so CreateForm raised it; the five actions after it
  // each add one, while typing into 多行 and clicking 标签 add none, six in all.
  ASSERT_EQ(log.events.size(), 6u);
  EXPECT_EQ(log.events[1].kind, EventKind::Clicked);
  EXPECT_EQ(log.events[1].control, "选择框");
  EXPECT_EQ(log.events[2].kind, EventKind::TextChanged);
  EXPECT_EQ(log.events[3].keyCode, kKeyEnter);
  EXPECT_EQ(log.events[4].kind, EventKind::LeftDoubleClick);
  EXPECT_EQ(log.events[5].kind, EventKind::ListRightClick);

  // A disabled control takes no clicks.
  rt.SetDisabled(w, "按钮", true);
  rt.Click(w, "按钮");
  EXPECT_EQ(log.events.size(), 6u);

  rt.PopupMenu(w, "菜单");
  // One popup is open; ChooseMenuItem picks an item by its name, and 三 is not one, so it fails.
  EXPECT_EQ(rt.PopupCount(), 1);
  EXPECT_FALSE(rt.ChooseMenuItem("三"));
  EXPECT_TRUE(rt.ChooseMenuItem("二"));
  EXPECT_EQ(log.events.back().kind, EventKind::MenuSelected);
  EXPECT_EQ(log.events.back().control, "二");
  EXPECT_FALSE(rt.ChooseMenuItem("一"));  // the menu closed with the choice
}

TEST(HeadlessRuntime, MessageBoxesAnswerAsTheUserPressed) {
  HeadlessRuntime rt("/nonexistent");
  ::testing::internal::CaptureStderr();  // each box prints a line
  testing::CheckMessageBoxAnswers(rt, 1, [&](int answer) { rt.SetMessageBoxAnswer(answer); });
  ::testing::internal::GetCapturedStderr();
}

TEST(HeadlessRuntime, MessageBoxesPrintTitleAndTextAndKeepTheBox) {
  HeadlessRuntime rt("/nonexistent");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SkinMessageBox(rt, 1, Gbk("复制成功！"), kBoxOk, Gbk("提示")), 0);
  rt.SetMessageBoxAnswer(kAnswerFailed);  // as when no box can be shown
  // The failing box still prints its line and is kept, as the t: x line and the three entries
  // below show.
  EXPECT_EQ(SkinMessageBox(rt, 1, "x", kBoxOk, "t"), -1);
  rt.SetMessageBoxAnswer(kAnswerOk);
  SystemMessageBox(rt, Gbk("请不用分号结尾！"));
  // Each box prints its title, a colon and a space, then its text; the system box's title already
  // ends in a full-width colon, hence 信息：: .
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "提示: 复制成功！\nt: x\n信息：: 请不用分号结尾！\n");
  const std::vector<ShownMessage> shown = rt.Messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].look, MessageBoxLook::Skinned);
  EXPECT_EQ(shown[0].owner, 1);
  EXPECT_EQ(shown[2].look, MessageBoxLook::System);
  EXPECT_EQ(shown[2].owner, 0);
  EXPECT_EQ(shown[2].title, Gbk("信息："));
}

// A desktop without a browser or a file manager, as the handlers' tests set
// it: nothing is opened or shown, and the caller is told why.
TEST(HeadlessRuntime, ADesktopThatCannotOpenTellsWhy) {
  HeadlessRuntime rt("/nonexistent");
  std::vector<std::pair<bool, Text>> told;
  const auto tell = [&](bool shown, const Text& reason) { told.emplace_back(shown, reason); };
  Text reason;
  // No failure is set yet, so the open succeeds and is recorded.
  EXPECT_TRUE(rt.OpenWithShell("http://a/1", &reason));
  // The callback runs before ShowInFileManager returns: both answers are in told with no event
  // loop run.
  rt.ShowInFileManager("/d/f.txt", tell);
  rt.SetOpenFailure("no browser");
  rt.SetFileManagerFailure("no file manager");
  EXPECT_FALSE(rt.OpenWithShell("http://a/2", &reason));
  EXPECT_EQ(reason, "no browser");
  rt.ShowInFileManager("/d/g.txt", tell);
  // Refused requests are not recorded: only the first target and the first file are.
  EXPECT_EQ(rt.OpenedTargets(), std::vector<Text>{"http://a/1"});
  EXPECT_EQ(rt.ShownFiles(), std::vector<Text>{"/d/f.txt"});
  const std::vector<std::pair<bool, Text>> expected{{true, ""}, {false, "no file manager"}};
  EXPECT_EQ(told, expected);
}

TEST(HeadlessRuntime, ModalWindowReturnsWhenClosed) {
  HeadlessRuntime rt("/nonexistent");
  EventLog log;
  WindowId seen = 0;
  // The driver runs with the dialog's id while ShowModal is still running; it never closes the
  // dialog, yet the dialog is gone afterwards with one WillBeDestroyed, so ShowModal destroys it
  // before returning.
  rt.SetModalDriver([&](WindowId dialog) {
    seen = dialog;
    rt.Type(dialog, "编辑框", "x");
  });
  rt.ShowModal(TestForm(), log.Handler(), 0);
  EXPECT_NE(seen, 0);
  EXPECT_FALSE(rt.WindowExists(seen));
  EXPECT_EQ(log.Count(EventKind::Created), 1);
  EXPECT_EQ(log.Count(EventKind::TextChanged), 1);
  EXPECT_EQ(log.Count(EventKind::WillBeDestroyed), 1);
}

TEST(HeadlessRuntime, CallsFromWorkersReturnAtOnceAfterShutdown) {
  HeadlessRuntime rt("/nonexistent");
  const WindowId w = rt.CreateForm(TestForm(), nullptr);
  rt.BeginShutdown();
  // From another thread each call gives its failure value at once: -1, empty text, false, and the
  // Batch body never runs.
  std::thread worker([&] {
    EXPECT_EQ(rt.AppendRow(w, "列表"), -1);
    EXPECT_EQ(rt.GetText(w, "标签"), "");
    EXPECT_FALSE(rt.Batch([] { ADD_FAILURE() << "ran after shutdown"; }));
  });
  worker.join();
  // The user-interface thread itself still works.
  EXPECT_EQ(rt.AppendRow(w, "列表"), 0);
}

TEST(RuntimeFiles, ReadAndWriteOnlyBesideTheProgram) {
  TempDir dir;
  HeadlessRuntime rt(dir.Str() + "/");
  EXPECT_EQ(rt.ProgramDirectory(), Utf8ToGbk(dir.Str()));
  EXPECT_FALSE(rt.ReadFile("url.txt").has_value());  // missing: no bytes

  // Twelve bytes with a NUL inside: reads are byte for byte and not cut at the NUL.
  dir.Write("url.txt", std::string("a.com;b\0tail", 12));
  EXPECT_EQ(rt.ReadFile("url.txt"), Bytes(std::string("a.com;b\0tail", 12)));

  // Relative names resolve beside the program, not in the working directory.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path("/");
  EXPECT_EQ(rt.ReadFile("url.txt").value_or(""), Bytes(std::string("a.com;b\0tail", 12)));
  // The GBK name is stored as UTF-8 on disk, as the UTF-8 name read below shows, and CR LF is kept
  // unchanged.
  EXPECT_TRUE(rt.WriteFile(Gbk("资源列表.txt"), "x\r\n"));
  std::filesystem::current_path(before);
  EXPECT_EQ(dir.Read("资源列表.txt"), "x\r\n");

  // A full path into the program's directory is the same file.
  EXPECT_TRUE(rt.WriteFile(rt.ProgramDirectory() + "/url.txt", "new"));
  EXPECT_EQ(dir.Read("url.txt"), "new");

  // Anything that leaves the program's directory is refused.
  for (const Text& bad : {Text("../escape.txt"), Text("sub/x.txt"), Text("/tmp/x.txt"), Text(""),
                          Text(".."), rt.ProgramDirectory() + "/a/b.txt"}) {
    // Parent, subfolder, other absolute and empty names, .., and a path one level below the
    // program folder are all refused: only files directly in it are allowed.
    EXPECT_FALSE(rt.WriteFile(bad, "x")) << bad;
    EXPECT_FALSE(rt.ReadFile(bad).has_value()) << bad;
  }
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  // url.txt and 资源列表.txt; any third entry would be a file left over from a write.
  EXPECT_EQ(files, 2);
}

TEST(RuntimeFiles, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  HeadlessRuntime rt(dir.Str());
  dir.Write("url.txt", "old");
  std::filesystem::create_directory(dir.Path() / "folder.txt");
  EXPECT_FALSE(rt.WriteFile("folder.txt", "x"));
  // Without write permission on the folder the write must fail and leave url.txt as it was.
  std::filesystem::permissions(
      dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(rt.WriteFile("url.txt", "new"));
    EXPECT_EQ(dir.Read("url.txt"), "old");
  }
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
}

TEST(RuntimeHttp, UnreachableAddressGivesNothing) {
  HeadlessRuntime rt("/nonexistent");
  // Port 1 on this host refuses, and the .invalid domain never resolves: both give empty text, not
  // an error.
  EXPECT_EQ(rt.HttpRead("http://127.0.0.1:1/992.txt"), "");
  EXPECT_EQ(rt.HttpRead("http://fernwick-status.invalid/992.txt"), "");
}

}  // namespace
}  // namespace fernwick::runtime
