// A session bus of the test's own: a dbus-daemon on a socket in a temporary
// folder, with a folder of service files from which the bus starts programs
// on demand. DBUS_SESSION_BUS_ADDRESS names it from the start on, so it must
// exist before anything in the process first reaches the session bus.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace fernwick::testing {

class SessionBus {
 public:
  SessionBus() {
    std::filesystem::create_directory(m_dir.Path() / "services");
    const std::string socket = (m_dir.Path() / "bus").string();
    m_address = "unix:path=" + socket;
    m_dir.Write(
        "bus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>" +
            m_address +
            "</listen>\n"
            "  <servicedir>" +
            ServiceFolder() +
            "</servicedir>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
    int ready[2];
    if (::pipe(ready) != 0) return;
    m_daemon = ::fork();
    if (m_daemon == 0) {
      // It goes with the test process, also when a sanitizer or the
      // watchdog ends that without unwinding.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::close(ready[0]);
      // Its notes (each activation, each reload) go to a log of its own.
      const std::string log = (m_dir.Path() / "bus.log").string();
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      const std::string config = "--config-file=" + (m_dir.Path() / "bus.conf").string();
      const std::string print = "--print-address=" + std::to_string(ready[1]);
      ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", config.c_str(),
               print.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // The daemon prints its address once it listens.
    char line[512];
    const ssize_t n = m_daemon > 0 ? ::read(ready[0], line, sizeof line) : -1;
    ::close(ready[0]);
    if (n <= 0) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    m_running = true;
  }
  ~SessionBus() {
    if (m_daemon <= 0) return;
    ::kill(m_daemon, SIGTERM);
    ::waitpid(m_daemon, nullptr, 0);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool Running() const { return m_running; }
  const std::string& Address() const { return m_address; }
  // The bus starts the programs of the service files here; it reads them
  // again when told to reload its configuration.
  std::string ServiceFolder() const { return (m_dir.Path() / "services").string(); }

 private:
  TempDir m_dir;
  std::string m_address;
  pid_t m_daemon = -1;
  bool m_running = false;
};

}  // namespace fernwick::testing
