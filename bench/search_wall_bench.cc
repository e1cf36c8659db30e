// Wall time of a 22-site search of eleven pages each against the demo engine
// with a delay before every answer, beside the lower bound of this design: the
// first pages are asked at once, then every task asks its ten further pages
// in turn while it holds the result-list lock.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/main_form.h"
#include "app/main_window.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "search/site_catalogue.h"
#include "tools/demo_engine.h"

int main(int argc, char** argv) {
  using namespace fernwick;
  const int delayMs = argc > 1 ? std::atoi(argv[1]) : 50;
  InitNetwork();
  tools::DemoEngine engine({.pages = 11, .results = 10, .delayMs = delayMs});
  if (!engine.Start()) return 1;
  runtime::HeadlessRuntime rt("/nonexistent");
  app::Program program;
  program.EngineHost = engine.Host();
  program.StatusDocumentUrl = "http://" + engine.Host() + "/992.txt";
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
  // The status document and the first pages at once, then 22 x 10 pages in turn.
  const double bound = (2 + 22 * 10) * delayMs / 1000.0;
  const int requests = static_cast<int>(engine.Requests().size());
  std::printf(
      "22 sites x 11 pages, %d ms a page: %.3f s; lower bound %.3f s (%+.2f %%); "
      "%d requests, %d rows\n",
      delayMs, seconds, bound, 100.0 * (seconds - bound) / bound, requests,
      rt.RowCount(main, main_controls::kResults));
  rt.CloseWindow(main);
  return 0;
}
