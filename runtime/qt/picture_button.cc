#include "runtime/qt/picture_button.h"

#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

namespace fernwick::runtime {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
  // Repainted as the mouse enters and leaves, so that a look can follow it.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace fernwick::runtime
