// The runtime without a display: the same forms kept in memory. It keeps the
// rules of the Qt backend (row numbering, selection -1, missing rows read as
// empty, writing a property raises no event) and adds the user's side: clicks,
// typing, keys and menu choices, raised on the calling thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "runtime/runtime.h"
#include "sync/mutex.h"

namespace fernwick::runtime {

struct ShownMessage {
  WindowId owner = 0;
  Text text;
  unsigned type = 0;
  Text title;
  MessageBoxLook look = MessageBoxLook::Skinned;
};

class HeadlessRuntime final : public Runtime {
 public:
  explicit HeadlessRuntime(std::string programDirectory = ExecutableDirectory());
  ~HeadlessRuntime() override;

  WindowId CreateForm(const FormDescription& form, EventHandler handler) override;
  void ShowWindow(WindowId window) override;
  void ShowModal(const FormDescription& form, EventHandler handler, WindowId owner) override;
  void CloseWindow(WindowId window) override;
  bool WindowExists(WindowId window) override;

  Text GetText(WindowId window, std::string_view control) override;
  void SetText(WindowId window, std::string_view control, const Text& text) override;
  bool IsVisible(WindowId window, std::string_view control) override;
  void SetVisible(WindowId window, std::string_view control, bool visible) override;
  bool IsDisabled(WindowId window, std::string_view control) override;
  void SetDisabled(WindowId window, std::string_view control, bool disabled) override;
  bool IsChecked(WindowId window, std::string_view control) override;
  void SetChecked(WindowId window, std::string_view control, bool checked) override;
  int Selection(WindowId window, std::string_view list) override;
  void SetSelection(WindowId window, std::string_view list, int row) override;

  int AppendRow(WindowId window, std::string_view list,
                const std::vector<Text>& cells = {}) override;
  void SetCell(WindowId window, std::string_view list, int row, int column,
               const Text& text) override;
  Text Cell(WindowId window, std::string_view list, int row, int column) override;
  int RowCount(WindowId window, std::string_view list) override;
  void DeleteAllRows(WindowId window, std::string_view list) override;
  void RepaintList(WindowId window, std::string_view list) override;
  void SetRowColour(WindowId window, std::string_view list, int row,
                    std::optional<std::uint32_t> rgb) override;
  std::optional<std::uint32_t> RowColour(WindowId window, std::string_view list, int row) override;
  void SetRowHidden(WindowId window, std::string_view list, int row, bool hidden) override;
  bool IsRowHidden(WindowId window, std::string_view list, int row) override;
  bool Batch(const std::function<void()>& changes) override;
  bool Post(std::function<void()> changes) override;

  void PopupMenu(WindowId window, std::string_view menu) override;
  void SetClipboardText(const Text& text) override;
  Text ClipboardText() override;
  bool OpenWithShell(const Text& target, Text* reason) override;
  bool RunCommand(const Text& commandLine) override;
  // Records the file and tells `done` at once, as SetFileManagerFailure set.
  void ShowInFileManager(const Text& path, ShownInFileManager done) override;

  // Prints "TITLE: TEXT" (UTF-8) on standard error and answers as set by
  // SetMessageBoxAnswer (OK unless told otherwise).
  int ShowMessageBox(WindowId owner, const Text& text, unsigned type, const Text& title,
                     MessageBoxLook look) override;
  void ProcessEvents() override {}
  void EndProgram() override;

  // --- The user's side ----------------------------------------------------
  // A click: a check box toggles first; raises Clicked when the form handles it.
  void Click(WindowId window, std::string_view control);
  // Replaces the text as typing would and raises TextChanged.
  void Type(WindowId window, std::string_view control, const Text& text);
  void PressKey(WindowId window, std::string_view control, int keyCode);
  void DoubleClick(WindowId window, std::string_view list);
  void RightClick(WindowId window, std::string_view list);
  // Chooses an item of the pop-up menu shown last; false when none is open.
  bool ChooseMenuItem(std::string_view item);
  // Called with the dialog while a modal window is open; without one, the
  // dialog is closed at once as if cancelled.
  void SetModalDriver(std::function<void(WindowId dialog)> driver);
  void SetMessageBoxAnswer(int answer);
  // A desktop without a browser or file manager: from now on OpenWithShell,
  // or ShowInFileManager, shows nothing and gives `reason` (GBK); an empty
  // reason makes them succeed again.
  void SetOpenFailure(const Text& reason);
  void SetFileManagerFailure(const Text& reason);

  // --- What the program did -------------------------------------------------
  std::vector<ShownMessage> Messages() const;
  std::vector<Text> OpenedTargets() const;
  std::vector<Text> StartedCommands() const;
  // The files shown in a file manager.
  std::vector<Text> ShownFiles() const;
  // The menu of the pop-up shown last, and how many were shown.
  std::string LastPopupMenu() const;
  int PopupCount() const;
  bool ProgramEnded() const;
  // The form a window was built from; nullptr for no such window.
  const FormDescription* Form(WindowId window) const;
  // The first open window built from the form named `formName`, 0 for none.
  WindowId FindWindow(std::string_view formName) const;
  // Waits until `done` holds, asking it again whenever a window or the
  // program changes (from any thread); false when `limit` passed first.
  // `done` may ask the runtime.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  struct Control;
  struct Window;

  // Finds a control; nullptr when the window or control does not exist.
  Control* Find(WindowId window, std::string_view control) REQUIRES(m_mutex);
  bool Handles(WindowId window, std::string_view control, EventKind kind);
  void Raise(WindowId window, const Event& event);

  class ChangeLock;

  mutable RecursiveMutex m_mutex;
  Condition m_changed;  // a window or the program changed
  std::map<WindowId, std::unique_ptr<Window>> m_windows GUARDED_BY(m_mutex);
  WindowId m_nextWindow GUARDED_BY(m_mutex) = 1;
  Text m_clipboard GUARDED_BY(m_mutex);
  std::vector<ShownMessage> m_messages GUARDED_BY(m_mutex);
  std::vector<Text> m_opened GUARDED_BY(m_mutex);
  std::vector<Text> m_commands GUARDED_BY(m_mutex);
  std::vector<Text> m_shownFiles GUARDED_BY(m_mutex);
  WindowId m_popupWindow GUARDED_BY(m_mutex) = 0;
  std::string m_popupMenu GUARDED_BY(m_mutex);
  int m_popupCount GUARDED_BY(m_mutex) = 0;
  int m_answer GUARDED_BY(m_mutex) = kAnswerOk;
  Text m_openFailure GUARDED_BY(m_mutex);
  Text m_fileManagerFailure GUARDED_BY(m_mutex);
  bool m_ended GUARDED_BY(m_mutex) = false;
  std::function<void(WindowId)> m_modalDriver GUARDED_BY(m_mutex);
};

}  // namespace fernwick::runtime
