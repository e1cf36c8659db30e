// The Qt runtime's desktop services: clipboard, the default handler, starting
// programs and showing a file in a file manager.
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "runtime/qt/desktop_handlers.h"
#include "runtime/qt/qt_runtime.h"
#include "text/codec.h"

namespace fernwick::runtime {

void QtRuntime::SetClipboardText(const Text& text) {
  Invoke([&] { QGuiApplication::clipboard()->setText(ToQString(text)); });
}

Text QtRuntime::ClipboardText() {
  Text text;
  Invoke([&] { text = ToText(QGuiApplication::clipboard()->text()); });
  return text;
}

bool QtRuntime::OpenWithShell(const Text& target, Text* reason) {
  if (!OpenableAddress(target, reason)) return false;
  bool opened = false;
  bool web = false;
  Invoke([&] {
    const QUrl url = QUrl::fromUserInput(ToQString(target));
    web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    opened = HandToDesktop(url);
  });
  if (!opened && reason != nullptr)
    *reason = Gbk(web ? "没有可以打开网址的程序" : "没有可以打开它的程序");
  return opened;
}

bool QtRuntime::RunCommand(const Text& commandLine) {
  bool started = false;
  Invoke([&] {
    QStringList arguments = QProcess::splitCommand(ToQString(commandLine));
    if (arguments.isEmpty()) return;
    const QString program = arguments.takeFirst();
    started = QProcess::startDetached(program, arguments);
  });
  return started;
}

namespace {

// Error replies that say the session has no file manager: no program owns
// or can be started for the name, or the one that owns it does not show
// items. An answer that never comes (NoReply) says no such thing: the file
// manager may still be starting, and a second window would follow it.
bool NoFileManager(const QDBusError& error) {
  const QString name = error.name();
  return name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn.")) ||
         error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownMethod ||
         error.type() == QDBusError::UnknownObject ||
         error.type() == QDBusError::UnknownInterface || error.type() == QDBusError::Disconnected ||
         name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// The folder of `file` with the desktop's default handler.
bool ShowFolder(const QString& file, Text* reason) {
  if (HandToDesktop(QUrl::fromLocalFile(QFileInfo(file).absolutePath()))) return true;
  *reason = Gbk("没有可以显示文件的文件管理器");
  return false;
}

}  // namespace

void QtRuntime::ShowInFileManager(const Text& path, ShownInFileManager done) {
  const QString file = QString::fromStdString(GbkToUtf8(path));
  Invoke([&] {
    // The outcome is always told from the event loop, never inside the call.
    const auto tell = [this, done](bool shown, const Text& reason) {
      if (!done) return;
      QMetaObject::invokeMethod(
          m_desktopCalls.get(),
          [this, done, shown, reason] {
            if (!ShuttingDown()) done(shown, reason);
          },
          Qt::QueuedConnection);
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      Text reason;
      const bool shown = ShowFolder(file, &reason);
      tell(shown, reason);
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
    // The bus's own limit (25 s) bounds the wait; the window goes on meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), m_desktopCalls.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_desktopCalls.get(),
                     [watcher, file, tell] {
                       watcher->deleteLater();
                       if (!watcher->isError()) return tell(true, {});
                       const QDBusError error = watcher->error();
                       Text reason;
                       if (NoFileManager(error)) {
                         const bool shown = ShowFolder(file, &reason);
                         return tell(shown, reason);
                       }
                       const bool silent = error.type() == QDBusError::NoReply ||
                                           error.type() == QDBusError::Timeout ||
                                           error.type() == QDBusError::TimedOut;
                       tell(false, Gbk(silent ? "文件管理器没有回应" : "文件管理器无法显示文件"));
                     });
  });
}

}  // namespace fernwick::runtime
