// The small caption-less button of a form (ControlKind::PictureButton): its
// behaviour and a plain look. The skin recognises it by this class and paints
// it over.
#pragma once

#include <QtWidgets/QAbstractButton>

namespace fernwick::runtime {

class PictureButton final : public QAbstractButton {
 public:
  explicit PictureButton(QWidget* parent);

 protected:
  // The plain look: the style's push button without a caption.
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace fernwick::runtime
