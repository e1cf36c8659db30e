// fernwick-search: the main window's search without a display. It builds the
// main window on the headless runtime, types the keyword, ticks the sites,
// presses "给我搜", waits for every task and prints the result rows, then one
// line per task on standard error.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "app/custom_sites.h"
#include "app/main_controls.h"
#include "app/main_form.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/results.h"
#include "app/share_checks.h"
#include "check/state.h"
#include "net/network.h"
#include "net/proxy.h"
#include "runtime/headless/headless_runtime.h"
#include "share/netdisk.h"
#include "sync/mutex.h"
#include "text/codec.h"

namespace {

using namespace fernwick;

constexpr char kUsage[] =
    "usage: fernwick-search [--sites LIST|today|none] [--custom] [--custom-sites TEXT]\n"
    "                       [--engine HOST[:PORT]] [--user-agent TEXT]\n"
    "                       [--status-url URL] [--filter TEXT]\n"
    "                       [--netdisk LIST] [--check] [--hide-dead] [--export]\n"
    "                       [--gbk | --json]\n"
    "                       [--timeout SECONDS] [--proxy URL] KEYWORD\n";

constexpr char kHelp[] =
    "Searches the files shared on cloud-storage sites, as the window does, and\n"
    "prints one row per result: serial, name, address, downloads, netdisk,\n"
    "extraction code and, with --check, the share's state, separated by tabs; a\n"
    "share found twice is one row. At the end, one line per site on standard\n"
    "error: the domain and how it went (ok N rows, no results, unreachable:\n"
    "REASON, blocked, unreadable; \"(the engine answered as to a bot: one page\n"
    "only)\" after ok N rows when its second page repeated the first).\n"
    "\n"
    "  --sites LIST|none     preset sites by index, comma-separated (default: 1)\n"
    "  --sites today         today's netdisks instead, as custom sites\n"
    "  --custom              search the custom domains too\n"
    "  --custom-sites TEXT   the custom domains, separated by \";\" (else url.txt)\n"
    "  --engine HOST[:PORT]  the search engine to ask\n"
    "  --user-agent TEXT     the browser name the engine is asked with (else\n"
    "                        FERNWICK_USER_AGENT, else a current desktop browser's)\n"
    "  --status-url URL      the status document to ask first\n"
    "  --filter TEXT         print only the rows whose name holds TEXT\n"
    "  --netdisk LIST        print only the rows of these netdisks, comma-separated:\n"
    "                        baidu, quark, aliyun, 123pan, tianyi, uc, xunlei,\n"
    "                        115, mobile, lanzou, ilanzou, ctfile, or their\n"
    "                        Chinese names as the netdisk column shows them\n"
    "  --check               ask each share's netdisk whether it is still there and\n"
    "                        print its state as a last column (\"state\" in JSON);\n"
    "                        a count per state on standard error\n"
    "  --hide-dead           with --check: leave out the rows whose share is gone\n"
    "  --export              write the export file beside the program; its path\n"
    "                        goes to standard error\n"
    "  --gbk                 print the rows as GBK bytes instead of UTF-8\n"
    "  --json                print one JSON object per row instead (UTF-8), with\n"
    "                        the share's netdisk, key, code and openUrl\n"
    "  --timeout SECONDS     give up a page that takes longer (default 30)\n"
    "  --proxy URL           send every request through this proxy (\"\" for\n"
    "                        none) instead of the one http_proxy, https_proxy,\n"
    "                        all_proxy and no_proxy name\n"
    "  --help                this text\n"
    "  --version             the program's version\n"
    "\n"
    "Exit status: 0 when at least one site's page was read, 3 when none could be\n"
    "read (or the status document stopped the search), 2 for a usage error.\n";

constexpr int kExitNoPage = 3;
constexpr int kExitUsage = 2;

struct Options {
  std::optional<std::set<int>> sites;
  bool today = false;                             // today's netdisks as custom sites
  std::optional<std::set<std::string>> netdisks;  // Chinese names, UTF-8
  bool custom = false;
  std::optional<std::string> customSites;
  std::optional<std::string> engine;
  std::optional<std::string> userAgent;
  std::optional<std::string> statusUrl;
  std::optional<std::string> filter;
  bool exportLists = false;
  bool check = false;
  bool hideDead = false;
  bool gbk = false;
  bool json = false;
  bool help = false;
  bool version = false;
  std::optional<long> timeout;
  std::optional<std::string> proxy;
  std::string keyword;
};

std::optional<std::set<int>> ParseSites(const std::string& list) {
  std::set<int> sites;
  if (list == "none") return sites;
  for (const std::string& piece : SplitBytes(list, ",")) {
    char* end = nullptr;
    const long index = std::strtol(piece.c_str(), &end, 10);
    if (piece.empty() || *end != '\0' || index < 1 || index > search::kPresetSiteCount)
      return std::nullopt;
    sites.insert(static_cast<int>(index));
  }
  if (sites.empty()) return std::nullopt;
  return sites;
}

// The netdisks of a --netdisk list, by the names the netdisk column shows.
std::optional<std::set<std::string>> ParseNetdisks(const std::string& list) {
  std::set<std::string> names;
  for (const std::string& piece : SplitBytes(list, ",")) {
    bool known = false;
    for (int n = 0; n < share::kNetdiskCount; ++n) {
      const auto netdisk = static_cast<share::Netdisk>(n);
      if (EqualIgnoringAsciiCase(piece, share::KeyName(netdisk)) ||
          piece == share::ChineseName(netdisk)) {
        names.insert(std::string(share::ChineseName(netdisk)));
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return names;
}

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  bool keywordSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--custom") {
      options.custom = true;
    } else if (arg == "--gbk") {
      options.gbk = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--hide-dead") {
      options.hideDead = true;
    } else if (arg == "--export") {
      options.exportLists = true;
    } else if (arg == "--filter" && hasValue) {
      options.filter = argv[++i];
    } else if (arg == "--sites" && hasValue && std::string_view(argv[i + 1]) == "today") {
      ++i;
      options.today = true;
      options.sites = std::set<int>();
    } else if (arg == "--sites" && hasValue) {
      options.sites = ParseSites(argv[++i]);
      if (!options.sites) return std::nullopt;
    } else if (arg == "--netdisk" && hasValue) {
      options.netdisks = ParseNetdisks(argv[++i]);
      if (!options.netdisks) return std::nullopt;
    } else if (arg == "--custom-sites" && hasValue) {
      options.customSites = argv[++i];
    } else if (arg == "--timeout" && hasValue) {
      char* end = nullptr;
      const long seconds = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || seconds < 1 || seconds > 3600) return std::nullopt;
      options.timeout = seconds;
    } else if (arg == "--proxy" && hasValue) {
      options.proxy = argv[++i];
    } else if (arg == "--engine" && hasValue) {
      options.engine = argv[++i];
    } else if (arg == "--user-agent" && hasValue) {
      options.userAgent = argv[++i];
      if (options.userAgent->empty()) return std::nullopt;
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
  if (!keywordSeen || (options.gbk && options.json) || (options.hideDead && !options.check))
    return std::nullopt;
  return options;
}

// The length of the control character at text[at] (C0, DEL, or a C1 or
// bidirectional control as UTF-8 writes it) and its code point; 0 when
// there is none. A terminal acts on these instead of showing them.
std::size_t ControlAt(std::string_view text, std::size_t at, bool utf8, char32_t& cp) {
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
  };
  if (byte(0) < 0x20 || byte(0) == 0x7F) {
    cp = byte(0);
    return at < text.size() ? 1 : 0;
  }
  if (!utf8) return 0;
  if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
    cp = byte(1);
    return 2;
  }
  // U+202A..U+202E and U+2066..U+2069 reorder what follows them on screen.
  if (byte(0) == 0xE2 && ((byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE) ||
                          (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9))) {
    cp = 0x2000 + ((byte(1) & 0x3F) << 6) + (byte(2) & 0x3F);
    return 3;
  }
  return 0;
}

// `text` with each control character written as `escape` makes it, and
// each byte of `alsoEscaped` after a backslash: the rows read from pages
// carry no control character, but a domain or a reason might.
template <typename Escape>
std::string Escaped(std::string_view text, bool utf8, Escape escape,
                    std::string_view alsoEscaped = {}) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (const std::size_t length = ControlAt(text, i, utf8, cp); length > 0) {
      out += escape(cp);
      i += length;
      continue;
    }
    if (alsoEscaped.find(text[i]) != std::string_view::npos) out += '\\';
    out += text[i++];
  }
  return out;
}

// "\xHH" for a byte, "\uHHHH" for a code point.
std::string Hex(char32_t cp, bool asByte) {
  char text[12];
  if (asByte)
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(cp));
  else
    std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(cp));
  return text;
}

// Text for a terminal: each control character shown as \xHH or \uHHHH.
std::string ForTerminal(std::string_view text, bool utf8 = true) {
  return Escaped(text, utf8, [](char32_t cp) { return Hex(cp, cp < 0x80); });
}

bool IsTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) != 0;
}

// A line on standard error: the domains and reasons are the user's or a
// server's words.
void Say(std::string line) {
  if (IsTerminal(stderr)) line = ForTerminal(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

// One row: its cells separated by tabs, as GBK or UTF-8. On a terminal no
// cell may act on the terminal.
void PrintRow(const std::vector<Text>& cells, bool gbk) {
  const bool terminal = IsTerminal(stdout);
  std::string out;
  for (const Text& cell : cells) {
    if (!out.empty()) out += '\t';
    const std::string text = gbk ? cell.bytes() : GbkToUtf8(cell);
    out += terminal ? ForTerminal(text, !gbk) : text;
  }
  out += "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// A JSON string of UTF-8 text, with every control character escaped, the C1
// ones too, so that the line is safe wherever it is shown.
std::string Json(std::string_view text) {
  return "\"" +
         Escaped(
             text, true, [](char32_t cp) { return Hex(cp, false); }, "\"\\") +
         "\"";
}

// One row as a JSON object: its cells and where it came from.
void PrintJson(const std::vector<Text>& cells, const app::RowOrigin& source, bool checked) {
  using namespace main_controls;
  const Text& serial = cells[kSerialColumn];
  const auto text = [&](int column) { return Json(GbkToUtf8(cells[column])); };
  const std::string out =
      "{\"serial\":" + (serial.empty() ? std::string("null") : serial.bytes()) +
      ",\"name\":" + text(kNameColumn) + ",\"address\":" + text(kAddressColumn) +
      ",\"downloads\":" + text(kDownloadsColumn) + ",\"site\":" + std::to_string(source.siteIndex) +
      ",\"domain\":" + Json(GbkToUtf8(source.domain)) + ",\"netdisk\":" + text(kNetdiskColumn) +
      ",\"key\":" + Json(source.shareKey) + ",\"code\":" + text(kCodeColumn) +
      ",\"openUrl\":" + Json(GbkToUtf8(source.openAddress)) +
      (checked ? ",\"state\":" + text(kStateColumn) : std::string()) + "}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Checks the share of every row of the list on screen and waits for the
// answers; a line on standard error says how many rows are in each state.
void CheckEveryRow(runtime::HeadlessRuntime& rt, app::Program& program, runtime::WindowId main) {
  // The answers change the rows under the runtime's lock, from the checker's
  // threads: the rows are read under it too.
  rt.Batch([&] { app::CheckAll(rt, program, main); });
  const bool progress = IsTerminal(stderr);
  for (;;) {
    app::CheckRound round;
    rt.Batch([&] { round = program.Checks; });
    if (round.answered >= round.asked) break;
    if (progress) std::fprintf(stderr, "\rchecks: %d/%d", round.answered, round.asked);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (progress) std::fputs("\r\033[K", stderr);
  if (program.Checks.asked > 0) Say(GbkToUtf8(rt.GetText(main, main_controls::kProgressLabel)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (options->version) {
    std::puts("fernwick-search " FERNWICK_VERSION);
    return 0;
  }
  InitNetwork();
  if (options->proxy) SetProxy(*options->proxy);
  if (options->timeout) {
    NetworkLimits limits = CurrentNetworkLimits();
    limits.totalSeconds = *options->timeout;
    SetNetworkLimits(limits);
  }
  runtime::HeadlessRuntime rt;
  app::Program program;
  app::ApplyEnvironment(program);
  if (options->engine) program.EngineHost = Utf8ToGbk(*options->engine);
  if (options->userAgent) program.EngineUserAgent = Utf8ToGbk(*options->userAgent);
  if (options->statusUrl) program.StatusDocumentUrl = Utf8ToGbk(*options->statusUrl);
  skin_api::NoSkin skin;
  app::MainWindow window(rt, program, skin);
  const runtime::WindowId main = window.Open();
  if (options->customSites) program.CustomSitesText = Utf8ToGbk(*options->customSites);
  if (options->today)
    program.CustomSitesText =
        app::WithTodaysNetdisks(options->customSites ? program.CustomSitesText : Text());
  else if (!program.CustomSitesNote.empty())
    Say(GbkToUtf8(program.CustomSitesNote));

  if (options->sites) {
    for (const search::Site& site : search::SiteCatalogue)
      rt.SetChecked(main, site.checkBox, options->sites->count(site.index) != 0);
  }
  if (options->custom || options->today) rt.SetChecked(main, main_controls::kCustomBox, true);
  rt.Type(main, main_controls::kKeyword, Utf8ToGbk(options->keyword));
  rt.Click(main, main_controls::kSearchButton);
  if (rt.ProgramEnded()) return kExitNoPage;  // the status document stopped the search

  // The wait ends the moment the last task (queued ones included) does; the
  // progress line on a terminal comes from a timer thread of its own.
  const bool progress = ::isatty(STDERR_FILENO) != 0 && program.LastSearch;
  struct SearchEnd {
    Mutex mutex;
    Condition reached;
    bool ended GUARDED_BY(mutex) = false;
  } end;
  std::thread ticker;
  if (progress) {
    ticker = std::thread([&] {
      MutexLock lock(end.mutex);
      while (!end.reached.WaitFor(end.mutex, std::chrono::milliseconds(100),
                                  [&]() REQUIRES(end.mutex) { return end.ended; })) {
        const search::Progress now = program.LastSearch->Now();
        std::fprintf(stderr, "\rsites: %d/%d  rows: %d", now.finished, now.expected,
                     rt.RowCount(main, main_controls::kResults));
      }
    });
  }
  program.SearchThreadTable.JoinAll();
  {
    MutexLock lock(end.mutex);
    end.ended = true;
  }
  end.reached.NotifyAll();
  if (ticker.joinable()) ticker.join();
  if (progress) std::fputs("\r\033[K", stderr);
  const std::vector<search::TaskReport> tasks =
      program.LastSearch ? program.LastSearch->Finished() : std::vector<search::TaskReport>();

  if (options->filter) {
    rt.Type(main, main_controls::kFilter, Utf8ToGbk(*options->filter));
    rt.Click(main, main_controls::kFilterButton);
  }
  if (options->check) CheckEveryRow(rt, program, main);
  if (options->exportLists) {
    if (app::Export(rt, main)) Say(GbkToUtf8(app::ExportPath(rt, main)));
  }

  const char* list = rt.IsVisible(main, main_controls::kFiltered) ? main_controls::kFiltered
                                                                  : main_controls::kResults;
  const int rows = rt.RowCount(main, list);
  const std::vector<app::RowOrigin>& origins =
      list == main_controls::kFiltered ? program.FilteredOrigins : program.ResultOrigins;
  // The state is a column of its own only when the rows were checked.
  const int columns = main_controls::kColumnCount - (options->check ? 0 : 1);
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    const app::RowOrigin origin = at < origins.size() ? origins[at] : app::RowOrigin();
    if (options->hideDead && check::IsDead(origin.state)) continue;
    std::vector<Text> cells;
    for (int column = 0; column < columns; ++column)
      cells.push_back(rt.Cell(main, list, row, column));
    if (options->netdisks &&
        options->netdisks->count(GbkToUtf8(cells[main_controls::kNetdiskColumn])) == 0)
      continue;
    if (options->json)
      PrintJson(cells, origin, options->check);
    else
      PrintRow(cells, options->gbk);
  }
  std::fflush(stdout);
  bool anyPageRead = false;
  for (const search::TaskReport& task : tasks) {
    anyPageRead = anyPageRead || !search::ReadNoPage(task);
    Say((task.domain.empty() ? "(none)" : GbkToUtf8(task.domain)) + " " +
        search::OutcomeWords(task));
  }
  rt.CloseWindow(main);
  // No task at all (no site ticked, no keyword) is no failure to read.
  return anyPageRead || tasks.empty() ? 0 : kExitNoPage;
}
