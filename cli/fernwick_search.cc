// fernwick-search: the main window's search without a display. It builds the
// main window on the headless runtime, types the keyword, ticks the sites,
// presses "给我搜", waits for every task and prints the result rows.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/main_form.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/results.h"
#include "net/network.h"
#include "runtime/headless/headless_runtime.h"
#include "text/codec.h"

namespace {

using namespace fernwick;

constexpr char kUsage[] =
    "usage: fernwick-search [--sites LIST|none] [--custom] [--custom-sites TEXT]\n"
    "                       [--engine HOST[:PORT]] [--status-url URL] [--filter TEXT]\n"
    "                       [--export] [--gbk] KEYWORD\n";

struct Options {
  std::optional<std::set<int>> sites;
  bool custom = false;
  std::optional<std::string> customSites;
  std::optional<std::string> engine;
  std::optional<std::string> statusUrl;
  std::optional<std::string> filter;
  bool exportLists = false;
  bool gbk = false;
  std::string keyword;
};

std::optional<std::set<int>> ParseSites(const std::string& list) {
  std::set<int> sites;
  if (list == "none") return sites;
  for (const Text& piece : SplitText(list, ",")) {
    char* end = nullptr;
    const long index = std::strtol(piece.c_str(), &end, 10);
    if (piece.empty() || *end != '\0' || index < 1 || index > search::kPresetSiteCount)
      return std::nullopt;
    sites.insert(static_cast<int>(index));
  }
  if (sites.empty()) return std::nullopt;
  return sites;
}

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  bool keywordSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--custom") {
      options.custom = true;
    } else if (arg == "--gbk") {
      options.gbk = true;
    } else if (arg == "--export") {
      options.exportLists = true;
    } else if (arg == "--filter" && hasValue) {
      options.filter = argv[++i];
    } else if (arg == "--sites" && hasValue) {
      options.sites = ParseSites(argv[++i]);
      if (!options.sites) return std::nullopt;
    } else if (arg == "--custom-sites" && hasValue) {
      options.customSites = argv[++i];
    } else if (arg == "--engine" && hasValue) {
      options.engine = argv[++i];
    } else if (arg == "--status-url" && hasValue) {
      options.statusUrl = argv[++i];
    } else if (arg == "--") {
      if (keywordSeen || i + 2 != argc) return std::nullopt;
      options.keyword = argv[++i];
      keywordSeen = true;
    } else if (arg.rfind("--", 0) == 0 || keywordSeen) {
      return std::nullopt;
    } else {
      options.keyword = arg;
      keywordSeen = true;
    }
  }
  if (!keywordSeen) return std::nullopt;
  return options;
}

void Print(const Text& line, bool gbk) {
  const std::string out = (gbk ? line : GbkToUtf8(line)) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  InitNetwork();
  runtime::HeadlessRuntime rt;
  app::Program program;
  app::ApplyEnvironment(program);
  if (options->engine) program.EngineHost = Utf8ToGbk(*options->engine);
  if (options->statusUrl) program.StatusDocumentUrl = Utf8ToGbk(*options->statusUrl);
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  if (options->customSites) program.CustomSitesText = Utf8ToGbk(*options->customSites);

  if (options->sites) {
    for (const search::Site& site : search::SiteCatalogue)
      rt.SetChecked(main, site.checkBox, options->sites->count(site.index) != 0);
  }
  if (options->custom) rt.SetChecked(main, main_controls::kCustomBox, true);
  rt.Type(main, main_controls::kKeyword, Utf8ToGbk(options->keyword));
  rt.Click(main, main_controls::kSearchButton);
  if (rt.ProgramEnded()) return 0;  // the status document ended it

  const bool progress = ::isatty(STDERR_FILENO) != 0;
  while (program.SearchThreadTable.Running() > 0) {
    if (progress) std::fprintf(stderr, "\rrows: %d", rt.RowCount(main, main_controls::kResults));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (progress) std::fputs("\r\033[K", stderr);
  program.SearchThreadTable.JoinAll();

  if (options->filter) {
    rt.Type(main, main_controls::kFilter, Utf8ToGbk(*options->filter));
    rt.Click(main, main_controls::kFilterButton);
  }
  if (options->exportLists) {
    if (app::Export(rt, main))
      std::fprintf(stderr, "%s\n", GbkToUtf8(app::ExportPath(rt, main)).c_str());
  }

  const char* list = rt.IsVisible(main, main_controls::kFiltered) ? main_controls::kFiltered
                                                                  : main_controls::kResults;
  const int rows = rt.RowCount(main, list);
  for (int row = 0; row < rows; ++row) {
    Text line;
    for (int column = 0; column < 4; ++column) {
      if (column) line += '\t';
      line += rt.Cell(main, list, row, column);
    }
    Print(line, options->gbk);
  }
  std::fflush(stdout);
  rt.CloseWindow(main);
  return 0;
}
