// The runtime over Qt Widgets. Create it on the user-interface thread after
// the QApplication; every operation may be called from any thread. It gives
// its widgets a plain look; the skin reaches them through WindowWidget,
// ControlWidget and the before-show hook.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

#include "runtime/runtime.h"

class QObject;
class QWidget;

namespace fernwick::runtime {

// Set (true) on a message box that the program shows through SkinMessageBox.
inline constexpr char kSkinnedLookProperty[] = "SkinnedLook";

// The program's GBK text at the Qt boundary.
QString ToQString(TextView gbk);
Text ToText(const QString& text);

class CallQueue;
class FormWindow;

class QtRuntime final : public Runtime {
 public:
  explicit QtRuntime(std::string programDirectory = ExecutableDirectory());
  ~QtRuntime() override;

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
  void ShowInFileManager(const Text& path, ShownInFileManager done) override;

  int ShowMessageBox(WindowId owner, const Text& text, unsigned type, const Text& title,
                     MessageBoxLook look) override;
  void ProcessEvents() override;
  void EndProgram() override;

  // The window's widget and a control's widget, for the skin and for tests;
  // user-interface thread only. nullptr when there is no such window or control.
  QWidget* WindowWidget(WindowId window) const;
  QWidget* ControlWidget(WindowId window, std::string_view control) const;

  // Called on the user-interface thread with every form window and message
  // box this runtime builds, once its widgets exist and before it is first
  // shown; a form window is passed before its Created event, when
  // WindowWidget and ControlWidget already reach it. The skin gives windows
  // their look here. An empty function removes the hook.
  void SetBeforeShowHook(std::function<void(QWidget* window)> hook);

 private:
  friend class FormWindow;

  // Runs `work` on the user-interface thread and waits for it. Off that
  // thread it returns false without running it once shutdown has begun.
  bool Invoke(const std::function<void()>& work);
  bool OnGuiThread() const;
  FormWindow* Find(WindowId window) const;
  FormWindow* Build(const FormDescription& form, EventHandler handler, QWidget* owner);
  // Hands a window that is about to be shown for the first time to the hook.
  void BeforeShow(QWidget& window);
  // Called by a window that is closing: raises WillBeDestroyed and forgets it.
  void WindowClosing(WindowId window);

  std::unique_ptr<CallQueue> m_calls;                  // runs calls on the user-interface thread
  std::map<WindowId, QPointer<FormWindow>> m_windows;  // user-interface thread only
  WindowId m_nextWindow = 1;                           // user-interface thread only
  std::function<void(QWidget*)> m_beforeShow;          // user-interface thread only
  // Holds the desktop's answers still awaited; they go with it.
  std::unique_ptr<QObject> m_desktopCalls;
};

}  // namespace fernwick::runtime
