// Wall time of a 22-site search of eleven pages each against the demo engine
// over https, with a delay on every new connection (as a distant engine's
// TCP and TLS handshakes take) and a delay before every result page, beside
// two bounds. The network bound: the status document, then the slowest
// site's own chain of pages (its first page on a new connection, its ten
// further pages in turn on the connection it has), which no search can
// beat. The design bound: the serial chain of a design that fetches one
// site's later pages at a time (22 x 10 of them after the first pages). The
// search asks the engine's http address, as the program does; the engine
// moves it to https once and asks for https only, so later pages skip the
// http hop.
//
// usage: search_wall_bench [PAGE_DELAY_MS [CONNECTION_DELAY_MS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "search/search_report.h"
#include "search/site_catalogue.h"
#include "tools/demo_engine.h"

int main(int argc, char** argv) {
  using namespace fernwick;
  const int delayMs = argc > 1 ? std::atoi(argv[1]) : 50;
  const int connectionDelayMs = argc > 2 ? std::atoi(argv[2]) : 20;
  InitNetwork();
  tools::DemoEngine secure({.pages = 11,
                            .results = 10,
                            .delayMs = delayMs,
                            .connectionDelayMs = connectionDelayMs,
                            .tls = true,
                            .hstsSeconds = 86400});
  if (!secure.Start()) return 1;
  SetTrustedCertificates(secure.CertificatePem());
  tools::DemoEngine plain({.redirectTo = "https://localhost:" + std::to_string(secure.Port())});
  if (!plain.Start()) return 1;

  runtime::HeadlessRuntime rt("/nonexistent");
  app::Program program;
  program.EngineHost = Text("localhost:" + std::to_string(plain.Port()));
  program.StatusDocumentUrl = Text("http://" + program.EngineHost + "/992.txt");
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  for (const search::Site& site : search::SiteCatalogue) rt.SetChecked(main, site.checkBox, true);
  rt.Type(main, main_controls::kKeyword, "k");

  const auto start = std::chrono::steady_clock::now();
  rt.Click(main, main_controls::kSearchButton);
  program.SearchThreadTable.JoinAll();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The status document on a new connection (its http hop is the one the
  // engine answers with its move to https), a first page on a new
  // connection, then later pages on the connections kept: one site's ten,
  // or all 22 x 10 in turn.
  const auto bound = [&](int laterPages) {
    return (connectionDelayMs + (connectionDelayMs + delayMs) + laterPages * delayMs) / 1000.0;
  };
  const double network = bound(10);
  const double design = bound(22 * 10);
  const int requests = static_cast<int>(secure.Requests().size());
  std::printf(
      "22 sites x 11 pages over https, %d ms a page, %d ms a new connection: %.3f s; "
      "network bound (the slowest site's own chain) %.3f s: %.2fx; design bound (the serial "
      "chain) %.3f s: %.3fx\n"
      "%d https requests on %d connections, %d http requests on %d connections, %d rows\n",
      delayMs, connectionDelayMs, seconds, network, seconds / network, design, seconds / design,
      requests, secure.Connections(), static_cast<int>(plain.Requests().size()),
      plain.Connections(), rt.RowCount(main, main_controls::kResults));
  // A task that read no page makes the figure meaningless: say why.
  if (program.LastSearch) {
    for (const search::TaskReport& task : program.LastSearch->Finished()) {
      if (!search::ReadNoPage(task)) continue;
      std::printf("a task failed: %s\n", search::OutcomeWords(task).c_str());
      rt.CloseWindow(main);
      return 1;
    }
  }
  rt.CloseWindow(main);
  return 0;
}
