#include "skin/application.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

#include "draw/font.h"

namespace fernwick::skin {

void SetUpApplication(QApplication& application) {
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // The family the skin draws its texts in too: one Chinese font is opened.
  const QString family = draw::ChineseFamily();
  if (!family.isEmpty()) application.setFont(QFont(family, 9));
}

}  // namespace fernwick::skin
