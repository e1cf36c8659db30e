#include "runtime/runtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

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

}  // namespace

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
  InitNetwork();
}

Runtime::~Runtime() = default;

void Runtime::BeginShutdown() {
  if (m_shuttingDown.exchange(true, std::memory_order_acq_rel)) return;
  OnShutdown();
}

std::optional<std::string> Runtime::NativePath(const Text& path) const {
  Text name = path;
  const Text prefix = m_programDirectory + "/";
  if (name.starts_with(prefix)) name.erase(0, prefix.size());
  // Only a plain name of a file directly in the program's directory.
  if (name.empty() || name == "." || name == ".." || name.find('/') != Text::npos ||
      name.find('\0') != Text::npos)
    return std::nullopt;
  return m_nativeProgramDirectory + "/" + GbkToUtf8(name);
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
  if (fd < 0) return errno == ENOENT ? std::nullopt : fail("无法打开");
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return fail("不是普通文件");
  }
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
  if (GbkToUtf8(target).size() < kLongestArgument) return true;
  if (reason != nullptr) *reason = Gbk("地址太长（超过 128 KB），无法交给浏览器");
  return false;
}

bool Runtime::WriteFile(const Text& path, std::string_view bytes, Text* reason) const {
  const auto fail = [reason](const Text& why) {
    if (reason) *reason = why;
    return false;
  };
  const auto failWithErrno = [&fail](int error) { return fail(Utf8ToGbk(std::strerror(error))); };
  const std::optional<std::string> native = NativePath(path);
  if (!native) return fail(Gbk("文件名不能包含路径"));  // it would leave the program's folder
  struct stat info {};
  if (::stat(native->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return failWithErrno(EISDIR);
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string temporary =
      m_nativeProgramDirectory + "/.fernwick-" + std::to_string(random()) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failWithErrno(errno);
  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), native->c_str()) != 0) error = errno;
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
  return runtime.ShowMessageBox(0, text, kBoxOk, title.empty() ? Gbk("信息：") : title,
                                MessageBoxLook::System);
}

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error).string();
  return exe.parent_path().string();
}

}  // namespace fernwick::runtime
