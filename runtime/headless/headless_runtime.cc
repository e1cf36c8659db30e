/*
 * Keeps each window built from a FormDescription as plain in-memory state: a Window owns a copy of
 * the form and one Control per described control, looked up by name, and every read or write takes
 * the one recursive mutex. Writers take a ChangeLock, whose release wakes WaitUntil, so another
 * thread can wait for the program to reach a state. Events reach the form's handler only through
 * Raise, which calls it after the lock is released. The test-facing methods (Click, Type,
 * ChooseMenuItem and the rest) change state first and then raise the event only when the control's
 * description lists it.
 */
#include "runtime/headless/headless_runtime.h"

#include <cstdio>
#include <thread>

#include "runtime/report_rows.h"
#include "text/codec.h"

namespace fernwick::runtime {

// `description` points into the owning Window's own copy of the form, so it stays valid for as
// long as the window exists.
struct HeadlessRuntime::Control {
  const ControlDescription* description = nullptr;
  Text text;
  bool visible = true;
  bool disabled = false;
  bool checked = false;
  // -1 means no row is selected; SetSelection and DeleteAllRows keep it either -1 or a valid row
  // number.
  int selection = -1;
  ReportRows rows;  // report lists only
};

struct HeadlessRuntime::Window {
  FormDescription form;
  EventHandler handler;
  // std::less<> lets Find look a control up by string_view without building a std::string; with
  // duplicate names, only the first description gets a Control.
  std::map<std::string, Control, std::less<>> controls;
  bool shown = false;
};

namespace {
// Marks the thread that built the runtime; during shutdown only that thread may still reach
// controls or run batches.
thread_local bool t_isUiThread = false;
}

HeadlessRuntime::HeadlessRuntime(std::string programDirectory)
    : Runtime(std::move(programDirectory)) {
  t_isUiThread = true;
}

HeadlessRuntime::~HeadlessRuntime() = default;

// The runtime's lock for a change: its end wakes whoever waits for one.
class SCOPED_CAPABILITY HeadlessRuntime::ChangeLock {
 public:
  // The condition is notified before the mutex is unlocked, so a waiter re-checks its predicate
  // only after this change is complete.
  explicit ChangeLock(HeadlessRuntime& rt) ACQUIRE(rt.m_mutex) : m_rt(rt) { m_rt.m_mutex.lock(); }
  ~ChangeLock() RELEASE() {
    m_rt.m_changed.NotifyAll();
    m_rt.m_mutex.unlock();
  }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  HeadlessRuntime& m_rt;
};

bool HeadlessRuntime::WaitUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds limit) {
  // `done` runs with the mutex held; because it is recursive, the runtime calls that `done` makes
  // can lock it again.
  RecursiveLock lock(m_mutex);
  return m_changed.WaitFor(m_mutex, limit, done);
}

HeadlessRuntime::Control* HeadlessRuntime::Find(WindowId window, std::string_view control) {
  // Once ShuttingDown() is true, other threads find no control, so their reads give defaults and
  // their writes do nothing.
  if (ShuttingDown() && !t_isUiThread) return nullptr;
  const auto w = m_windows.find(window);
  if (w == m_windows.end()) return nullptr;
  const auto c = w->second->controls.find(control);
  return c == w->second->controls.end() ? nullptr : &c->second;
}

bool HeadlessRuntime::Handles(WindowId window, std::string_view control, EventKind kind) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, control);
  if (c == nullptr) return false;
  for (EventKind handled : c->description->events)
    if (handled == kind) return true;
  return false;
}

void HeadlessRuntime::Raise(WindowId window, const Event& event) {
  // Copied under the lock, so the handler stays alive for the call even if the window is closed
  // meanwhile.
  EventHandler handler;
  {
    RecursiveLock lock(m_mutex);
    const auto w = m_windows.find(window);
    if (w == m_windows.end()) return;
    handler = w->second->handler;
  }
  // Outside the lock: handlers call back into the runtime, and workers too.
  if (handler) handler(window, event);
}

WindowId HeadlessRuntime::CreateForm(const FormDescription& form, EventHandler handler) {
  WindowId id;
  {
    ChangeLock lock(*this);
    // Ids start at 1 and only grow, so 0 never names a window; FindWindow and ChooseMenuItem rely
    // on this.
    id = m_nextWindow++;
    auto window = std::make_unique<Window>();
    window->form = form;
    window->handler = std::move(handler);
    // Iterates the window's copy, not `form`, so that the description pointers do not depend on
    // the caller's object.
    for (const ControlDescription& description : window->form.controls) {
      Control control;
      control.description = &description;
      control.text = description.caption;
      control.visible = description.visible;
      control.checked = description.checked;
      // Sized by the column count, so every control other than a report list gets rows with no
      // columns.
      control.rows = ReportRows(description.columns.size());
      window->controls.emplace(description.name, std::move(control));
    }
    m_windows.emplace(id, std::move(window));
  }
  // Raised after the lock is released and after every control exists, so the handler can read and
  // write them.
  Raise(id, Event{EventKind::Created, {}, 0});
  return id;
}

void HeadlessRuntime::ShowWindow(WindowId window) {
  RecursiveLock lock(m_mutex);
  if (const auto w = m_windows.find(window); w != m_windows.end()) w->second->shown = true;
}

void HeadlessRuntime::ShowModal(const FormDescription& form, EventHandler handler,
                                WindowId /*owner*/) {
  // `owner` is ignored; the dialog is an ordinary window that the driver works on from this
  // thread.
  const WindowId dialog = CreateForm(form, std::move(handler));
  ShowWindow(dialog);
  std::function<void(WindowId)> driver;
  {
    RecursiveLock lock(m_mutex);
    driver = m_modalDriver;
  }
  if (driver) driver(dialog);
  // Whether or not a driver ran, the dialog is closed unless the driver already closed it; without
  // a driver this closes it at once.
  if (WindowExists(dialog)) CloseWindow(dialog);
}

void HeadlessRuntime::CloseWindow(WindowId window) {
  if (!WindowExists(window)) return;
  // Raised while the window still exists, so the handler can read its controls; if the handler
  // closes it first, the erase below finds nothing.
  Raise(window, Event{EventKind::WillBeDestroyed, {}, 0});
  ChangeLock lock(*this);
  m_windows.erase(window);
}

bool HeadlessRuntime::WindowExists(WindowId window) {
  RecursiveLock lock(m_mutex);
  return m_windows.count(window) != 0;
}

Text HeadlessRuntime::GetText(WindowId window, std::string_view control) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, control);
  return c ? c->text : Text();
}

void HeadlessRuntime::SetText(WindowId window, std::string_view control, const Text& text) {
  ChangeLock lock(*this);
  // Writing the text raises no TextChanged; only Type does.
  if (Control* c = Find(window, control)) c->text = BytesToText(text);
}

bool HeadlessRuntime::IsVisible(WindowId window, std::string_view control) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, control);
  return c && c->visible;
}

void HeadlessRuntime::SetVisible(WindowId window, std::string_view control, bool visible) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, control)) c->visible = visible;
}

bool HeadlessRuntime::IsDisabled(WindowId window, std::string_view control) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, control);
  return c && c->disabled;
}

void HeadlessRuntime::SetDisabled(WindowId window, std::string_view control, bool disabled) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, control)) c->disabled = disabled;
}

bool HeadlessRuntime::IsChecked(WindowId window, std::string_view control) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, control);
  return c && c->checked;
}

void HeadlessRuntime::SetChecked(WindowId window, std::string_view control, bool checked) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, control)) c->checked = checked;
}

int HeadlessRuntime::Selection(WindowId window, std::string_view list) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, list);
  return c ? c->selection : -1;
}

void HeadlessRuntime::SetSelection(WindowId window, std::string_view list, int row) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, list))
    c->selection = (row >= 0 && row < c->rows.Count()) ? row : -1;
}

int HeadlessRuntime::AppendRow(WindowId window, std::string_view list,
                               const std::vector<Text>& cells) {
  ChangeLock lock(*this);
  Control* c = Find(window, list);
  // Only report lists take rows; any other kind, or an unknown name, gives -1.
  if (c == nullptr || c->description->kind != ControlKind::ReportList) return -1;
  return c->rows.Append(cells);
}

void HeadlessRuntime::SetCell(WindowId window, std::string_view list, int row, int column,
                              const Text& text) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, list)) c->rows.Set(row, column, text);
}

Text HeadlessRuntime::Cell(WindowId window, std::string_view list, int row, int column) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, list);
  return c ? c->rows.Get(row, column) : Text();
}

int HeadlessRuntime::RowCount(WindowId window, std::string_view list) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, list);
  return c ? c->rows.Count() : 0;
}

void HeadlessRuntime::DeleteAllRows(WindowId window, std::string_view list) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, list)) {
    c->rows.Clear();
    // Row numbers are gone, so the selection is cleared with them.
    c->selection = -1;
  }
}

// Nothing is drawn, so there is nothing to repaint.
void HeadlessRuntime::RepaintList(WindowId, std::string_view) {}

void HeadlessRuntime::SetRowColour(WindowId window, std::string_view list, int row,
                                   std::optional<std::uint32_t> rgb) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, list)) c->rows.SetColour(row, rgb);
}

std::optional<std::uint32_t> HeadlessRuntime::RowColour(WindowId window, std::string_view list,
                                                        int row) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, list);
  return c ? c->rows.Colour(row) : std::nullopt;
}

void HeadlessRuntime::SetRowHidden(WindowId window, std::string_view list, int row, bool hidden) {
  ChangeLock lock(*this);
  if (Control* c = Find(window, list)) c->rows.SetHidden(row, hidden);
}

bool HeadlessRuntime::IsRowHidden(WindowId window, std::string_view list, int row) {
  RecursiveLock lock(m_mutex);
  Control* c = Find(window, list);
  return c != nullptr && c->rows.Hidden(row);
}

bool HeadlessRuntime::Batch(const std::function<void()>& changes) {
  // Checked before locking: a refused batch runs none of `changes`.
  if (ShuttingDown() && !t_isUiThread) return false;
  ChangeLock lock(*this);
  // All of `changes` runs under one lock, so waiters see them together and are woken once, at the
  // end.
  changes();
  return true;
}

bool HeadlessRuntime::Post(std::function<void()> changes) {
  // Without an event loop the changes are made at once, in the order asked.
  return Batch(changes);
}

void HeadlessRuntime::PopupMenu(WindowId window, std::string_view menu) {
  RecursiveLock lock(m_mutex);
  const auto w = m_windows.find(window);
  // Only menus of that window's form are recorded, hidden or not; the count grows with each
  // recorded pop-up.
  if (w == m_windows.end() || w->second->form.Menu(menu) == nullptr) return;
  m_popupWindow = window;
  m_popupMenu = std::string(menu);
  ++m_popupCount;
}

void HeadlessRuntime::SetClipboardText(const Text& text) {
  RecursiveLock lock(m_mutex);
  m_clipboard = BytesToText(text);
}

Text HeadlessRuntime::ClipboardText() {
  RecursiveLock lock(m_mutex);
  return m_clipboard;
}

bool HeadlessRuntime::OpenWithShell(const Text& target, Text* reason) {
  // The address check comes first, so an address it refuses fails with its reason even when no
  // failure is set.
  if (!OpenableAddress(target, reason)) return false;
  RecursiveLock lock(m_mutex);
  if (!m_openFailure.empty()) {
    if (reason != nullptr) *reason = m_openFailure;
    return false;
  }
  m_opened.push_back(target);
  return true;
}

bool HeadlessRuntime::RunCommand(const Text& commandLine) {
  RecursiveLock lock(m_mutex);
  m_commands.push_back(commandLine);
  return true;
}

void HeadlessRuntime::ShowInFileManager(const Text& path, ShownInFileManager done) {
  Text failure;
  {
    RecursiveLock lock(m_mutex);
    failure = m_fileManagerFailure;
    // Only a successful show is recorded; a set failure records nothing.
    if (failure.empty()) m_shownFiles.push_back(path);
  }
  // Outside the lock: the caller's answer may use the runtime.
  if (done && !ShuttingDown()) done(failure.empty(), failure);
}

int HeadlessRuntime::ShowMessageBox(WindowId owner, const Text& text, unsigned type,
                                    const Text& title, MessageBoxLook look) {
  // A change lock, so WaitUntil can wait for a message to be shown.
  ChangeLock lock(*this);
  m_messages.push_back(ShownMessage{owner, text, type, title, look});
  const std::string line = GbkToUtf8(title) + ": " + GbkToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return m_answer;
}

void HeadlessRuntime::EndProgram() {
  std::vector<WindowId> open;
  {
    ChangeLock lock(*this);
    m_ended = true;
    for (const auto& [id, window] : m_windows) open.push_back(id);
  }
  // Ids grow with creation and the map is ordered by id, so the newest windows are closed first,
  // each outside the lock because CloseWindow raises events.
  for (auto it = open.rbegin(); it != open.rend(); ++it) CloseWindow(*it);
}

void HeadlessRuntime::Click(WindowId window, std::string_view control) {
  {
    RecursiveLock lock(m_mutex);
    Control* c = Find(window, control);
    // Disabled or hidden controls take no clicks at all, not even the check box toggle.
    if (c == nullptr || c->disabled || !c->visible) return;
    // The toggle happens even when the form does not handle Clicked, so the handler reads the new
    // state.
    if (c->description->kind == ControlKind::CheckBox) c->checked = !c->checked;
  }
  if (Handles(window, control, EventKind::Clicked))
    Raise(window, Event{EventKind::Clicked, std::string(control), 0});
}

void HeadlessRuntime::Type(WindowId window, std::string_view control, const Text& text) {
  {
    RecursiveLock lock(m_mutex);
    Control* c = Find(window, control);
    // Only a disabled control refuses typing; a hidden one still takes the text.
    if (c == nullptr || c->disabled) return;
    // The text is stored even when the form does not handle TextChanged.
    c->text = BytesToText(text);
  }
  if (Handles(window, control, EventKind::TextChanged))
    Raise(window, Event{EventKind::TextChanged, std::string(control), 0});
}

void HeadlessRuntime::PressKey(WindowId window, std::string_view control, int keyCode) {
  // Unlike Click, no disabled or visible check is made; the event is raised only when the form
  // handles it.
  if (Handles(window, control, EventKind::KeyDown))
    Raise(window, Event{EventKind::KeyDown, std::string(control), keyCode});
}

void HeadlessRuntime::DoubleClick(WindowId window, std::string_view list) {
  if (Handles(window, list, EventKind::LeftDoubleClick))
    Raise(window, Event{EventKind::LeftDoubleClick, std::string(list), 0});
}

void HeadlessRuntime::RightClick(WindowId window, std::string_view list) {
  if (Handles(window, list, EventKind::ListRightClick))
    Raise(window, Event{EventKind::ListRightClick, std::string(list), 0});
}

bool HeadlessRuntime::ChooseMenuItem(std::string_view item) {
  WindowId window;
  {
    RecursiveLock lock(m_mutex);
    const auto w = m_windows.find(m_popupWindow);
    if (w == m_windows.end()) return false;
    const MenuDescription* menu = w->second->form.Menu(m_popupMenu);
    bool found = false;
    for (const MenuItemDescription& entry : menu->items) found = found || entry.name == item;
    if (!found) return false;
    window = m_popupWindow;
    // Reset to 0, which names no window, so choosing again without a new pop-up returns false;
    // m_popupMenu is kept for LastPopupMenu.
    m_popupWindow = 0;
  }
  Raise(window, Event{EventKind::MenuSelected, std::string(item), 0});
  return true;
}

void HeadlessRuntime::SetModalDriver(std::function<void(WindowId)> driver) {
  RecursiveLock lock(m_mutex);
  m_modalDriver = std::move(driver);
}

void HeadlessRuntime::SetMessageBoxAnswer(int answer) {
  RecursiveLock lock(m_mutex);
  m_answer = answer;
}

void HeadlessRuntime::SetOpenFailure(const Text& reason) {
  RecursiveLock lock(m_mutex);
  m_openFailure = reason;
}

void HeadlessRuntime::SetFileManagerFailure(const Text& reason) {
  RecursiveLock lock(m_mutex);
  m_fileManagerFailure = reason;
}

std::vector<ShownMessage> HeadlessRuntime::Messages() const {
  RecursiveLock lock(m_mutex);
  return m_messages;
}

std::vector<Text> HeadlessRuntime::OpenedTargets() const {
  RecursiveLock lock(m_mutex);
  return m_opened;
}

std::vector<Text> HeadlessRuntime::StartedCommands() const {
  RecursiveLock lock(m_mutex);
  return m_commands;
}

std::vector<Text> HeadlessRuntime::ShownFiles() const {
  RecursiveLock lock(m_mutex);
  return m_shownFiles;
}

std::string HeadlessRuntime::LastPopupMenu() const {
  RecursiveLock lock(m_mutex);
  return m_popupMenu;
}

int HeadlessRuntime::PopupCount() const {
  RecursiveLock lock(m_mutex);
  return m_popupCount;
}

bool HeadlessRuntime::ProgramEnded() const {
  RecursiveLock lock(m_mutex);
  return m_ended;
}

const FormDescription* HeadlessRuntime::Form(WindowId window) const {
  RecursiveLock lock(m_mutex);
  const auto w = m_windows.find(window);
  // The pointer outlives the lock and stays valid only until the window is closed.
  return w == m_windows.end() ? nullptr : &w->second->form;
}

WindowId HeadlessRuntime::FindWindow(std::string_view formName) const {
  RecursiveLock lock(m_mutex);
  // The map is ordered by id, so the oldest matching window is returned.
  for (const auto& [id, window] : m_windows)
    if (window->form.name == formName) return id;
  return 0;
}

}  // namespace fernwick::runtime
