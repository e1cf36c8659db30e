/*
 * Gives every backend its shared groundwork. It picks the folders the program reads and writes in,
 * maps the GBK paths the program uses onto real file names in them, and reads, writes and fetches
 * bytes. The constructor settles the three folder pairs once; NativePath then confines every
 * ReadFile and WriteFile to a plain file name directly inside one of them. HttpRead runs its
 * request on a thread of its own and keeps calling ProcessEvents until the request ends.
 */
#include "runtime/runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>
#include <thread>

#include "net/network.h"
#include "net/web_request.h"
#include "sync/mutex.h"
#include "text/codec.h"

namespace fernwick::runtime {
namespace {

// A lone "/" stays as it is, so the root folder does not become empty; "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// write may take only part of the bytes; the loop goes on from where it stopped and retries after
// a signal, so true means every byte was handed over.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Why a file could not be written, as the user reads it.
Text WriteFailure(int error) {
  // Takes the error number of a failed open, fsync, close or rename; a number not listed here is
  // shown as it is.
  switch (error) {
    case EACCES:
    case EPERM: return Gbk("没有写入该文件夹的权限");
    case EROFS: return Gbk("磁盘是只读的");
    case ENOSPC: return Gbk("磁盘空间不足");
    case EDQUOT: return Gbk("超出磁盘配额");
    case ENOENT: return Gbk("文件夹不存在");
    case EISDIR: return Gbk("已有同名的文件夹");
    case ENAMETOOLONG: return Gbk("文件名太长");
    case ENOTDIR: return Gbk("路径中有一项不是文件夹");
    default: return Gbk("写入失败（错误 ") + DecimalText(error) + Gbk("）");
  }
}

std::string EnvironmentFolder(const char* name) {
  const char* value = std::getenv(name);
  // The desktop's rules ignore a relative folder.
  return value != nullptr && value[0] == '/' ? WithoutTrailingSlash(value) : std::string();
}

// XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, as xdg-user-dir reads it:
// "$HOME/..." or an absolute path, in double quotes.
std::string DocumentsOfUserDirs(const std::string& configHome, const std::string& home) {
  std::ifstream file(configHome + "/user-dirs.dirs");
  std::string line;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(file, line)) {
    // The length check asks for one byte past the opening quote, so a line that is only the key
    // and its quote is skipped; that byte must be the closing quote.
    if (!line.starts_with(kKey) || line.size() < kKey.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // With home /home/u, "$HOME/Docs" becomes /home/u/Docs; a relative value is skipped and the
    // search goes on, so the first absolute entry wins.
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (value.starts_with('/')) return WithoutTrailingSlash(value);
  }
  return {};
}

}  // namespace

// The first control with that name wins; nullptr when none has it.
const ControlDescription* FormDescription::Control(std::string_view controlName) const {
  for (const ControlDescription& control : controls)
    if (control.name == controlName) return &control;
  return nullptr;
}

const MenuDescription* FormDescription::Menu(std::string_view menuName) const {
  for (const MenuDescription& menu : menus)
    if (menu.name == menuName) return &menu;
  return nullptr;
}

ControlDescription& FormDescription::Add(ControlKind kind, std::string_view controlName, Rect rect,
                                         std::string_view captionUtf8,
                                         std::vector<EventKind> events) {
  // The returned reference points into controls and holds only until controls grows again, since
  // emplace_back may move its elements.
  ControlDescription& control = controls.emplace_back();
  control.kind = kind;
  control.name = std::string(controlName);
  control.rect = rect;
  control.caption = Gbk(captionUtf8);
  control.events = std::move(events);
  return control;
}

Runtime::Runtime(std::string programDirectory)
    : m_nativeProgramDirectory(WithoutTrailingSlash(std::move(programDirectory))) {
  m_programDirectory = Utf8ToGbk(m_nativeProgramDirectory);
  m_settingsDirectory = m_programDirectory;
  m_exportDirectory = m_programDirectory;
  m_nativeSettingsDirectory = m_nativeProgramDirectory;
  m_nativeExportDirectory = m_nativeProgramDirectory;
  // Installed where the user may not write: the user's own folders instead.
  if (!CanWriteIn(m_nativeProgramDirectory)) {
    const std::string settings = UserSettingsFolder();
    const std::string exports = UserDocumentsFolder();
    // Both folders are needed, or the program directory stays in use for all three; both are found
    // whenever HOME is absolute.
    if (!settings.empty() && !exports.empty()) UseUserFolders(settings, exports);
  }
  InitNetwork();
}

// Each GBK folder is converted from its native twin, so NativePath can match the program's paths
// against one and open the other.
void Runtime::UseUserFolders(std::string settings, std::string exports) {
  m_nativeSettingsDirectory = WithoutTrailingSlash(std::move(settings));
  m_nativeExportDirectory = WithoutTrailingSlash(std::move(exports));
  m_settingsDirectory = Utf8ToGbk(m_nativeSettingsDirectory);
  m_exportDirectory = Utf8ToGbk(m_nativeExportDirectory);
}

// Takes XDG_CONFIG_HOME, else HOME/.config, and adds a fernwick folder; the result is empty when
// neither variable is absolute. The folder need not exist yet.
std::string Runtime::UserSettingsFolder() {
  std::string config = EnvironmentFolder("XDG_CONFIG_HOME");
  const std::string home = EnvironmentFolder("HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  return config.empty() ? std::string() : config + "/fernwick";
}

std::string Runtime::UserDocumentsFolder() {
  const std::string home = EnvironmentFolder("HOME");
  if (home.empty()) return {};
  std::string config = EnvironmentFolder("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  const std::string documents = DocumentsOfUserDirs(config, home);
  std::error_code error;
  // A documents entry that is not an existing directory gives the home folder instead.
  return !documents.empty() && std::filesystem::is_directory(documents, error) ? documents : home;
}

bool Runtime::CanWriteIn(const std::string& folder) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string probe = folder + "/.fernwick-probe-" + std::to_string(random());
  // O_EXCL with a random suffix never opens or removes a file that already exists; any failure, a
  // missing folder included, reads as not writable.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

Runtime::~Runtime() = default;

void Runtime::BeginShutdown() {
  // Only the first call, from any thread, reaches OnShutdown; later calls return at once.
  if (m_shuttingDown.exchange(true, std::memory_order_acq_rel)) return;
  OnShutdown();
}

std::optional<std::string> Runtime::NativePath(const Text& path) const {
  Text name = path;
  const std::string* folder = &m_nativeProgramDirectory;
  const std::pair<const Text*, const std::string*> folders[] = {
      {&m_programDirectory, &m_nativeProgramDirectory},
      {&m_settingsDirectory, &m_nativeSettingsDirectory},
      {&m_exportDirectory, &m_nativeExportDirectory}};
  // The program directory is tried first; when the settings or export folder is that same
  // directory, both give the same file.
  for (const auto& [gbk, native] : folders) {
    const Text prefix = *gbk + "/";
    if (!name.starts_with(prefix)) continue;
    name.erase(0, prefix.size());
    folder = native;
    break;
  }
  // Only a plain name of a file directly in one of the folders.
  if (name.empty() || name == "." || name == ".." || name.find('/') != Text::npos ||
      name.find('\0') != Text::npos)
    return std::nullopt;
  // With the program directory /opt/f, "/opt/f/a.ini" and "a.ini" both give /opt/f/a.ini, while
  // "/opt/f/x/a.ini" leaves "x/a.ini" and is refused.
  return *folder + "/" + GbkToUtf8(name);
}

std::optional<Bytes> Runtime::ReadFile(const Text& path, std::size_t maxBytes, Text* reason) const {
  const auto fail = [reason](std::string_view why) -> std::optional<Bytes> {
    if (reason) *reason = Gbk(why);
    return std::nullopt;
  };
  const std::optional<std::string> native = NativePath(path);
  if (!native) return fail("不是程序目录中的文件");
  // Not blocking: a FIFO would otherwise hold the caller until a writer comes.
  const int fd = ::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing file gives nothing and leaves reason untouched, so callers can tell an absent file
  // from one that failed.
  if (fd < 0) return errno == ENOENT ? std::nullopt : fail("无法打开");
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return fail("不是普通文件");
  }
  // The size at open is checked first, so a file that is too large is refused before any byte is
  // read.
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    ::close(fd);
    return fail("文件太大");
  }
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail("读取失败");
    }
    if (n == 0) break;
    // A file that grows while it is read stops at the bound all the same.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return fail("文件太大");
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool Runtime::OpenableAddress(const Text& target, Text* reason) {
  // The kernel's bound on one argument (MAX_ARG_STRLEN), counted as UTF-8
  // with room for the end.
  constexpr std::size_t kLongestArgument = std::size_t{128} << 10;
  // The bound is 131072 bytes: a 131071-byte UTF-8 address passes, and one of 131072 is refused.
  if (GbkToUtf8(target).size() < kLongestArgument) return true;
  if (reason != nullptr) *reason = Gbk("地址太长（超过 128 KB），无法交给浏览器");
  return false;
}

bool Runtime::WriteFile(const Text& path, std::string_view bytes, Text* reason) const {
  const auto fail = [reason](const Text& why) {
    if (reason) *reason = why;
    return false;
  };
  const auto failWithErrno = [&fail](int error) { return fail(WriteFailure(error)); };
  const std::optional<std::string> native = NativePath(path);
  if (!native) return fail(Gbk("文件名不能包含路径"));  // it would leave the program's folders
  struct stat info {};
  // Anything at that name that is not a regular file, such as a folder or a FIFO, is refused
  // before a temporary file is made.
  if (::stat(native->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return failWithErrno(EISDIR);
  const std::string folder = native->substr(0, native->rfind('/'));
  // The user's settings folder is made when the first setting is saved.
  if (folder == m_nativeSettingsDirectory && folder != m_nativeProgramDirectory) {
    // An error here is left to the open below, which then fails and reports its own error number.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
  }
  static thread_local std::mt19937_64 random{std::random_device{}()};
  // The temporary file sits in the target's own folder, so rename replaces the old file in one
  // step and readers see either the old contents or the whole new contents.
  const std::string temporary = folder + "/.fernwick-" + std::to_string(random()) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failWithErrno(errno);
  int error = 0;
  // fsync comes before rename, so the name never points at data not yet on disk; only the first
  // error number is kept.
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), native->c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and the target is left as it was.
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failWithErrno(error);
  }
  return true;
}

Bytes Runtime::HttpRead(const Text& address, std::optional<long> totalSeconds) {
  struct Exchange {
    Mutex mutex;
    Condition done;
    bool finished GUARDED_BY(mutex) = false;
    Bytes body GUARDED_BY(mutex);
  };
  // The state is shared, so the request thread may still write into it however the wait here ends.
  auto exchange = std::make_shared<Exchange>();
  const auto fetch = [this, address, totalSeconds, exchange](bool ownThread) {
    WebRequestOptions options;
    options.cancel = &ShutdownSwitch();
    options.totalSeconds = totalSeconds;
    // On the caller's own thread the connection would stay open for nothing.
    options.closeAfter = !ownThread;
    Bytes body = WebRequest(address, options);
    MutexLock lock(exchange->mutex);
    exchange->body = std::move(body);
    exchange->finished = true;
    exchange->done.NotifyAll();
  };
  std::thread request;
  try {
    request = std::thread(fetch, true);
  } catch (const std::system_error&) {
    fetch(false);  // no thread to be had: wait here, unresponsive but correct
    MutexLock lock(exchange->mutex);
    return std::move(exchange->body);
  }
  // The windows go on painting and answering meanwhile.
  for (;;) {
    {
      MutexLock lock(exchange->mutex);
      // Waits at most 10 ms at a time; ProcessEvents runs between waits, with the mutex released,
      // so the request thread can finish.
      if (exchange->done.WaitFor(exchange->mutex, std::chrono::milliseconds(10),
                                 [&]() REQUIRES(exchange->mutex) { return exchange->finished; }))
        break;
    }
    ProcessEvents();
  }
  request.join();
  MutexLock lock(exchange->mutex);
  return std::move(exchange->body);
}

int SkinMessageBox(Runtime& runtime, WindowId owner, const Text& text, unsigned type,
                   const Text& title) {
  return runtime.ShowMessageBox(owner, text, type, title, MessageBoxLook::Skinned) - 1;
}

int SystemMessageBox(Runtime& runtime, const Text& text, const Text& title) {
  // No owner window and an OK button only; an empty title gets a default one.
  return runtime.ShowMessageBox(0, text, kBoxOk, title.empty() ? Gbk("信息：") : title,
                                MessageBoxLook::System);
}

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without the /proc link the working directory stands in; if that fails too, the result is
  // empty.
  if (error) return std::filesystem::current_path(error).string();
  return exe.parent_path().string();
}

}  // namespace fernwick::runtime
