/*
 * Implements QtRuntime's calls on windows, controls, report lists and menus. Each public call does
 * its work inside Invoke, which runs it through the CallQueue with the shutdown switch; its
 * results are read once Invoke returns. Windows are kept in m_windows by the id that Build takes
 * from m_nextWindow: Build creates the FormWindow, registers it, runs the before-show hook and
 * raises Created, and WindowClosing raises WillBeDestroyed and then removes the entry. An unknown
 * window, control or list makes each accessor do nothing and return its default (-1, 0, false or
 * an empty text). Texts cross in GBK and are converted to and from UTF-8 for Qt.
 */
#include "runtime/qt/qt_runtime.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>

#include "runtime/qt/cross_thread_call.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/report_list.h"
#include "text/codec.h"

namespace fernwick::runtime {

QString ToQString(TextView gbk) {
  return QString::fromStdString(GbkToUtf8(gbk));
}

Text ToText(const QString& text) {
  return Utf8ToGbk(text.toStdString());
}

QtRuntime::QtRuntime(std::string programDirectory)
    : Runtime(std::move(programDirectory)),
      m_calls(std::make_unique<CallQueue>()),
      m_desktopCalls(std::make_unique<QObject>()) {}

QtRuntime::~QtRuntime() {
  // Shutdown begins before the windows go, so that work checking ShuttingDown stops telling the
  // program anything; a window already deleted leaves a null QPointer, and deleting it does
  // nothing.
  BeginShutdown();
  for (auto& [id, window] : m_windows) delete window.data();
}

bool QtRuntime::OnGuiThread() const {
  return m_calls->OnItsThread();
}

bool QtRuntime::Invoke(const std::function<void()>& work) {
  return m_calls->Call(ShutdownSwitch(), work);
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

void QtRuntime::SetBeforeShowHook(std::function<void(QWidget* window)> hook) {
  Invoke([&] { m_beforeShow = std::move(hook); });
}

FormWindow* QtRuntime::Build(const FormDescription& form, EventHandler handler, QWidget* owner) {
  // Each Build takes the next id after the last one handed out, so an id is not given twice while
  // m_nextWindow keeps counting.
  const WindowId id = m_nextWindow++;
  auto* window = new FormWindow(*this, id, form, std::move(handler), owner);
  m_windows.emplace(id, window);
  BeforeShow(*window);
  // Created is raised after the hook and before the window is shown, with every control already
  // built.
  window->Raise(Event{EventKind::Created, {}, 0});
  return window;
}

void QtRuntime::BeforeShow(QWidget& window) {
  // A copy: the hook may replace itself.
  const std::function<void(QWidget*)> hook = m_beforeShow;
  if (hook) hook(&window);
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
    // A QPointer, since the Created handler may close the window, and it turns null if the window
    // is deleted before the check.
    QPointer<FormWindow> dialog = Build(form, std::move(handler), Find(owner));
    if (!dialog) return;
    dialog->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The local loop ends when the dialog is destroyed, which follows closeEvent's deleteLater, so
    // ShowModal returns only once the window is gone.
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
  // Raised while the window is still in m_windows, so the handler can still read its controls by
  // id; the entry goes afterwards.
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
    if (QWidget* widget = ControlWidget(window, control)) text = ControlText(widget);
  });
  return text;
}

void QtRuntime::SetText(WindowId window, std::string_view control, const Text& text) {
  Invoke([&] {
    if (QWidget* widget = ControlWidget(window, control)) SetControlText(widget, BytesToText(text));
  });
}

bool QtRuntime::IsVisible(WindowId window, std::string_view control) {
  bool visible = false;
  Invoke([&] {
    // isHidden is true only for a control hidden itself, so a control of a window not yet shown
    // still reads as visible.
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
      // Blocks signals, so that checking from the program raises no Clicked event.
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
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->Select(row);
  });
}

int QtRuntime::AppendRow(WindowId window, std::string_view list, const std::vector<Text>& cells) {
  int row = -1;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) row = view->Append(cells);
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
      if (ReportList* view = form->List(list)) text = view->Model().Rows().Get(row, column);
  });
  return text;
}

int QtRuntime::RowCount(WindowId window, std::string_view list) {
  int count = 0;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) count = view->Model().Rows().Count();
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
      if (ReportList* view = form->List(list)) view->UpdateRow(view->Model().Rows().Count() - 1);
  });
}

void QtRuntime::SetRowColour(WindowId window, std::string_view list, int row,
                             std::optional<std::uint32_t> rgb) {
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->Model().SetColour(row, rgb);
  });
}

std::optional<std::uint32_t> QtRuntime::RowColour(WindowId window, std::string_view list, int row) {
  std::optional<std::uint32_t> rgb;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) rgb = view->Model().Rows().Colour(row);
  });
  return rgb;
}

void QtRuntime::SetRowHidden(WindowId window, std::string_view list, int row, bool hidden) {
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) view->SetHidden(row, hidden);
  });
}

bool QtRuntime::IsRowHidden(WindowId window, std::string_view list, int row) {
  bool hidden = false;
  Invoke([&] {
    if (FormWindow* form = Find(window))
      if (ReportList* view = form->List(list)) hidden = view->Model().Rows().Hidden(row);
  });
  return hidden;
}

bool QtRuntime::Batch(const std::function<void()>& changes) {
  // All the changes run in one Invoke, as one piece of work on the GUI thread.
  return Invoke(changes);
}

bool QtRuntime::Post(std::function<void()> changes) {
  return m_calls->Post(ShutdownSwitch(), std::move(changes));
}

void QtRuntime::PopupMenu(WindowId window, std::string_view menuName) {
  Invoke([&] {
    FormWindow* form = Find(window);
    const MenuDescription* menu = form ? form->Form().Menu(menuName) : nullptr;
    if (menu == nullptr) return;
    auto* popup = new QMenu(form);
    // The menu belongs to the form and deletes itself when it closes; popup shows it and returns
    // without waiting for a choice.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QString::fromStdString(menu->name));
    for (const MenuItemDescription& item : menu->items) {
      QAction* action = popup->addAction(ToQString(item.caption));
      action->setObjectName(QString::fromStdString(item.name));
      // With the form as context, the connection goes when the form is destroyed.
      QObject::connect(action, &QAction::triggered, form, [form, name = item.name] {
        form->Raise(Event{EventKind::MenuSelected, name, 0});
      });
    }
    popup->popup(QCursor::pos() + QPoint(3, 3));
  });
}

void QtRuntime::ProcessEvents() {
  // Only the GUI thread's events can be processed here; on any other thread the call does nothing.
  if (OnGuiThread()) QCoreApplication::processEvents();
}

void QtRuntime::EndProgram() {
  Invoke([&] {
    std::vector<WindowId> open;
    // The ids are copied first, since each close erases from m_windows through WindowClosing; the
    // newest windows close first, and Find runs again because closing one window may already have
    // closed another.
    for (const auto& [id, window] : m_windows) open.push_back(id);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (FormWindow* form = Find(*it)) form->close();
    // Ends the application's event loop with code 0 once the windows have been asked to close.
    QCoreApplication::exit(0);
  });
}

}  // namespace fernwick::runtime
