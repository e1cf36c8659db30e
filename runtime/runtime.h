// The window runtime: forms, controls, events, report lists, menus, clipboard,
// shell, files, HTTP and text services that the program's handlers use. Two
// backends implement it: the Qt one (real widgets) and the headless one (the
// same forms in memory).
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/form.h"
#include "text/text.h"

namespace fernwick::runtime {

// A window made from a form description; 0 names no window.
using WindowId = int;

// Names one control of one window.
struct ControlRef {
  WindowId window = 0;
  std::string control;
};

struct Event {
  EventKind kind = EventKind::Created;
  std::string control;  // empty for window events
  int keyCode = 0;      // KeyDown only
};

using EventHandler = std::function<void(WindowId window, const Event& event)>;

// Message box types (the low bits of the system's style value) and answers.
enum MessageBoxType : unsigned {
  kBoxOk = 0,
  kBoxOkCancel = 1,
  kBoxAbortRetryIgnore = 2,
  kBoxYesNoCancel = 3,
  kBoxYesNo = 4,
  kBoxRetryCancel = 5,
};
enum MessageBoxAnswer : int {
  kAnswerFailed = 0,
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

enum class MessageBoxLook {
  Skinned,  // the program's own box
  System,   // the plain system box: no owner, task-modal
};

// Key codes the handlers look at.
constexpr int kKeyEnter = 13;

// Every operation may be called from any thread. In the Qt backend a call off
// the user-interface thread runs there and returns when it is done; after
// BeginShutdown such calls return at once without touching any window.
// Events are raised on the user-interface thread.
class Runtime {
 public:
  explicit Runtime(std::string programDirectory);
  virtual ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- Forms -------------------------------------------------------------
  // Builds the window and its controls, then raises Created. Not yet shown.
  virtual WindowId CreateForm(const FormDescription& form, EventHandler handler) = 0;
  virtual void ShowWindow(WindowId window) = 0;
  // Builds the window as a modal dialog over `owner` and returns when it has
  // been closed.
  virtual void ShowModal(const FormDescription& form, EventHandler handler, WindowId owner) = 0;
  // Raises WillBeDestroyed, then destroys the window.
  virtual void CloseWindow(WindowId window) = 0;
  virtual bool WindowExists(WindowId window) = 0;

  // --- Properties (writing one raises no event) -------------------------
  virtual Text GetText(WindowId window, std::string_view control) = 0;
  virtual void SetText(WindowId window, std::string_view control, const Text& text) = 0;
  virtual bool IsVisible(WindowId window, std::string_view control) = 0;
  virtual void SetVisible(WindowId window, std::string_view control, bool visible) = 0;
  virtual bool IsDisabled(WindowId window, std::string_view control) = 0;
  virtual void SetDisabled(WindowId window, std::string_view control, bool disabled) = 0;
  virtual bool IsChecked(WindowId window, std::string_view control) = 0;
  virtual void SetChecked(WindowId window, std::string_view control, bool checked) = 0;
  // The selected row of a report list from 0, -1 for none.
  virtual int Selection(WindowId window, std::string_view list) = 0;
  virtual void SetSelection(WindowId window, std::string_view list, int row) = 0;

  // --- Report lists (rows and columns from 0) ----------------------------
  // Appends a row, fills its first cells from `cells` and gives its index.
  virtual int AppendRow(WindowId window, std::string_view list,
                        const std::vector<Text>& cells = {}) = 0;
  virtual void SetCell(WindowId window, std::string_view list, int row, int column,
                       const Text& text) = 0;
  // A missing row or column reads as empty.
  virtual Text Cell(WindowId window, std::string_view list, int row, int column) = 0;
  virtual int RowCount(WindowId window, std::string_view list) = 0;
  virtual void DeleteAllRows(WindowId window, std::string_view list) = 0;
  // Shows the list's latest changes now.
  virtual void RepaintList(WindowId window, std::string_view list) = 0;
  // A row's text colour (0xRRGGBB), or the list's own for nothing.
  virtual void SetRowColour(WindowId window, std::string_view list, int row,
                            std::optional<std::uint32_t> rgb) = 0;
  virtual std::optional<std::uint32_t> RowColour(WindowId window, std::string_view list,
                                                 int row) = 0;
  // Hides a row or shows it again; hidden, it keeps its place and cells.
  virtual void SetRowHidden(WindowId window, std::string_view list, int row, bool hidden) = 0;
  virtual bool IsRowHidden(WindowId window, std::string_view list, int row) = 0;

  // Runs `changes`, whose window operations travel to the user-interface
  // thread as one call. Returns false, without running them, after shutdown.
  virtual bool Batch(const std::function<void()>& changes) = 0;
  // The same without waiting for it: `changes` runs on the user-interface
  // thread after every call handed over before it. Returns false, dropping
  // it, after shutdown.
  virtual bool Post(std::function<void()> changes) = 0;

  // --- Menus, clipboard, shell -------------------------------------------
  // Shows a window's menu as a pop-up at the mouse position plus 3 pixels; a
  // chosen item raises MenuSelected.
  virtual void PopupMenu(WindowId window, std::string_view menu) = 0;
  virtual void SetClipboardText(const Text& text) = 0;
  virtual Text ClipboardText() = 0;
  // Hands the text to the desktop's default handler; false, with why in
  // `reason` (GBK), when it could not be handed over.
  virtual bool OpenWithShell(const Text& target, Text* reason = nullptr) = 0;
  // Starts a command line as a detached process; false when it cannot start.
  virtual bool RunCommand(const Text& commandLine) = 0;
  // How a request to show a file went: shown, or not with why (GBK).
  using ShownInFileManager = std::function<void(bool shown, const Text& reason)>;
  // Shows a file manager with the file selected; when the session has no
  // file manager, the file's folder with the desktop's default handler.
  // Does not wait for the file manager, which may take seconds to start:
  // `done`, when given, runs on the user-interface thread once the outcome
  // is known (the Qt runtime: from its event loop, after the call returned);
  // never once shutdown has begun.
  virtual void ShowInFileManager(const Text& path, ShownInFileManager done = {}) = 0;

  // --- Message boxes -------------------------------------------------------
  // Shows a box and waits for it; gives the answer, kAnswerFailed when no
  // box could be shown.
  virtual int ShowMessageBox(WindowId owner, const Text& text, unsigned type, const Text& title,
                             MessageBoxLook look) = 0;

  // --- Events and program end --------------------------------------------
  // Processes the calling thread's pending events (nothing on a worker).
  virtual void ProcessEvents() = 0;
  // Ends the program with code 0: windows are closed and the message loop
  // stops. The caller returns at once.
  virtual void EndProgram() = 0;

  // From now on calls from other threads return at once and transfers made
  // for this runtime fail; the caller then waits for its workers. Idempotent.
  void BeginShutdown();
  bool ShuttingDown() const { return m_shuttingDown.load(std::memory_order_acquire); }
  // Set by BeginShutdown: the cancel switch of every transfer made for the
  // runtime's windows (WebRequestOptions::cancel).
  const std::atomic_bool& ShutdownSwitch() const { return m_shuttingDown; }

  // --- Files and HTTP (the same in both backends) ------------------------
  // The program file's directory (GBK, no trailing "/").
  const Text& ProgramDirectory() const { return m_programDirectory; }
  // Where the program keeps its settings and writes its exports: beside the
  // program when it may write there (the build tree, a portable copy), else
  // in the user's folders (UseUserFolders). GBK, no trailing "/".
  const Text& SettingsDirectory() const { return m_settingsDirectory; }
  const Text& ExportDirectory() const { return m_exportDirectory; }
  // Settings in `settings` and exports in `exports` (native paths) instead
  // of beside the program; settings' folder is made when first written.
  void UseUserFolders(std::string settings, std::string exports);
  // The user's folders as the desktop names them: $XDG_CONFIG_HOME/fernwick
  // (else ~/.config/fernwick), and the documents folder of xdg-user-dir
  // (else the home folder). Empty when there is no home folder.
  static std::string UserSettingsFolder();
  static std::string UserDocumentsFolder();
  // Whether a file can be made in `folder` now (tried, not guessed from the
  // permissions, which the superuser does not obey).
  static bool CanWriteIn(const std::string& folder);
  // Whole-file reading and writing of a file in one of the folders above:
  // `path` is a file name (beside the program), or a path whose folder is
  // one of them. Anything else is refused (no bytes; false). Only a regular
  // file (after following a link) of at most `maxBytes` is read; otherwise
  // no bytes, and `reason`, when given, says why (GBK). No such file gives
  // no bytes and no reason.
  std::optional<Bytes> ReadFile(const Text& path, std::size_t maxBytes = kMaxFileBytes,
                                Text* reason = nullptr) const;
  // What ReadFile reads at most unless told otherwise.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
  // Replaces the file atomically (a temporary file beside it, then a rename).
  // On failure `reason`, when given, receives why, in Chinese (GBK).
  bool WriteFile(const Text& path, std::string_view bytes, Text* reason = nullptr) const;
  // The native path of a file in one of the folders above, or nothing when
  // `path` names no such file.
  std::optional<std::string> NativePath(const Text& path) const;
  // The body of a plain HTTP GET; empty on failure. On the user-interface
  // thread the windows stay responsive while it waits: they paint, and a
  // window closed meanwhile shuts the runtime down, which ends the request.
  // `totalSeconds` bounds the whole request (else the network's default).
  Bytes HttpRead(const Text& address, std::optional<long> totalSeconds = std::nullopt);

 protected:
  virtual void OnShutdown() {}

  // Whether the desktop can be handed `target` at all: the handler gets it
  // as one argument of a program it starts, and the system takes no longer
  // argument than 128 KiB. False, with why, when it cannot.
  static bool OpenableAddress(const Text& target, Text* reason);

 private:
  Text m_programDirectory;
  std::string m_nativeProgramDirectory;
  Text m_settingsDirectory;
  Text m_exportDirectory;
  std::string m_nativeSettingsDirectory;
  std::string m_nativeExportDirectory;
  std::atomic_bool m_shuttingDown{false};
};

// The program's message box: the answer minus 1 (0 OK, 1 Cancel, ...), -1
// when no box could be shown.
int SkinMessageBox(Runtime& runtime, WindowId owner, const Text& text, unsigned type,
                   const Text& title);

// The plain system box: no owner, an OK button, task-modal; titled "信息："
// unless a title is given.
int SystemMessageBox(Runtime& runtime, const Text& text, const Text& title = {});

// The directory that holds the running program file (UTF-8, no trailing "/").
std::string ExecutableDirectory();

}  // namespace fernwick::runtime
