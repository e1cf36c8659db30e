#include "skin/controls/picture_button.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace fernwick::skin::controls {

PictureButtonSkin::PictureButtonSkin(QAbstractButton& button)
    : QObject(&button), m_button(&button) {
  button.installEventFilter(this);
  button.update();
}

bool PictureButtonSkin::eventFilter(QObject* watched, QEvent* event) {
  if (m_button == nullptr || watched != m_button || event->type() != QEvent::Paint) return false;
  Paint(*m_button);
  return true;  // the button's own painting is replaced
}

void PictureButtonSkin::Paint(QAbstractButton& button) const {
  QPainter painter(&button);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = button.isEnabled();
  const QRectF frame = QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor accent(0x00, 0x88, 0xFF);
  QColor face = button.isDown()       ? accent.lighter(160)
                : button.underMouse() ? accent.lighter(185)
                                      : QColor(Qt::white);
  if (!enabled) face = button.palette().color(QPalette::Disabled, QPalette::Button);
  painter.setPen(QPen(enabled ? accent : QColor(Qt::gray), 1));
  painter.setBrush(face);
  painter.drawRoundedRect(frame, 3, 3);

  const qreal size = std::min(button.width(), button.height()) - 6.0;
  const QPointF centre(button.width() / 2.0 - size * 0.12, button.height() / 2.0 - size * 0.12);
  const qreal radius = size * 0.32;
  const QColor stroke = enabled ? QColor(0x33, 0x33, 0x33) : QColor(Qt::gray);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(stroke, 1.4));
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(QPen(stroke, 2.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
  painter.drawLine(handle, handle + QPointF(size * 0.28, size * 0.28));
}

}  // namespace fernwick::skin::controls
