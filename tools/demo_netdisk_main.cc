// fernwick-demo-netdisk: the demo netdisk as a program. Prints its base
// ("http://127.0.0.1:PORT") as the first line and serves until stopped.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/demo_netdisk.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: fernwick-demo-netdisk [--port N] [--slow-ms N] [--no-limits]\n");
}

}  // namespace

int main(int argc, char** argv) {
  fernwick::tools::DemoNetdiskOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-limits") {
      options.limits = false;
      continue;
    }
    if (i + 1 >= argc || (arg != "--port" && arg != "--slow-ms")) {
      Usage();
      return 2;
    }
    char* end = nullptr;
    const long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || value < 0 || value > (arg == "--port" ? 65535 : 3600000)) {
      Usage();
      return 2;
    }
    (arg == "--port" ? options.port : options.slowMs) = static_cast<int>(value);
  }
  // Stop cleanly on SIGINT and SIGTERM: a thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  fernwick::tools::DemoNetdisk netdisk(options);
  if (!netdisk.Start()) {
    std::fprintf(stderr, "fernwick-demo-netdisk: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  std::printf("%s\n", netdisk.Base().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  netdisk.Stop();
  return 0;
}
