// A file manager for the tests, on the session bus as
// org.freedesktop.FileManager1: each ShowItems call is written to a log as
// one line of its URIs, and answered. The options make it slow as a file
// manager's first start is, or failing:
//   fake_file_manager --log FILE [--start-delay MS] [--reply-delay MS]
//                     [--fail ERROR-NAME]
// It ends when the bus goes away.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <cstdio>

namespace {

constexpr char kName[] = "org.freedesktop.FileManager1";
constexpr char kPath[] = "/org/freedesktop/FileManager1";

struct Options {
  QString log;
  int startDelay = 0;
  int replyDelay = 0;
  QString fail;
};

class FileManager final : public QDBusVirtualObject {
 public:
  explicit FileManager(const Options& options) : m_options(options) {}

  QString introspect(const QString& /*path*/) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.FileManager1\">"
        "<method name=\"ShowItems\"><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/></method></interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kName) ||
        message.member() != QLatin1String("ShowItems"))
      return false;
    QFile log(m_options.log);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
      const QStringList uris = message.arguments().value(0).toStringList();
      log.write(uris.join(QLatin1Char(' ')).toUtf8() + '\n');
    }
    const QDBusMessage reply =
        m_options.fail.isEmpty()
            ? message.createReply()
            : message.createErrorReply(m_options.fail, QStringLiteral("cannot show the items"));
    QTimer::singleShot(m_options.replyDelay, Qt::PreciseTimer, this,
                       [connection, reply] { QDBusConnection(connection).send(reply); });
    return true;
  }

 private:
  Options m_options;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  Options options;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& option = arguments[i];
    const QString value = arguments.value(i + 1);
    ++i;
    if (option == QLatin1String("--log"))
      options.log = value;
    else if (option == QLatin1String("--start-delay"))
      options.startDelay = value.toInt();
    else if (option == QLatin1String("--reply-delay"))
      options.replyDelay = value.toInt();
    else if (option == QLatin1String("--fail"))
      options.fail = value;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "fake_file_manager: no session bus\n");
    return 1;
  }
  FileManager manager(options);
  // Started by the bus, it takes its name only once "started", as a real
  // file manager does; the bus holds the caller's message until then.
  QTimer::singleShot(options.startDelay, Qt::PreciseTimer, &application, [&] {
    if (!bus.registerVirtualObject(QLatin1String(kPath), &manager) ||
        !bus.registerService(QLatin1String(kName))) {
      std::fprintf(stderr, "fake_file_manager: cannot take the name\n");
      QCoreApplication::exit(1);
    }
  });
  QTimer alive;
  QObject::connect(&alive, &QTimer::timeout, &application, [&bus] {
    if (!bus.isConnected()) QCoreApplication::quit();
  });
  alive.start(200);
  return application.exec();
}
