// The Qt runtime's desktop services: clipboard, the default handler, starting
// programs and showing a file in a file manager.
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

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
  Invoke([&] { opened = QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(target))); });
  if (!opened && reason != nullptr) *reason = Gbk("没有可以打开网址的程序");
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

void QtRuntime::ShowInFileManager(const Text& path) {
  Invoke([&] {
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(GbkToUtf8(path)));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.FileManager1"),
          QStringLiteral("/org/freedesktop/FileManager1"),
          QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
      call << QStringList{file.toString()} << QString();
      // Wait as long as a started program is given to become ready.
      if (bus.call(call, QDBus::Block, 1000).type() == QDBusMessage::ReplyMessage) return;
    }
    QDesktopServices::openUrl(file.adjusted(QUrl::RemoveFilename));
  });
}

}  // namespace fernwick::runtime
