/*
 * Builds a form's top-level window from its FormDescription and turns the user's input into the
 * events the form lists. The constructor sets the window's flags and fixed size, then Build makes
 * one widget per control, connects the signals of the events that control handles to Raise, and
 * records the widget by name in m_controls. Keystrokes and list double clicks reach eventFilter
 * only for widgets entered in m_filtered, whose entries point into the window's own copy of the
 * form. ControlText and SetControlText map each kind of widget to its text property, converting
 * line ends for multi-line edits.
 */
#include "runtime/qt/form_window.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "runtime/qt/key_codes.h"
#include "runtime/qt/picture_button.h"
#include "runtime/qt/report_list.h"

namespace fernwick::runtime {
namespace {

// A plain scan of the control's event list: true at the first match, false for an empty list.
bool HandlesEvent(const ControlDescription& description, EventKind kind) {
  for (EventKind handled : description.events)
    if (handled == kind) return true;
  return false;
}

// A one-line label. A text the program sets and that is longer than the
// label ends in "…" instead of being cut off mid-character, and the whole
// text is the label's tooltip; the text property keeps the whole text. The
// form's own captions are drawn as they are.
class Label final : public QLabel {
 public:
  using QLabel::QLabel;

  // Marks the text as set by the program, so that paintEvent and resizeEvent elide it from now on;
  // the tooltip holds the whole text only while it does not fit.
  void SetWholeText(const QString& text) {
    m_elided = true;
    setText(text);
    setToolTip(Fits() ? QString() : text);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The form's own captions (m_elided false), and texts that fit, are painted by QLabel as
    // usual.
    if (!m_elided || Fits()) return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    // Elides on the right within the contents width: a text 200 px wide in a 120 px label is cut
    // to what fits before "…", while text() keeps all of it.
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
  }
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // A new width may make the text fit or overflow, so the tooltip is decided again.
    if (m_elided) setToolTip(Fits() ? QString() : text());
  }

 private:
  // Compares the text's width in the label's current font with the width inside its margins.
  bool Fits() const { return fontMetrics().horizontalAdvance(text()) <= contentsRect().width(); }

  bool m_elided = false;  // the text was set by the program
};

}  // namespace

FormWindow::FormWindow(QtRuntime& runtime, WindowId id, const FormDescription& form,
                       EventHandler handler, QWidget* owner)
    : QWidget(owner, Qt::Window),
      m_runtime(runtime),
      m_id(id),
      m_form(form),
      m_handler(std::move(handler)) {
  // CustomizeWindowHint with only the title and close hints leaves out every other decoration;
  // minimize and maximize come back only when the form asks for them.
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (form.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (form.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(ToQString(form.title));
  setFixedSize(form.clientWidth, form.clientHeight);
  // Iterates over m_form, the member copy, not `form`: Build keeps pointers to these descriptions
  // in m_filtered, and they stay valid only while the window's own copy lives.
  for (const ControlDescription& control : m_form.controls) Build(control);
  if (form.centred) {
    // Without a primary screen the window keeps the position Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                      screen->availableGeometry()));
  }
}

QWidget* FormWindow::Control(std::string_view name) const {
  const auto found = m_controls.find(name);
  return found == m_controls.end() ? nullptr : found->second;
}

ReportList* FormWindow::List(std::string_view name) const {
  const ControlDescription* description = m_form.Control(name);
  // The kind is checked before the static_cast, so the name of a control of another kind gives
  // nullptr rather than a wrong cast.
  if (description == nullptr || description->kind != ControlKind::ReportList) return nullptr;
  return static_cast<ReportList*>(Control(name));
}

void FormWindow::Raise(const Event& event) {
  // Copies: the handler may close and so delete this window.
  const EventHandler handler = m_handler;
  const WindowId id = m_id;
  if (handler) handler(id, event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // closeEvent can come more than once; m_closing makes the runtime hear of it once. deleteLater
  // defers deletion until control is back in the event loop, outside this window's own call.
  if (m_closing) return;
  m_closing = true;
  m_runtime.WindowClosing(m_id);
  deleteLater();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto found = m_filtered.find(watched);
  if (found != m_filtered.end()) {
    const ControlDescription& control = *found->second;
    // Only controls that list KeyDown raise it; a key without a Windows code is passed on as 0.
    if (event->type() == QEvent::KeyPress && HandlesEvent(control, EventKind::KeyDown)) {
      const int code = WindowsKeyCode(static_cast<QKeyEvent*>(event)->key());
      Raise(Event{EventKind::KeyDown, control.name, code});
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
               HandlesEvent(control, EventKind::LeftDoubleClick)) {
      Raise(Event{EventKind::LeftDoubleClick, control.name, 0});
    }
  }
  return QWidget::eventFilter(watched, event);  // the control goes on as usual
}

void FormWindow::Build(const ControlDescription& control) {
  QWidget* widget = nullptr;
  const QString caption = ToQString(control.caption);
  // Makes a slot that copies the control's name, so the slot does not depend on `control` after
  // Build returns.
  const auto raise = [this, &control](EventKind kind) {
    return [this, name = control.name, kind] { Raise(Event{kind, name, 0}); };
  };
  switch (control.kind) {
    case ControlKind::Label: {
      auto* label = new Label(caption, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      label->setTextFormat(Qt::PlainText);  // shown as written, as the program's labels are
      label->setAttribute(Qt::WA_TranslucentBackground);
      widget = label;
      break;
    }
    case ControlKind::LineEdit: {
      auto* edit = new QLineEdit(caption, this);
      if (HandlesEvent(control, EventKind::TextChanged))
        connect(edit, &QLineEdit::textChanged, this, raise(EventKind::TextChanged));
      widget = edit;
      break;
    }
    case ControlKind::MultiLineEdit: {
      auto* edit = new QPlainTextEdit(this);
      edit->setPlainText(caption);
      edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      // With tab changing focus, Tab moves to the next control instead of being typed into the
      // text.
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      edit->setTabChangesFocus(true);
      if (HandlesEvent(control, EventKind::TextChanged))
        connect(edit, &QPlainTextEdit::textChanged, this, raise(EventKind::TextChanged));
      widget = edit;
      break;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, this);
      // Keeps the button from becoming the default button when it gets focus.
      button->setAutoDefault(false);
      widget = button;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, this);
      box->setChecked(control.checked);
      widget = box;
      break;
    }
    case ControlKind::PictureButton: widget = new PictureButton(this); break;
    case ControlKind::ReportList: {
      auto* list = new ReportList(control, this);
      if (HandlesEvent(control, EventKind::ListRightClick)) {
        // A right click on the list raises ListRightClick; the click's position is dropped.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [fire = raise(EventKind::ListRightClick)](const QPoint&) { fire(); });
      }
      if (HandlesEvent(control, EventKind::LeftDoubleClick)) {
        // Mouse events of a scrolling view land on its viewport, so the filter is installed there
        // and not on the list itself.
        list->viewport()->installEventFilter(this);
        m_filtered.emplace(list->viewport(), &control);
      }
      widget = list;
      break;
    }
  }
  // Covers push buttons, check boxes and picture buttons alike, since all three are
  // QAbstractButton.
  if (auto* button = qobject_cast<QAbstractButton*>(widget);
      button && HandlesEvent(control, EventKind::Clicked))
    connect(button, &QAbstractButton::clicked, this, raise(EventKind::Clicked));
  if (HandlesEvent(control, EventKind::KeyDown)) {
    widget->installEventFilter(this);
    m_filtered.emplace(widget, &control);
  }
  widget->setObjectName(QString::fromStdString(control.name));
  if (!control.toolTip.empty()) widget->setToolTip(ToQString(control.toolTip));
  widget->setGeometry(control.rect.left, control.rect.top, control.rect.width, control.rect.height);
  // A label's size never follows its text: a new text (the count, once a row)
  // then only repaints the label, without asking the window for a layout.
  if (control.kind == ControlKind::Label) widget->setFixedSize(widget->size());
  if (!control.visible) widget->hide();
  // emplace keeps the first widget for a name, so a second control with the same name is built but
  // cannot be found by name.
  m_controls.emplace(control.name, widget);
}

Text ControlText(QWidget* control) {
  // Check boxes read through the QAbstractButton case and give their caption.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return ToText(edit->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    return ReplaceAll(ToText(edit->toPlainText()), "\n", "\r\n");  // as a Windows edit gives it
  if (auto* label = qobject_cast<QLabel*>(control)) return ToText(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return ToText(button->text());
  return {};
}

void SetControlText(QWidget* control, const Text& text) {
  const QSignalBlocker quiet(control);  // writing a property raises no event
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->setText(ToQString(text));
  if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    return edit->setPlainText(ToQString(ReplaceAll(text, "\r\n", "\n")));
  // Label has no Q_OBJECT of its own, so dynamic_cast finds it; it must come before the QLabel
  // case, which would otherwise catch it too.
  if (auto* label = dynamic_cast<Label*>(control)) return label->SetWholeText(ToQString(text));
  if (auto* label = qobject_cast<QLabel*>(control)) return label->setText(ToQString(text));
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(ToQString(text));
}

}  // namespace fernwick::runtime
