#include "skin/application.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

namespace fernwick::skin {

void SetUpApplication(QApplication& application) {
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"WenQuanYi Micro Hei", "AR PL UMing CN"}) {
    if (families.contains(QString::fromLatin1(family))) {
      application.setFont(QFont(QString::fromLatin1(family), 9));
      break;
    }
  }
}

}  // namespace fernwick::skin
