/*
 * Builds a gallery form through the Qt runtime, fills its widget with sample Qt controls at fixed
 * positions, applies the program's skin to it and shows it. Fill puts every control in the form's
 * widget, directly through Place or inside tab pages, so Qt's parent ownership frees them with the
 * window. Many controls get an object name. The controls are placed before ApplyProgramSkin is
 * called on the window, and the window is shown last.
 */
#include "desktop/skin_gallery.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include "app/program_skin.h"
#include "text/codec.h"

namespace fernwick::desktop {

namespace {

QString Chinese(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Creates the widget with parent as its Qt parent, so parent deletes it; the rectangle is in
// parent's coordinates.
template <typename Widget>
Widget* Place(QWidget& parent, QRect where) {
  auto* widget = new Widget(&parent);
  widget->setGeometry(where);
  return widget;
}

void Fill(QWidget& window) {
  auto* combo = Place<QComboBox>(window, {20, 40, 180, 24});
  combo->addItems({Chinese("百度网盘"), Chinese("华为网盘"), Chinese("迅雷快传")});
  combo->setObjectName(QStringLiteral("combo"));

  auto* spin = Place<QSpinBox>(window, {220, 40, 80, 24});
  spin->setRange(0, 99);
  spin->setValue(11);
  spin->setObjectName(QStringLiteral("updown"));

  auto* toolbar = Place<QToolBar>(window, {320, 36, 300, 30});
  toolbar->addAction(Chinese("搜索"));
  toolbar->addAction(Chinese("导出"));
  toolbar->addAction(Chinese("设置"));
  toolbar->setObjectName(QStringLiteral("toolbar"));

  // Three bars, 28 pixels apart, at values 0, 50 and 100; for example, i = 2 gives y = 136, value
  // 100 and the name "progress100".
  for (int i = 0; i < 3; ++i) {
    auto* bar = Place<QProgressBar>(window, {20, 80 + 28 * i, 280, 20});
    bar->setRange(0, 100);
    bar->setValue(50 * i);
    bar->setTextVisible(false);
    bar->setObjectName(QStringLiteral("progress%1").arg(50 * i));
  }
  auto* standing = Place<QProgressBar>(window, {320, 80, 20, 120});
  standing->setOrientation(Qt::Vertical);
  standing->setRange(0, 100);
  standing->setValue(50);
  standing->setTextVisible(false);
  standing->setObjectName(QStringLiteral("progressVertical"));

  auto* across = Place<QSlider>(window, {20, 170, 280, 36});
  across->setOrientation(Qt::Horizontal);
  across->setRange(0, 10);
  across->setValue(3);
  across->setTickPosition(QSlider::TicksBelow);
  across->setTickInterval(1);
  across->setObjectName(QStringLiteral("trackbar"));
  auto* upright = Place<QSlider>(window, {360, 80, 36, 130});
  upright->setOrientation(Qt::Vertical);
  upright->setRange(0, 5);
  upright->setValue(2);
  upright->setTickPosition(QSlider::TicksBothSides);
  upright->setObjectName(QStringLiteral("trackbarVertical"));

  auto* tabs = Place<QTabWidget>(window, {20, 220, 600, 180});
  tabs->setObjectName(QStringLiteral("tabs"));
  // The pages start without a parent; addTab reparents each one to the tab widget.
  auto* first = new QWidget;
  auto* box = new QCheckBox(Chinese("自定义"), first);
  box->setGeometry(16, 16, 120, 20);
  box->setChecked(true);
  auto* button = new QPushButton(Chinese("给我搜"), first);
  button->setGeometry(16, 50, 90, 26);
  button->setObjectName(QStringLiteral("pageButton"));
  auto* edit = new QLineEdit(Chinese("关键词"), first);
  edit->setGeometry(130, 50, 200, 24);
  tabs->addTab(first, Chinese("常用"));
  auto* second = new QWidget;
  auto* more = new QProgressBar(second);
  more->setGeometry(16, 16, 300, 20);
  more->setValue(75);
  more->setTextVisible(false);
  tabs->addTab(second, Chinese("更多"));
}

}  // namespace

runtime::WindowId OpenSkinGallery(runtime::QtRuntime& runtime, skin_api::SkinEngine& skin) {
  runtime::FormDescription form;
  form.name = "皮肤展示";
  form.title = Utf8ToGbk("皮肤展示");
  form.clientWidth = 640;
  form.clientHeight = 420;
  form.minimizeButton = true;
  const runtime::WindowId window = runtime.CreateForm(form, nullptr);
  // If the runtime gives no widget for the window, the form stays empty but is still skinned,
  // shown and returned.
  if (QWidget* widget = runtime.WindowWidget(window)) Fill(*widget);
  app::ApplyProgramSkin(skin, window);
  runtime.ShowWindow(window);
  return window;
}

}  // namespace fernwick::desktop
