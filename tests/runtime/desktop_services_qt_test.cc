// The Qt runtime's hand-over to the desktop: a web address to its browser,
// an exported file to a file manager over a real session bus of the test's
// own (tests/runtime/fake_file_manager.cc answers there, started by the bus
// as a file manager is), and the folder to the default handler when the bus
// has none. xdg-open is a script of the test's that writes down what it was
// given; the MIME databases are folders of the test's.
#include <gtest/gtest.h>
#include <signal.h>
#include <QtCore/QElapsedTimer>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "runtime/qt/qt_runtime.h"
#include "tests/support/qt_helpers.h"
#include "tests/support/session_bus.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"

namespace fernwick::runtime {
namespace {

namespace fs = std::filesystem;
using testing::PumpFor;
using testing::PumpUntil;

constexpr char kFileManager[] = "org.freedesktop.FileManager1";

testing::SessionBus* g_bus = nullptr;

QDBusConnection Bus() {
  return QDBusConnection::sessionBus();
}

// Sets environment variables for a test and puts the old values back.
class Environment {
 public:
  void Set(const char* name, const std::string& value) {
    Remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Remember(name);
    ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : m_old)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  void Remember(const char* name) {
    if (m_old.count(name) != 0) return;
    const char* old = std::getenv(name);
    m_old[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> m_old;
};

class DesktopServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_bus != nullptr && g_bus->Running()) << "dbus-daemon did not start";
    ASSERT_TRUE(Bus().isConnected());
    for (const char* folder : {"bin", "data", "data-dirs", "config", "config-dirs", "files"})
      fs::create_directories(dir.Path() / folder);
    // Only the test's xdg-open, and no browser.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + Path("opened.log") + "'\n");
    fs::permissions(dir.Path() / "bin/xdg-open", fs::perms::owner_all);
    env.Set("PATH", Path("bin"));
    env.Set("XDG_DATA_HOME", Path("data"));
    env.Set("XDG_DATA_DIRS", Path("data-dirs"));
    env.Set("XDG_CONFIG_HOME", Path("config"));
    env.Set("XDG_CONFIG_DIRS", Path("config-dirs"));
    env.Unset("BROWSER");
    env.Unset("XDG_CURRENT_DESKTOP");
  }
  void TearDown() override {
    EndFileManager();
    fs::remove(g_bus->ServiceFolder() + "/fm.service");
    ReloadBus();
  }

  std::string Path(const char* name) const { return (dir.Path() / name).string(); }

  // An installed application that opens `mimeType`, in the desktop database.
  void Handle(const std::string& mimeType) {
    fs::create_directories(dir.Path() / "data/applications");
    dir.Write("data/applications/handler.desktop",
              "[Desktop Entry]\nType=Application\nName=Handler\nExec=handler %U\n");
    std::ofstream(dir.Path() / "data/applications/mimeinfo.cache", std::ios::app)
        << "[MIME Cache]\n"
        << mimeType << "=handler.desktop;\n";
  }

  // The bus starts the test's file manager when it is first called.
  void ServeFileManager(const std::string& options) {
    std::ofstream(g_bus->ServiceFolder() + "/fm.service")
        << "[D-BUS Service]\nName=" << kFileManager << "\nExec=" FERNWICK_FAKE_FILE_MANAGER
        << " --log " << Path("shown.log") << " " << options << "\n";
    ReloadBus();
  }
  static void ReloadBus() {
    Bus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
  }
  // Ends the file manager the bus started, if it runs.
  static void EndFileManager() {
    QDBusConnectionInterface* bus = Bus().interface();
    const QDBusReply<uint> pid = bus->servicePid(QLatin1String(kFileManager));
    if (!pid.isValid()) return;
    ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
    PumpUntil([&] { return !bus->isServiceRegistered(QLatin1String(kFileManager)).value(); });
  }

  // Lines the log holds; none when it was never written.
  int Lines(const char* log) const {
    const std::string text = dir.Read(log);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  // An exported file, with a name as the program gives it.
  Text ExportedFile() {
    const std::string name = Path("files") + "/电影资源列表.txt";
    std::ofstream(name) << "1\n";
    return Utf8ToGbk(name);
  }
  static std::string Uri(const Text& file) {
    return QUrl::fromLocalFile(QString::fromStdString(GbkToUtf8(file)))
        .toString(QUrl::FullyEncoded)
        .toStdString();
  }

  struct Outcome {
    bool told = false;
    bool shown = false;
    Text reason;
  };
  Runtime::ShownInFileManager Into(Outcome& outcome) {
    return [&outcome](bool shown, const Text& reason) { outcome = {true, shown, reason}; };
  }

  testing::TempDir dir;
  Environment env;
  QtRuntime rt{"/nonexistent"};
};

TEST_F(DesktopServices, AWebAddressOpensOnlyWhereAProgramTakesIt) {
  const Text address = Gbk("https://pan.example.com/s/1abc");
  Text reason;
  EXPECT_FALSE(rt.OpenWithShell(address, &reason)) << "nothing takes web addresses";
  EXPECT_EQ(GbkToUtf8(reason), "没有可以打开网址的程序");
  EXPECT_EQ(Lines("opened.log"), 0) << "xdg-open, which would fail unseen, was not run";

  Handle("x-scheme-handler/https");
  reason.clear();
  EXPECT_TRUE(rt.OpenWithShell(address, &reason));
  EXPECT_TRUE(reason.empty());
  ASSERT_TRUE(PumpUntil([&] { return Lines("opened.log") == 1; }));
  EXPECT_EQ(dir.Read("opened.log"), "https://pan.example.com/s/1abc\n");
  // The handler is for https alone.
  EXPECT_FALSE(rt.OpenWithShell(Gbk("http://pan.example.com/s/1abc"), &reason));

  // A browser that BROWSER names takes any address.
  dir.Write("bin/browser", "#!/bin/sh\n");
  fs::permissions(dir.Path() / "bin/browser", fs::perms::owner_all);
  env.Set("BROWSER", "browser");
  EXPECT_TRUE(rt.OpenWithShell(Gbk("http://pan.example.com/s/1abc"), &reason));
  ASSERT_TRUE(PumpUntil([&] { return Lines("opened.log") == 2; }));
}

// A file manager that takes seconds to start, as one does the first time:
// the window goes on meanwhile, the file is shown selected once, and the
// folder is not opened beside it.
TEST_F(DesktopServices, ASlowFileManagerShowsTheFileOnceWhileTheWindowGoesOn) {
  Handle("inode/directory");  // the folder could be opened: it must not be
  ServeFileManager("--start-delay 2000");
  QWidget window;
  window.resize(200, 100);
  window.show();
  const Text file = ExportedFile();
  Outcome outcome;
  QElapsedTimer clock;
  clock.start();
  rt.ShowInFileManager(file, Into(outcome));
  EXPECT_FALSE(outcome.told) << "the answer comes from the event loop";
  qint64 last = clock.elapsed(), longest = last;
  QTimer tick;
  tick.callOnTimeout([&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    window.update();
  });
  tick.start(10);
  ASSERT_TRUE(PumpUntil([&] { return outcome.told; }, 20000));
  tick.stop();
  EXPECT_TRUE(outcome.shown);
  EXPECT_GE(clock.elapsed(), 2000) << "the file manager's start was waited for";
  EXPECT_LT(longest, 700) << "the window went on while the file manager started";
  PumpFor(500);
  ASSERT_EQ(Lines("shown.log"), 1);
  EXPECT_EQ(dir.Read("shown.log"), Uri(file) + "\n");
  EXPECT_EQ(Lines("opened.log"), 0) << "no second window";
}

TEST_F(DesktopServices, WithoutAFileManagerTheFolderOpens) {
  Handle("inode/directory");
  const Text file = ExportedFile();
  Outcome outcome;
  rt.ShowInFileManager(file, Into(outcome));
  ASSERT_TRUE(PumpUntil([&] { return outcome.told; }));
  EXPECT_TRUE(outcome.shown) << GbkToUtf8(outcome.reason);
  ASSERT_TRUE(PumpUntil([&] { return Lines("opened.log") == 1; }));
  EXPECT_EQ(dir.Read("opened.log"), Path("files") + "\n");
}

TEST_F(DesktopServices, WhenNothingCanShowTheFileTheCallerLearnsWhy) {
  // A browser opens web addresses, not folders.
  dir.Write("bin/browser", "#!/bin/sh\n");
  fs::permissions(dir.Path() / "bin/browser", fs::perms::owner_all);
  env.Set("BROWSER", "browser");
  const Text file = ExportedFile();
  Outcome outcome;
  rt.ShowInFileManager(file, Into(outcome));
  ASSERT_TRUE(PumpUntil([&] { return outcome.told; }));
  EXPECT_FALSE(outcome.shown);
  EXPECT_EQ(GbkToUtf8(outcome.reason), "没有可以显示文件的文件管理器");
  PumpFor(200);
  EXPECT_EQ(Lines("opened.log"), 0);
}

// A file manager that answers with an error is there: it was asked and
// said no, and the folder is not opened after it.
TEST_F(DesktopServices, AFileManagerThatFailsIsNotFollowedByTheFolder) {
  Handle("inode/directory");
  ServeFileManager("--fail org.freedesktop.DBus.Error.Failed");
  const Text file = ExportedFile();
  Outcome outcome;
  rt.ShowInFileManager(file, Into(outcome));
  ASSERT_TRUE(PumpUntil([&] { return outcome.told; }, 20000));
  EXPECT_FALSE(outcome.shown);
  EXPECT_EQ(GbkToUtf8(outcome.reason), "文件管理器无法显示文件");
  EXPECT_EQ(Lines("shown.log"), 1);
  PumpFor(200);
  EXPECT_EQ(Lines("opened.log"), 0);
}

// An answer that comes after the program began to end, or after the runtime
// is gone, is dropped.
TEST_F(DesktopServices, ALateAnswerAfterTheEndIsDropped) {
  ServeFileManager("--start-delay 300");
  const Text file = ExportedFile();
  Outcome first, second;
  {
    QtRuntime gone{"/nonexistent"};
    gone.ShowInFileManager(file, Into(first));
  }
  rt.ShowInFileManager(file, Into(second));
  rt.BeginShutdown();
  ASSERT_TRUE(PumpUntil([&] { return Lines("shown.log") == 2; }, 20000));
  PumpFor(300);
  EXPECT_FALSE(first.told);
  EXPECT_FALSE(second.told);
}

}  // namespace
}  // namespace fernwick::runtime

// The bus is the process's own and must be there before the application
// first reaches it; listing the tests needs none.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<fernwick::testing::SessionBus> bus;
  if (!GTEST_FLAG_GET(list_tests)) fernwick::runtime::g_bus = &bus.emplace();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
