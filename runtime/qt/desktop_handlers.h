// Handing a web address or a folder to the desktop, and knowing beforehand
// whether any program will take it. xdg-open is started detached, since the
// program it runs may outlive ours, so its failure ("no method available")
// would never reach us: the same lookup is made here first.
#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace fernwick::runtime {

// The MIME type the desktop opens `url` by: x-scheme-handler/SCHEME, or the
// type of a local file or folder.
QString DesktopMimeType(const QUrl& url);

// Whether a program opens targets of `mimeType` as xdg-open looks for one:
// an application the MIME databases name (mimeapps.list, mimeinfo.cache in
// the XDG folders), else, for a web address, a graphical browser that
// BROWSER names or that is installed under a usual name. Reads the
// environment at each call.
bool DesktopOpens(const QString& mimeType);

// Hands `url` to the desktop: through xdg-open when it is installed, else as
// Qt would (the sandbox's portal, a browser). False, opening nothing, when no
// program takes it or none could be started.
bool HandToDesktop(const QUrl& url);

}  // namespace fernwick::runtime
