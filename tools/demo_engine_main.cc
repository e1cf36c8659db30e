// fernwick-demo-engine: the demo search engine as a program.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/demo_engine.h"

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage: fernwick-demo-engine [--port N] [--pages N] [--results N] [--delay-ms N]\n"
      "                            [--padding BYTES] [--status TEXT | --no-status]\n"
      "                            [--layout legacy|today|mixed|shares]\n"
      "                            [--shares DOMAIN]... [--shares-file FILE]\n"
      "                            [--challenge DOMAIN]... [--replay DOMAIN]...\n"
      "                            [--cut-off DOMAIN]...\n"
      "                            [--connection-delay-ms N] [--tls [--cert-out FILE]]\n"
      "                            [--hsts SECONDS] [--redirect-to ORIGIN]\n"
      "                            [--site-delay-ms DOMAIN=N]... [--trickle DOMAIN=BYTES]...\n");
}

}  // namespace

// Parses the arguments into DemoEngineOptions, exiting with 2 on any it does not know. It then
// starts the engine, prints its host and serves until SIGINT or SIGTERM.
int main(int argc, char** argv) {
  fernwick::tools::DemoEngineOptions options;
  std::string certificateFile;  // where to write the https certificate for clients
  // Arguments are read left to right, and a later one overrides an earlier one for the
  // single-valued options. The set and map options (--shares, --challenge, --site-delay-ms and the
  // like) accumulate across repeats.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value but comes last has no value; it falls through to the final
    // else, prints the usage and exits with 2.
    const bool hasValue = i + 1 < argc;
    if (arg == "--no-status") {
      // Leaves status empty, so "/992.txt" answers 404 instead of the default "1".
      options.status.reset();
    } else if (hasValue && arg == "--status") {
      options.status = argv[++i];
    } else if (hasValue && arg == "--layout") {
      const std::string layout = argv[++i];
      if (layout == "legacy") {
        options.layout = fernwick::tools::PageLayout::Legacy;
      } else if (layout == "today") {
        options.layout = fernwick::tools::PageLayout::Today;
      } else if (layout == "mixed") {
        options.layout = fernwick::tools::PageLayout::Mixed;
      } else if (layout == "shares") {
        options.layout = fernwick::tools::PageLayout::Shares;
      } else {
        // An unknown layout name is a usage error, like an unknown option.
        Usage();
        return 2;
      }
    } else if (hasValue && arg == "--shares") {
      options.shares.insert(argv[++i]);
    } else if (hasValue && arg == "--shares-file") {
      options.sharesFile = argv[++i];
    } else if (hasValue && arg == "--challenge") {
      options.challenge.insert(argv[++i]);
    } else if (hasValue && arg == "--replay") {
      options.replay.insert(argv[++i]);
    } else if (hasValue && arg == "--cut-off") {
      options.cutOff.insert(argv[++i]);
    } else if (arg == "--tls") {
      options.tls = true;
    } else if (hasValue && arg == "--cert-out") {
      certificateFile = argv[++i];
    } else if (hasValue && arg == "--redirect-to") {
      options.redirectTo = argv[++i];
    } else if (hasValue && (arg == "--site-delay-ms" || arg == "--trickle")) {
      // DOMAIN=N: that site's delay before each page, or its pace in bytes a second.
      const std::string value = argv[++i];
      // The last "=" splits the argument, so only the text after it must be a number and
      // everything before it is the domain. For example, "site=250" gives domain "site" and 250.
      const std::size_t equals = value.rfind('=');
      char* end = nullptr;
      // With no "=", number is -1 and the check below rejects it without calling strtol.
      const long number =
          equals == std::string::npos ? -1 : std::strtol(value.c_str() + equals + 1, &end, 10);
      // The check rejects negative numbers, trailing text after the digits, and an empty domain
      // ("=250").
      if (number < 0 || end == nullptr || *end != '\0' || equals == 0) {
        Usage();
        return 2;
      }
      // Both options share the parsing above and differ only in the map they fill; a repeated
      // domain keeps its last value.
      auto& sites = arg == "--trickle" ? options.trickleBytesPerSecond : options.siteDelayMs;
      sites[value.substr(0, equals)] = static_cast<int>(number);
    } else if (hasValue &&
               (arg == "--port" || arg == "--pages" || arg == "--results" || arg == "--delay-ms" ||
                arg == "--padding" || arg == "--connection-delay-ms" || arg == "--hsts")) {
      char* end = nullptr;
      // strtol accepts leading whitespace and a sign, so the check below is what rejects trailing
      // text and negative values.
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0) {
        Usage();
        return 2;
      }
      if (arg == "--port") options.port = static_cast<int>(value);
      if (arg == "--pages") options.pages = static_cast<int>(value);
      if (arg == "--results") options.results = static_cast<int>(value);
      if (arg == "--delay-ms") options.delayMs = static_cast<int>(value);
      // padding is a size_t, so it is cast separately from the int fields.
      if (arg == "--padding") options.padding = static_cast<std::size_t>(value);
      if (arg == "--connection-delay-ms") options.connectionDelayMs = static_cast<int>(value);
      if (arg == "--hsts") options.hstsSeconds = static_cast<int>(value);
    } else {
      Usage();
      return 2;
    }
  }
  // Stop cleanly on SIGINT and SIGTERM: a thread waits for them.
  sigset_t stopSignals;
  // The signals are blocked before the engine starts its threads. Those threads inherit the mask,
  // so neither signal is delivered to them and sigwait below is the only receiver.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The options are copied into the engine; changes made to `options` after this have no effect on
  // it.
  fernwick::tools::DemoEngine engine(options);
  if (!engine.Start()) {
    std::fprintf(stderr, "fernwick-demo-engine: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  // The certificate can only be written after Start, since the engine's CertificatePem() is read
  // once it serves. Without --tls the written file is the empty string that CertificatePem()
  // returns.
  if (!certificateFile.empty()) {
    std::FILE* file = std::fopen(certificateFile.c_str(), "w");
    const std::string pem = engine.CertificatePem();
    // A failed open or a short write both end the program with 1, closing the file when it was
    // opened.
    if (file == nullptr || std::fwrite(pem.data(), 1, pem.size(), file) != pem.size()) {
      std::fprintf(stderr, "fernwick-demo-engine: cannot write %s\n", certificateFile.c_str());
      if (file != nullptr) std::fclose(file);
      return 1;
    }
    std::fclose(file);
  }
  // The host line on stdout, flushed at once, tells a parent process which port was chosen when
  // --port is 0 or absent.
  std::printf("%s\n", engine.Host().c_str());
  std::fflush(stdout);
  int signal = 0;
  // Blocks until SIGINT or SIGTERM arrives; which one does not matter, since both lead to the same
  // shutdown.
  sigwait(&stopSignals, &signal);
  // Stop waits for the engine's threads, including connections clients still hold open, before
  // main returns 0.
  engine.Stop();
  return 0;
}
