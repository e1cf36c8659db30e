#include "runtime/qt/desktop_handlers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtGui/QDesktopServices>

namespace fernwick::runtime {

namespace {

QStringList Folders(const char* variable, const QString& fallback) {
  QString value = qEnvironmentVariable(variable);
  if (value.isEmpty()) value = fallback;
  return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString Home() {
  return QDir::homePath();
}

QStringList ConfigFolders() {
  return Folders("XDG_CONFIG_HOME", Home() + QStringLiteral("/.config")) +
         Folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

QStringList ApplicationFolders() {
  QStringList folders;
  for (const QString& data :
       Folders("XDG_DATA_HOME", Home() + QStringLiteral("/.local/share")) +
           Folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
    folders << data + QStringLiteral("/applications");
  return folders;
}

// The desktop files that `file` names for `mimeType` in the groups that
// associate applications with types.
QStringList Associated(const QString& file, const QString& mimeType) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QStringList kGroups = {QStringLiteral("[Default Applications]"),
                                      QStringLiteral("[Added Associations]"),
                                      QStringLiteral("[MIME Cache]")};
  QStringList found;
  bool inGroup = false;
  QTextStream lines(&in);
  QString line;
  while (lines.readLineInto(&line)) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = kGroups.contains(line);
      continue;
    }
    if (!inGroup) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.left(equals).trimmed() != mimeType) continue;
    found << line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  }
  return found;
}

// Whether the desktop file `id` is installed under `folder`: a '-' of an id
// may stand for a subfolder ("kde-dolphin.desktop" as kde/dolphin.desktop).
bool Installed(const QString& folder, const QString& id) {
  if (QFileInfo(folder + QLatin1Char('/') + id).isFile()) return true;
  for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
       dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
    const QString sub = folder + QLatin1Char('/') + id.left(dash);
    if (QFileInfo(sub).isDir() && Installed(sub, id.mid(dash + 1))) return true;
  }
  return false;
}

bool AnApplicationOpens(const QString& mimeType) {
  const QStringList applications = ApplicationFolders();
  QStringList lists;
  QStringList desktops;
  for (const QString& desktop :
       qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
  for (const QString& config : ConfigFolders()) {
    for (const QString& name : desktops) lists << config + QLatin1Char('/') + name;
    lists << config + QStringLiteral("/mimeapps.list");
  }
  for (const QString& folder : applications)
    lists << folder + QStringLiteral("/mimeapps.list") << folder + QStringLiteral("/defaults.list")
          << folder + QStringLiteral("/mimeinfo.cache");
  for (const QString& list : lists)
    for (const QString& id : Associated(list, mimeType))
      for (const QString& folder : applications)
        if (Installed(folder, id.trimmed())) return true;
  return false;
}

// A graphical browser: the first word of an entry of BROWSER, or a usual
// name. Browsers for a terminal are left out: started without one, they show
// nothing.
bool ABrowserIsInstalled() {
  QStringList names;
  for (const QString& entry :
       qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    names << entry.trimmed().section(QLatin1Char(' '), 0, 0);
  names << QStringLiteral("x-www-browser") << QStringLiteral("firefox")
        << QStringLiteral("firefox-esr") << QStringLiteral("chromium")
        << QStringLiteral("chromium-browser") << QStringLiteral("google-chrome")
        << QStringLiteral("epiphany") << QStringLiteral("konqueror") << QStringLiteral("seamonkey");
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    if (name.contains(QLatin1Char('/')) ? QFileInfo(name).isExecutable()
                                        : !QStandardPaths::findExecutable(name).isEmpty())
      return true;
  }
  return false;
}

// Inside a sandbox the host's programs are out of sight; Qt hands the
// target to the sandbox's portal.
bool InASandbox() {
  return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

}  // namespace

QString DesktopMimeType(const QUrl& url) {
  if (url.isLocalFile()) {
    // A folder is one whatever the MIME database says, or whether it is found.
    const QFileInfo file(url.toLocalFile());
    return file.isDir() ? QStringLiteral("inode/directory")
                        : QMimeDatabase().mimeTypeForFile(file).name();
  }
  return QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
}

bool DesktopOpens(const QString& mimeType) {
  // A browser is counted for web addresses alone: some desktops' openers
  // never hand a folder to one, and saying "shown" for a folder that no
  // program shows would hide where the file is.
  const bool web = mimeType == QLatin1String("x-scheme-handler/http") ||
                   mimeType == QLatin1String("x-scheme-handler/https");
  return AnApplicationOpens(mimeType) || (web && ABrowserIsInstalled());
}

bool HandToDesktop(const QUrl& url) {
  if (InASandbox()) return QDesktopServices::openUrl(url);
  if (!DesktopOpens(DesktopMimeType(url))) return false;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  return QProcess::startDetached(
      opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

}  // namespace fernwick::runtime
