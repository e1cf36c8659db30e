/*
 * Runs the skin engine. Skin-wide state (images, theme colour, picture and control options) lives
 * in m_state, beside a list with one SkinnedWindow record per skinned window or message box.
 * StartSkinEngine must run first: it starts drawing, draws the images and installs a before-show
 * hook that skins message boxes and table views. SkinWindow and SkinMessageBoxDialog build a
 * record, make the window frameless, attach control skins and a procedure, then Add it. A window's
 * destruction calls Unskin. Records go by 1-based numbers that shift on removal and are
 * republished through PublishNumbers.
 */
#include "skin/engine.h"

#include <malloc.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "skin/application.h"
#include "skin/controls/button.h"
#include "skin/controls/edit.h"
#include "skin/controls/label.h"
#include "skin/controls/list.h"
#include "skin/controls/other.h"
#include "skin/controls/picture_button.h"
#include "skin/controls/report_list.h"
#include "skin/message_box.h"
#include "skin/painting.h"
#include "skin/render.h"
#include "skin/window_properties.h"
#include "skin/window_system.h"
#include "text/codec.h"

namespace fernwick::skin {

namespace {

// The caption buttons a window gets, in their order.
struct ButtonKindInfo {
  CaptionButtonKind kind;
  int width;
  const char* tooltip;
};
// Close has a width of its own; every other caption button shares the common width.
constexpr ButtonKindInfo kHelp{CaptionButtonKind::Help, metrics::kCaptionButtonWidth, "帮助"};
constexpr ButtonKindInfo kMainMenu{CaptionButtonKind::MainMenu, metrics::kCaptionButtonWidth,
                                   "主菜单"};
constexpr ButtonKindInfo kMinimise{CaptionButtonKind::Minimise, metrics::kCaptionButtonWidth,
                                   "最小化"};
constexpr ButtonKindInfo kMaximise{CaptionButtonKind::MaximiseRestore, metrics::kCaptionButtonWidth,
                                   "最大化"};
constexpr ButtonKindInfo kClose{CaptionButtonKind::Close, metrics::kCloseButtonWidth, "关闭"};

// `second` is the image for the button's other state; only maximise/restore passes one here.
CaptionButton MakeButton(const ButtonKindInfo& info, const draw::Image& image,
                         const draw::Image* second = nullptr) {
  CaptionButton button;
  button.kind = info.kind;
  button.width = info.width;
  button.height = metrics::kCaptionButtonHeight;
  button.image = &image;
  button.secondImage = second;
  button.tooltip = Gbk(info.tooltip);
  return button;
}

}  // namespace

Engine::Engine(runtime::QtRuntime& runtime) : m_runtime(runtime) {}

Engine::~Engine() {
  // The runtime and its windows may outlive the engine: nothing may call
  // into it any more.
  if (m_started) m_runtime.SetBeforeShowHook(nullptr);
  // The procedures and control filters are deleted here directly. The records themselves go when
  // the list is cleared.
  for (const auto& record : m_windows) {
    delete record->procedure.data();
    for (const QPointer<QObject>& filter : record->controls.filters) delete filter.data();
  }
  m_windows.clear();
  m_state.picture.Wait();  // its threads draw too
  // Drawing ends only if StartSkinEngine began it, and only after the picture's threads are done.
  if (m_state.drawingToken != 0) draw::EndDrawing(m_state.drawingToken);
}

void Engine::StartSkinEngine() {
  // A second call does nothing.
  if (m_started) return;
  m_state.drawingToken = draw::StartDrawing();
  // Sharp on the sharpest screen; others scale them down, which stays sharp.
  double ratio = 1;
  // The ratio never drops below 1, even with no screens.
  for (const QScreen* screen : QGuiApplication::screens())
    ratio = std::max(ratio, screen->devicePixelRatio());
  m_state.images = SkinImages::Draw(ratio);
  // These are the defaults that SetControlSkinOptions and SetSkinTheme later overwrite.
  m_state.firstSizePending = true;
  m_state.controlsOn = 1;
  m_state.overlayAlpha = 160;
  m_state.themeColour = colours::kDefaultTheme;
  m_state.fourthSwitch = 1;
  // The application setup and memory trimming apply only when the core application is a
  // QApplication. Trimming runs whenever the state leaves ApplicationActive.
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    SetUpApplication(*application);
    // Leaving the program hands its unused memory back to the system.
    QObject::connect(application, &QGuiApplication::applicationStateChanged, &m_context,
                     [](Qt::ApplicationState state) {
                       if (state == Qt::ApplicationActive) return;
                       malloc_trim(0);
                     });
  }
  // The hook is installed only after the state above is ready, because it uses m_state.images.
  m_runtime.SetBeforeShowHook([this](QWidget* window) { BeforeShow(*window); });
  m_started = true;
}

void Engine::BeforeShow(QWidget& window) {
  // A message box is skinned only when its skinned-look property is true.
  if (auto* box = qobject_cast<QMessageBox*>(&window);
      box && box->property(runtime::kSkinnedLookProperty).toBool())
    SkinMessageBoxDialog(*box);
  // Every table view in the window is passed to SkinReportList on each call.
  for (QTableView* list : window.findChildren<QTableView*>()) controls::SkinReportList(*list);
}

void Engine::SetSkinTheme(const Text& skinFile, std::string_view picture,
                          std::optional<skin_api::ColorRef> pictureColour,
                          std::optional<skin_api::ColorRef> themeColour,
                          std::optional<skin_api::PictureMode> pictureMode) {
  // A theme colour of -1 (all bits) follows the picture.
  constexpr skin_api::ColorRef kFollowPicture = 0xFFFFFFFF;
  const bool followPicture = themeColour && *themeColour == kFollowPicture;
  // The serial rises on every call, even when nothing else changes.
  ++m_state.themeSerial;
  // Leaving the theme colour out resets it to the default; it is not kept.
  if (!followPicture) m_state.themeColour = themeColour.value_or(colours::kDefaultTheme);
  // With no skin file, no picture and no picture colour, only the theme colour changes.
  if (skinFile.empty() && picture.empty() && !pictureColour) return;
  if (!skinFile.empty() || !picture.empty()) {
    m_state.pictureMode = pictureMode.value_or(skin_api::PictureMode::TiledAcross);
    // Decoded meanwhile, on a thread of its own (theme_picture.h).
    m_state.picture.Set(picture, skinFile, pictureColour, m_state.pictureMode);
  } else {
    // The check above guarantees that pictureColour is set here.
    m_state.picture.SetColour(*pictureColour);
  }
  // Only the low 24 bits of the picture's colour are kept.
  if (followPicture) m_state.themeColour = m_state.picture.Colour() & 0xFFFFFF;
}

void Engine::SetControlSkinOptions(int controlsOn, std::optional<int> overlayAlpha,
                                   std::optional<int> fourthSwitch) {
  m_state.controlsOn = controlsOn;
  m_state.overlayAlpha = overlayAlpha.value_or(160);
  m_state.translucentControls = overlayAlpha.has_value();
  m_state.fourthSwitch = fourthSwitch.value_or(1);
}

void Engine::SkinWindow(runtime::WindowId id, const skin_api::SkinWindowOptions& options) {
  // A window that is already skinned, or has no widget, is left as it is.
  if (FindSkinnedWindow(id) != 0) return;
  QWidget* widget = m_runtime.WindowWidget(id);
  if (widget == nullptr) return;
  m_state.borderWidth = metrics::kBorderWidth;

  auto record = std::make_shared<skin::SkinnedWindow>();
  record->id = id;
  record->window = widget;
  FrameState& frame = record->frame;
  // The caption is never lower than the minimum, whatever the options ask for.
  frame.captionHeight = std::max(options.captionHeight.value_or(0), metrics::kMinCaptionHeight);
  const Qt::WindowFlags flags = widget->windowFlags();
  frame.systemBox = options.systemBox.value_or(1) != 0;
  frame.sizable = options.sizable.value_or(1) != 0;
  frame.showTitle = options.showTitle.value_or(1) != 0;
  frame.captionBand = options.captionBand.value_or(0) != 0;
  frame.ownPictureMode = options.ownPictureMode.value_or(m_state.pictureMode);
  // -1 stands for no tint colour.
  frame.tintColour = options.tintColour ? static_cast<int>(*options.tintColour) : -1;
  frame.tintAlpha = options.tintAlpha.value_or(255);
  if (const QScreen* screen = widget->screen()) frame.maximumTrack = screen->size();
  // A window's own picture is decoded now, and its colour is taken from it.
  if (!options.ownPicture.empty()) {
    draw::Bitmap decoded;
    decoded.LoadFromBytes(options.ownPicture.view());
    frame.ownPictureColour = PictureColour(decoded);
    frame.ownPicture =
        PlacedPicture(std::move(decoded), frame.ownPictureColour, frame.ownPictureMode);
  } else if (m_state.pictureMode == skin_api::PictureMode::Stretched) {
    // Its first frame needs the picture at its size: made meanwhile.
    m_state.picture.Prepare(widget->size().boundedTo(SurfaceBound(*widget)),
                            widget->devicePixelRatioF());
  }
  frame.titleFace = Gbk(metrics::kTitleFace);

  const SkinImages& images = m_state.images;
  // The caption buttons it has, in their order.
  if (options.helpButton.value_or(0) != 0)
    frame.captionButtons.push_back(MakeButton(kHelp, images.help));
  if (options.mainMenuButton.value_or(0) != 0)
    frame.captionButtons.push_back(MakeButton(kMainMenu, images.mainMenu));
  if (flags.testFlag(Qt::WindowMinimizeButtonHint))
    frame.captionButtons.push_back(MakeButton(kMinimise, images.minimise));
  if (flags.testFlag(Qt::WindowMaximizeButtonHint))
    frame.captionButtons.push_back(MakeButton(kMaximise, images.maximise, &images.restore));
  if (frame.systemBox && options.noCloseButton.value_or(0) == 0)
    frame.captionButtons.push_back(MakeButton(kClose, images.close));
  // Tooltips need systemBox given explicitly as non-zero; the default of 1 used above does not
  // count.
  frame.tooltips = options.systemBox.has_value() && *options.systemBox != 0;

  // The frame is the skin's to draw.
  const bool shown = widget->isVisible();
  // Qt keeps a system frame while any caption-button hint is set: the record
  // holds the buttons now, the window keeps only its type.
  widget->setWindowFlags((flags & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
  // The size limits are applied only to sizable windows; the maximum is the screen size when one
  // was found.
  if (frame.sizable) {
    widget->setMinimumSize(frame.minimumTrack);
    if (frame.maximumTrack.isValid()) widget->setMaximumSize(frame.maximumTrack);
  }
  if (const QImage* icon = images.icon.Pixels(); icon && !icon->isNull())
    widget->setWindowIcon(QIcon(QPixmap::fromImage(*icon)));

  // The caption buttons are laid out for the current width before any control skins are attached.
  LayOutCaptionButtons(frame, widget->width());
  // Control skins are attached only while controlsOn is non-zero.
  if (m_state.controlsOn != 0) {
    controls::AttachButtons(record, m_state);
    controls::AttachEdits(record, m_state);
    controls::AttachOthers(record, m_state);
    controls::AttachLists(record, m_state);
    controls::AttachPictureButtons(record, m_state);
  }
  if (frame.systemBox) controls::InsetLabelsFromBorder(*widget, m_state.borderWidth);
  record->surfaces.dirty = true;
  // The procedure is created with new here and deleted by the engine's destructor.
  record->procedure = new FrameProcedure(*widget, record, m_state);
  // The record's address is the key, since its number may shift. The connection uses m_context, so
  // it is dropped together with m_context.
  QObject::connect(widget, &QObject::destroyed, &m_context,
                   [this, key = record.get()] { Unskin(key); });
  Add(std::move(record));
  if (shown) widget->show();  // a changed frame hides the window
}

int Engine::SetClosingEffect(runtime::WindowId window, skin_api::ClosingEffect effect) {
  // Returns 0 when the window has no widget or is not skinned, and 1 once the effect is stored.
  if (m_runtime.WindowWidget(window) == nullptr) return 0;
  SkinnedWindow* record = Record(FindSkinnedWindow(window));
  if (record == nullptr) return 0;
  record->frame.closingEffect = effect;
  return 1;
}

// A linear search that returns the 1-based number, or 0 when the window is not found.
int Engine::FindSkinnedWindow(runtime::WindowId window) {
  for (std::size_t i = 0; i < m_windows.size(); ++i)
    if (m_windows[i]->id == window) return static_cast<int>(i) + 1;
  return 0;
}

SkinnedWindow* Engine::Record(int index) const {
  // A number out of range gives null, and so does 0.
  if (index < 1 || index > static_cast<int>(m_windows.size())) return nullptr;
  return m_windows[static_cast<std::size_t>(index - 1)].get();
}

FrameProcedure* Engine::Procedure(int index) const {
  const SkinnedWindow* record = Record(index);
  // Null when there is no record, or when its procedure is not a FrameProcedure.
  return record ? dynamic_cast<FrameProcedure*>(record->procedure.data()) : nullptr;
}

void Engine::Add(std::shared_ptr<SkinnedWindow> record) {
  m_windows.push_back(std::move(record));
  // A new record's number is the list's new size.
  PublishNumbers(*m_windows.back(), static_cast<int>(m_windows.size()));
}

void Engine::SkinMessageBoxDialog(QMessageBox& box) {
  // A box that already has a record is skipped. Its record carries no window id, so
  // FindSkinnedWindow does not look it up by id.
  for (const auto& record : m_windows)
    if (record->window == &box) return;
  auto record = std::make_shared<skin::SkinnedWindow>();
  record->window = &box;
  FrameState& frame = record->frame;
  frame.sizable = false;
  frame.titleFace = Gbk(metrics::kTitleFace);
  frame.titleFontSize = 13;
  frame.titleBold = false;
  frame.captionButtons.push_back(MakeButton(kClose, m_state.images.messageBoxClose));
  box.setWindowFlags((box.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
  box.setAttribute(Qt::WA_OpaquePaintEvent);
  // It fades in once painted, where windows have an opacity; elsewhere it
  // shows whole at once.
  if (WindowOpacityWorks()) box.setWindowOpacity(0);
  // The caption is painted inside the box now: its content moves below it.
  if (QLayout* layout = box.layout()) {
    QMargins margins = layout->contentsMargins();
    // The top margin grows by the minimum caption height, which leaves room for the painted
    // caption.
    margins.setTop(margins.top() + metrics::kMinCaptionHeight);
    layout->setContentsMargins(margins);
  }
  if (m_state.controlsOn != 0) {
    controls::AttachButtons(record, m_state, true);
    controls::AttachLabels(record, m_state);
  }
  record->surfaces.dirty = true;
  record->procedure = new MessageBoxProcedure(box, record, m_state);
  QObject::connect(&box, &QObject::destroyed, &m_context,
                   [this, key = record.get()] { Unskin(key); });
  Add(std::move(record));
}

void Engine::Unskin(const SkinnedWindow* record) {
  const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                  [record](const auto& entry) { return entry.get() == record; });
  // A record that is no longer listed is ignored.
  if (found == m_windows.end()) return;
  // Every later record moves down by one and gets its new number. Removing number 2 of 4
  // republishes the old 3 as 2 and the old 4 as 3.
  const auto first = m_windows.erase(found);
  for (auto moved = first; moved != m_windows.end(); ++moved)
    PublishNumbers(**moved, static_cast<int>(moved - m_windows.begin()) + 1);
}

}  // namespace fernwick::skin
