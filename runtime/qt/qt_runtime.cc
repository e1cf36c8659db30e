#include "runtime/qt/qt_runtime.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QTableView>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "text/codec.h"

namespace fernwick::runtime {

QString ToQString(std::string_view gbk) {
  return QString::fromStdString(GbkToUtf8(gbk));
}

Text ToText(const QString& text) {
  return Utf8ToGbk(text.toStdString());
}

void SetUpApplication(QApplication& application) {
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // The windows' sizes are made for a 9-point Chinese font.
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"WenQuanYi Micro Hei", "AR PL UMing CN"}) {
    if (families.contains(QString::fromLatin1(family))) {
      application.setFont(QFont(QString::fromLatin1(family), 9));
      break;
    }
  }
}

namespace {

// The report list's rows: the exact GBK bytes, shown through the codec.
class ReportModel final : public QAbstractTableModel {
 public:
  ReportModel(const std::vector<ColumnDescription>& columns, QObject* parent)
      : QAbstractTableModel(parent), m_columns(columns) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return ToQString(m_rows[index.row()][index.column()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount({}))
      return {};
    return ToQString(m_columns[section].title);
  }

  int Append(const std::vector<Text>& cells) {
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    std::vector<Text> values(m_columns.size());
    for (std::size_t i = 0; i < values.size() && i < cells.size(); ++i)
      values[i] = BytesToText(cells[i]);
    m_rows.push_back(std::move(values));
    endInsertRows();
    return row;
  }
  bool Contains(int row, int column) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) && column >= 0 &&
           column < static_cast<int>(m_columns.size());
  }
  void Set(int row, int column, const Text& text) {
    if (!Contains(row, column)) return;
    m_rows[row][column] = BytesToText(text);
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
  }
  Text Get(int row, int column) const {
    return Contains(row, column) ? m_rows[row][column] : Text();
  }
  int Count() const { return static_cast<int>(m_rows.size()); }
  void Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
  }

 private:
  std::vector<ColumnDescription> m_columns;
  std::vector<std::vector<Text>> m_rows;
};

class ReportList final : public QTableView {
 public:
  ReportList(const ControlDescription& description, QWidget* parent)
      : QTableView(parent), m_model(new ReportModel(description.columns, this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (std::size_t i = 0; i < description.columns.size(); ++i)
      horizontalHeader()->resizeSection(static_cast<int>(i), description.columns[i].width);
    // A new row would otherwise lay out and repaint the whole view; rows are
    // appended one at a time while a search runs, so only the new rows are
    // painted and the scroll range follows.
    QObject::disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this,
                        SLOT(rowCountChanged(int, int)));
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
            [this](int oldCount, int newCount) {
              if (newCount <= oldCount) {
                rowCountChanged(oldCount, newCount);
                return;
              }
              updateGeometries();
              for (int row = oldCount; row < newCount; ++row) UpdateRow(row);
            });
    // Black on white; the selection is not shown while the list has no focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(colours);
  }

  ReportModel& Model() const { return *m_model; }

  // Schedules a repaint of one row, when it is on screen.
  void UpdateRow(int row) {
    const QRect cell = visualRect(m_model->index(row, 0));
    if (cell.isValid() && cell.intersects(viewport()->rect()))
      viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
  }

  int SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }

 private:
  ReportModel* m_model;
};

// The small caption-less button: a magnifying glass.
class PictureButton final : public QAbstractButton {
 public:
  explicit PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent(0x00, 0x88, 0xFF);
    QColor face = isDown() ? accent.lighter(160) : underMouse() ? accent.lighter(185) : Qt::white;
    if (!isEnabled()) face = palette().color(QPalette::Disabled, QPalette::Button);
    painter.setPen(QPen(isEnabled() ? accent : Qt::gray, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(frame, 3, 3);
    const qreal size = std::min(width(), height()) - 6.0;
    const QPointF centre(width() / 2.0 - size * 0.12, height() / 2.0 - size * 0.12);
    const qreal radius = size * 0.32;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(isEnabled() ? QColor(0x33, 0x33, 0x33) : Qt::gray, 1.4));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(
        QPen(isEnabled() ? QColor(0x33, 0x33, 0x33) : Qt::gray, 2.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    painter.drawLine(handle, handle + QPointF(size * 0.28, size * 0.28));
  }
};

int WindowsKeyCode(const QKeyEvent& key) {
  const int k = key.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: return 0;
  }
}

bool HandlesEvent(const ControlDescription& description, EventKind kind) {
  for (EventKind handled : description.events)
    if (handled == kind) return true;
  return false;
}

// A queued call that the calling thread waits on. Either the user-interface
// thread claims it (Pending -> Running -> Done) or the caller gives it up
// during shutdown (Pending -> Abandoned); never both.
struct PendingCall {
  enum State { Pending, Running, Done, Abandoned };
  std::atomic<int> state{Pending};
  const std::function<void()>* work = nullptr;
  std::mutex mutex;
  std::condition_variable finished;

  void Finish(State end) {
    {
      std::lock_guard lock(mutex);
      state.store(end);
    }
    finished.notify_all();
  }
};

}  // namespace

class FormWindow final : public QWidget {
 public:
  FormWindow(QtRuntime& runtime, WindowId id, const FormDescription& form, EventHandler handler,
             QWidget* owner)
      : QWidget(owner, Qt::Window),
        m_runtime(runtime),
        m_id(id),
        m_form(form),
        m_handler(std::move(handler)) {
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (form.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (form.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(ToQString(form.title));
    setFixedSize(form.clientWidth, form.clientHeight);
    for (const ControlDescription& control : m_form.controls) Build(control);
    if (form.centred) {
      if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
  }

  WindowId Id() const { return m_id; }
  const FormDescription& Form() const { return m_form; }
  const EventHandler& Handler() const { return m_handler; }

  QWidget* Control(std::string_view name) const {
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
  }
  ReportList* List(std::string_view name) const {
    const ControlDescription* description = m_form.Control(name);
    if (description == nullptr || description->kind != ControlKind::ReportList) return nullptr;
    return static_cast<ReportList*>(Control(name));
  }

  void Raise(const Event& event) {
    // Copies: the handler may close and so delete this window.
    const EventHandler handler = m_handler;
    const WindowId id = m_id;
    if (handler) handler(id, event);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (m_closing) return;
    m_closing = true;
    m_runtime.WindowClosing(m_id);
    deleteLater();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto found = m_filtered.find(watched);
    if (found != m_filtered.end()) {
      const ControlDescription& control = *found->second;
      if (event->type() == QEvent::KeyPress && HandlesEvent(control, EventKind::KeyDown)) {
        const int code = WindowsKeyCode(*static_cast<QKeyEvent*>(event));
        Raise(Event{EventKind::KeyDown, control.name, code});
      } else if (event->type() == QEvent::MouseButtonDblClick &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 HandlesEvent(control, EventKind::LeftDoubleClick)) {
        Raise(Event{EventKind::LeftDoubleClick, control.name, 0});
      }
    }
    return QWidget::eventFilter(watched, event);  // the control goes on as usual
  }

 private:
  void Build(const ControlDescription& control) {
    QWidget* widget = nullptr;
    const QString caption = ToQString(control.caption);
    const auto raise = [this, &control](EventKind kind) {
      return [this, name = control.name, kind] { Raise(Event{kind, name, 0}); };
    };
    switch (control.kind) {
      case ControlKind::Label: {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setTabChangesFocus(true);
        if (HandlesEvent(control, EventKind::TextChanged))
          connect(edit, &QPlainTextEdit::textChanged, this, raise(EventKind::TextChanged));
        widget = edit;
        break;
      }
      case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, this);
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
          list->setContextMenuPolicy(Qt::CustomContextMenu);
          connect(list, &QWidget::customContextMenuRequested, this,
                  [fire = raise(EventKind::ListRightClick)](const QPoint&) { fire(); });
        }
        if (HandlesEvent(control, EventKind::LeftDoubleClick)) {
          list->viewport()->installEventFilter(this);
          m_filtered.emplace(list->viewport(), &control);
        }
        widget = list;
        break;
      }
    }
    if (auto* button = dynamic_cast<QAbstractButton*>(widget);
        button && HandlesEvent(control, EventKind::Clicked))
      connect(button, &QAbstractButton::clicked, this, raise(EventKind::Clicked));
    if (HandlesEvent(control, EventKind::KeyDown)) {
      widget->installEventFilter(this);
      m_filtered.emplace(widget, &control);
    }
    widget->setObjectName(QString::fromStdString(control.name));
    widget->setGeometry(control.rect.left, control.rect.top, control.rect.width,
                        control.rect.height);
    if (!control.visible) widget->hide();
    m_controls.emplace(control.name, widget);
  }

  QtRuntime& m_runtime;
  const WindowId m_id;
  const FormDescription m_form;
  const EventHandler m_handler;
  std::map<std::string, QWidget*, std::less<>> m_controls;
  std::map<QObject*, const ControlDescription*> m_filtered;
  bool m_closing = false;
};

namespace {

Text TextOf(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToText(edit->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
    return ReplaceAll(ToText(edit->toPlainText()), "\n", "\r\n");  // as a Windows edit gives it
  if (auto* label = qobject_cast<QLabel*>(widget)) return ToText(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToText(button->text());
  return {};
}

void SetTextOf(QWidget* widget, const Text& text) {
  const QSignalBlocker quiet(widget);  // writing a property raises no event
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->setText(ToQString(text));
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
    return edit->setPlainText(ToQString(ReplaceAll(text, "\r\n", "\n")));
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->setText(ToQString(text));
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(ToQString(text));
}

}  // namespace

QtRuntime::QtRuntime(std::string programDirectory)
    : Runtime(std::move(programDirectory)), m_context(std::make_unique<QObject>()) {}

QtRuntime::~QtRuntime() {
  BeginShutdown();
  for (auto& [id, window] : m_windows) delete window.data();
}

bool QtRuntime::OnGuiThread() const {
  return QThread::currentThread() == m_context->thread();
}

bool QtRuntime::Invoke(const std::function<void()>& work) {
  if (OnGuiThread()) {
    work();
    return true;
  }
  if (ShuttingDown()) return false;
  auto call = std::make_shared<PendingCall>();
  call->work = &work;
  QMetaObject::invokeMethod(
      m_context.get(),
      [this, call] {
        int expected = PendingCall::Pending;
        if (ShuttingDown()) {
          if (call->state.compare_exchange_strong(expected, PendingCall::Abandoned))
            call->Finish(PendingCall::Abandoned);
          return;
        }
        if (!call->state.compare_exchange_strong(expected, PendingCall::Running)) return;
        (*call->work)();
        call->Finish(PendingCall::Done);
      },
      Qt::QueuedConnection);
  std::unique_lock lock(call->mutex);
  for (;;) {
    const int state = call->state.load();
    if (state == PendingCall::Done) return true;
    if (state == PendingCall::Abandoned) return false;
    int expected = PendingCall::Pending;
    if (ShuttingDown() && call->state.compare_exchange_strong(expected, PendingCall::Abandoned))
      return false;
    // Short slices: the stop flag is not signalled on this condition.
    call->finished.wait_for(lock, std::chrono::milliseconds(10));
  }
}

FormWindow* QtRuntime::Find(WindowId window) const {
  const auto found = m_windows.find(window);
  return found == m_windows.end() ? nullptr : found->second.data();
}

QWidget* QtRuntime::WindowWidget(WindowId window) const {
  return Find(window);
}

QWidget* QtRuntime::ControlWidget(WindowId window, std::string_view control) const {
  FormWindow* form = Find(window);
  return form ? form->Control(control) : nullptr;
}

FormWindow* QtRuntime::Build(const FormDescription& form, EventHandler handler, QWidget* owner) {
  const WindowId id = m_nextWindow++;
  auto* window = new FormWindow(*this, id, form, std::move(handler), owner);
  m_windows.emplace(id, window);
  window->Raise(Event{EventKind::Created, {}, 0});
  return window;
}

WindowId QtRuntime::CreateForm(const FormDescription& form, EventHandler handler) {
  WindowId id = 0;
  Invoke([&] { id = Build(form, std::move(handler), nullptr)->Id(); });
  return id;
}

void QtRuntime::ShowWindow(WindowId window) {
  Invoke([&] {
    if (FormWindow* form = Find(window)) form->show();
  });
}

void QtRuntime::ShowModal(const FormDescription& form, EventHandler handler, WindowId owner) {
  Invoke([&] {
    QPointer<FormWindow> dialog = Build(form, std::move(handler), Find(owner));
    if (!dialog) return;
    dialog->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(dialog.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    loop.exec(QEventLoop::DialogExec);
  });
}

void QtRuntime::CloseWindow(WindowId window) {
  Invoke([&] {
    if (FormWindow* form = Find(window)) form->close();
  });
}

void QtRuntime::WindowClosing(WindowId window) {
  FormWindow* form = Find(window);
  if (form == nullptr) return;
  form->Raise(Event{EventKind::WillBeDestroyed, {}, 0});
  m_windows.erase(window);
}

bool QtRuntime::WindowExists(WindowId window) {
  bool exists = false;
  Invoke([&] { exists = Find(window) != nullptr; });
  return exists;
}

Text QtRuntime::GetText(WindowId window, std::string_view control) {
  Text text;
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) text = TextOf(widget);
  });
  return text;
}

void QtRuntime::SetText(WindowId window, std::string_view control, const Text& text) {
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) SetTextOf(widget, BytesToText(text));
  });
}

bool QtRuntime::IsVisible(WindowId window, std::string_view control) {
  bool visible = false;
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) visible = !widget->isHidden();
  });
  return visible;
}

void QtRuntime::SetVisible(WindowId window, std::string_view control, bool visible) {
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) widget->setVisible(visible);
  });
}

bool QtRuntime::IsDisabled(WindowId window, std::string_view control) {
  bool disabled = false;
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control))
      disabled = widget->testAttribute(Qt::WA_ForceDisabled);
  });
  return disabled;
}

void QtRuntime::SetDisabled(WindowId window, std::string_view control, bool disabled) {
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) widget->setDisabled(disabled);
  });
}

bool QtRuntime::IsChecked(WindowId window, std::string_view control) {
  bool checked = false;
  Invoke([&] {
    if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(window, control)))
      checked = button->isChecked();
  });
  return checked;
}

void QtRuntime::SetChecked(WindowId window, std::string_view control, bool checked) {
  Invoke([&] {
    if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(window, control))) {
      const QSignalBlocker quiet(button);
      button->setChecked(checked);
    }
  });
}

int QtRuntime::Selection(WindowId window, std::string_view list) {
  int row = -1;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) row = view->SelectedRow();
  });
  return row;
}

void QtRuntime::SetSelection(WindowId window, std::string_view list, int row) {
  Invoke([&] {
    FormWindow* form = Find(window);
    ReportList* view = form ? form->List(list) : nullptr;
    if (view == nullptr) return;
    if (row >= 0 && row < view->Model().Count())
      view->selectRow(row);
    else
      view->clearSelection();
  });
}

int QtRuntime::AppendRow(WindowId window, std::string_view list, const std::vector<Text>& cells) {
  int row = -1;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) row = view->Model().Append(cells);
  });
  return row;
}

void QtRuntime::SetCell(WindowId window, std::string_view list, int row, int column,
                        const Text& text) {
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->Model().Set(row, column, text);
  });
}

Text QtRuntime::Cell(WindowId window, std::string_view list, int row, int column) {
  Text text;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) text = view->Model().Get(row, column);
  });
  return text;
}

int QtRuntime::RowCount(WindowId window, std::string_view list) {
  int count = 0;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) count = view->Model().Count();
  });
  return count;
}

void QtRuntime::DeleteAllRows(WindowId window, std::string_view list) {
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->Model().Clear();
  });
}

void QtRuntime::RepaintList(WindowId window, std::string_view list) {
  // The last row is what a worker has just written; other changes were
  // marked by the model's signals.
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->UpdateRow(view->Model().Count() - 1);
  });
}

bool QtRuntime::Batch(const std::function<void()>& changes) {
  return Invoke(changes);
}

void QtRuntime::PopupMenu(WindowId window, std::string_view menuName) {
  Invoke([&] {
    FormWindow* form = Find(window);
    const MenuDescription* menu = form ? form->Form().Menu(menuName) : nullptr;
    if (menu == nullptr) return;
    auto* popup = new QMenu(form);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QString::fromStdString(menu->name));
    for (const MenuItemDescription& item : menu->items) {
      QAction* action = popup->addAction(ToQString(item.caption));
      action->setObjectName(QString::fromStdString(item.name));
      QObject::connect(action, &QAction::triggered, form, [form, name = item.name] {
        form->Raise(Event{EventKind::MenuSelected, name, 0});
      });
    }
    popup->popup(QCursor::pos() + QPoint(3, 3));
  });
}

void QtRuntime::SetClipboardText(const Text& text) {
  Invoke([&] { QGuiApplication::clipboard()->setText(ToQString(text)); });
}

Text QtRuntime::ClipboardText() {
  Text text;
  Invoke([&] { text = ToText(QGuiApplication::clipboard()->text()); });
  return text;
}

void QtRuntime::OpenWithShell(const Text& target) {
  Invoke([&] { QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(target))); });
}

bool QtRuntime::RunCommand(const Text& commandLine) {
  bool started = false;
  Invoke([&] {
    QStringList arguments = QProcess::splitCommand(ToQString(commandLine));
    if (arguments.isEmpty()) return;
    const QString program = arguments.takeFirst();
    started = QProcess::startDetached(program, arguments);
  });
  return started;
}

void QtRuntime::ShowInFileManager(const Text& path) {
  Invoke([&] {
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(GbkToUtf8(path)));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.FileManager1"),
          QStringLiteral("/org/freedesktop/FileManager1"),
          QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
      call << QStringList{file.toString()} << QString();
      // Wait as long as a started program is given to become ready.
      if (bus.call(call, QDBus::Block, 1000).type() == QDBusMessage::ReplyMessage) return;
    }
    QDesktopServices::openUrl(file.adjusted(QUrl::RemoveFilename));
  });
}

int QtRuntime::ShowMessageBox(WindowId owner, const Text& text, unsigned type, const Text& title,
                              MessageBoxLook look) {
  int answer = kAnswerFailed;
  Invoke([&] {
    using B = QMessageBox::StandardButton;
    struct Choice {
      B button;
      int answer;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
      case kBoxOk: choices = {{B::Ok, kAnswerOk}}; break;
      case kBoxOkCancel: choices = {{B::Ok, kAnswerOk}, {B::Cancel, kAnswerCancel}}; break;
      case kBoxAbortRetryIgnore:
        choices = {{B::Abort, kAnswerAbort}, {B::Retry, kAnswerRetry}, {B::Ignore, kAnswerIgnore}};
        break;
      case kBoxYesNoCancel:
        choices = {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}, {B::Cancel, kAnswerCancel}};
        break;
      case kBoxYesNo: choices = {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}}; break;
      case kBoxRetryCancel: choices = {{B::Retry, kAnswerRetry}, {B::Cancel, kAnswerCancel}}; break;
      default: return;  // a type the system does not know: no box
    }
    QWidget* parent = look == MessageBoxLook::Skinned ? Find(owner) : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(title));
    box.setText(ToQString(text));
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) buttons |= choice.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.front().button);
    if (look == MessageBoxLook::System) box.setWindowModality(Qt::ApplicationModal);
    const int pressed = box.exec();
    // Closing the box answers as its Cancel button would, or OK when it has
    // only OK.
    answer = choices.size() == 1 ? choices.front().answer : kAnswerCancel;
    for (const Choice& choice : choices)
      if (pressed == choice.button) answer = choice.answer;
  });
  return answer;
}

void QtRuntime::ProcessEvents() {
  if (OnGuiThread()) QCoreApplication::processEvents();
}

void QtRuntime::EndProgram() {
  Invoke([&] {
    std::vector<WindowId> open;
    for (const auto& [id, window] : m_windows) open.push_back(id);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (FormWindow* form = Find(*it)) form->close();
    QCoreApplication::exit(0);
  });
}

}  // namespace fernwick::runtime
