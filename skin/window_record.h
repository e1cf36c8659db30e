// What the engine keeps for one skinned window: its frame's switches, its
// caption buttons, the hover fade state and the surfaces it is drawn from.
// The painting that uses them lives in render.* and frame.*.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <memory>

#include "draw/draw.h"
#include "runtime/runtime.h"
#include "skin/metrics.h"

namespace fernwick::skin {

enum class CaptionButtonKind : int {
  Close = 0,
  MaximiseRestore = 1,
  Minimise = 2,
  MainMenu = 3,
  Help = 4,
  Custom = 5,
};

struct CaptionButton {
  int width = 0;
  int height = 0;
  const draw::Image* image = nullptr;
  const draw::Image* secondImage = nullptr;  // the restore image of the maximise button
  CaptionButtonKind kind = CaptionButtonKind::Custom;
  Text tooltip;
  QRectF rectangle;  // client coordinates
  // What the button shows now: a hover alpha 0..240, or kPressedLook.
  int shownLook = 0;
};
inline constexpr int kPressedLook = -1;

// The kinds of control that share a window's hover bookkeeping.
enum class HotKind : int {
  Button = 0,
  Edit = 1,
  Trackbar = 2,
  ComboBox = 3,
  List = 4,
  UpDown = 8,
  Header = 9,
};

enum class ButtonKind : int { Push = 0, Radio = 4, CheckBox = 5 };

// One attached push button, check box or radio button.
struct ButtonSkin {
  QPointer<QWidget> button;  // a QWidget while it is being destroyed
  ButtonKind kind = ButtonKind::Push;
  bool hasFocus = false;
  bool pressed = false;  // from the press to the release
};

// One attached edit box (single or multi-line).
struct EditSkin {
  QPointer<QWidget> edit;
  bool hasFocus = false;
};

// One attached list-type control.
struct ListSkin {
  QPointer<QWidget> list;
  bool hasFocus = false;
  bool hotFrame = false;
};

// One attached header of a list.
struct HeaderSkin {
  QPointer<QWidget> header;
  bool mouseInside = false;
  int hotItem = 0;  // 1-based, 0 for none
  int drawnHotItem = 0;
  bool buttonStyle = true;  // its sections can be clicked
  int pressedItem = 0;
  bool buttonDown = false;
};

// One attached control of the other kinds: a combo box, trackbar, progress
// bar, up-down control, toolbar or container (a tab control).
struct ControlSkin {
  QPointer<QWidget> control;
  bool hasFocus = false;
  int hoverPart = 0;    // 1 the first half (up or left), 2 the second
  int pressedPart = 0;  // the same for the pressed half
  // A container's page: the window's picture under it, veiled as the page
  // is, which the controls inside take their background from.
  draw::Bitmap page;
  int pageVeil = 255;
};

// One running hover fade: the 1-based button and how many steps it has gone.
struct Fade {
  int button = 0;
  int step = 0;
};

struct SkinnedWindow {
  runtime::WindowId id = 0;
  // Held weakly: a window destroyed mid-fade or mid-drag is never touched.
  QPointer<QWidget> window;
  QPointer<QObject> procedure;  // the event filter that handles its frame
  bool justShown = false;
  bool laterShow = false;
  skin_api::ClosingEffect closingEffect = skin_api::ClosingEffect::None;
  bool effectPlayed = false;  // the close that follows the effect goes through
  bool messageBox = false;
  bool closeHovered = false;     // a message box's painted close button
  const QObject* key = nullptr;  // the window, to know it while it is destroyed
  bool restorePending = false;
  bool active = false;
  int captionHeight = metrics::kMinCaptionHeight;
  bool helpButton = false, mainMenuButton = false, minimiseButton = false, maximiseButton = false,
       closeButton = false;
  bool showTitle = true;
  bool captionBand = false;
  draw::Bitmap ownPicture;  // this window's own background, decoded; usually none
  skin_api::PictureMode ownPictureMode = skin_api::PictureMode::TiledAcross;
  ColorRef ownPictureColour = 0xFF000000;
  int tintColour = -1;  // ColorRef, or -1 for no veil
  int tintAlpha = 255;
  std::vector<CaptionButton> captionButtons;  // help, main menu, minimise, maximise, close
  QRectF strip;                               // holds the caption buttons
  bool maximised = false;
  bool minimised = false;
  QSize minimumTrack{metrics::kMinTrackWidth, metrics::kMinTrackHeight};
  QSize maximumTrack;
  bool sizable = true;
  bool systemBox = true;
  bool tooltips = false;  // the caption buttons' tooltips
  ColorRef titleColour = colours::kTitleText;
  int titleOutlineColour = static_cast<int>(colours::kTitleOutline);  // -1: plain text
  Text titleFace;
  int titleFontSize = metrics::kTitleFontSize;
  bool titleBold = true;
  bool titleGlow = false;
  int hoveredButton = 0;
  // The control lists, one per kind, numbered from 1 within each.
  std::vector<ButtonSkin> buttons;
  std::vector<EditSkin> edits;
  std::vector<ListSkin> lists;
  std::vector<HeaderSkin> headers;
  std::vector<ControlSkin> combos, trackbars, progressBars, upDowns, toolbars, containers;
  std::vector<QPointer<QWidget>> statics;  // texts drawn as glow text (message boxes)
  // The event filters of the controls, removed when the engine goes.
  std::vector<QPointer<QObject>> controlFilters;
  // The control under the mouse, the one last drawn hot and its kind.
  int hotControl = 0;
  int drawnHotControl = 0;
  HotKind hotKind = HotKind::Button;
  bool skinned = false;
  bool mouseTracked = false;
  Fade fadeIn, fadeOut;
  bool fadeTimerRunning = false;
  bool dirty = true;
  // The window as last rendered, the caption rows of it, and the window
  // before any control painted on it (what controls take their background from).
  draw::Bitmap composition;
  draw::Bitmap captionCache;
  draw::Bitmap background;
  // The picture placed on its base colour at the rendered size, kept for the
  // next render of the same size and theme.
  draw::Bitmap pictureLayer;
  int pictureLayerTheme = -1;
  QSize rendered;
  // The press that started a move by hand, in global coordinates, and where
  // the window stood then; empty while no such move runs.
  std::optional<QPoint> movePress;
  QPoint moveOrigin;
};

}  // namespace fernwick::skin
