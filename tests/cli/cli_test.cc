// fernwick-search as a user runs it, against the demo engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "share/netdisk.h"
#include "tests/support/compress.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "text/codec.h"
#include "tools/demo_engine.h"
#include "tools/demo_netdisk.h"
#include "tools/result_page.h"
#include "tools/share_results.h"

namespace fernwick {
namespace {

// What one run gave: the exit status, or −1 when the process did not end by exiting or no terminal
// could be opened, and all it wrote to standard output and standard error.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Byte-wise split (the output is UTF-8, not GBK); keeps a trailing empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  // Starts with one empty piece, so text with no separator gives one piece and text ending in one
  // gives a final empty piece: "a\nb\n" gives a, b and an empty string.
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

// Wraps the argument in single quotes for the shell; each single quote inside closes the quoting,
// adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program through the shell, with its two outputs sent to files in a temporary folder and
// its input from /dev/null, then reads both files back; a run ended by a signal gets −1.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
  testing::TempDir dir;
  std::string command = Quote(program);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " >" + Quote(dir.Str() + "/out") + " 2>" + Quote(dir.Str() + "/err") + " </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("out"), dir.Read("err")};
}

// The string value of field `name` in a JSON line ("?" when it has none).
std::string JsonField(const std::string& line, const std::string& name) {
  // Looks for the quoted name followed by a colon and an opening quote, so only string values
  // match.
  const std::size_t at = line.find("\"" + name + "\":\"");
  if (at == std::string::npos) return "?";
  // Skips the name and the four characters around it (two quotes, the colon and the value's
  // opening quote); for "key" the value starts 7 characters after the match.
  const std::size_t start = at + name.size() + 4;
  // The value runs up to the next double quote.
  return line.substr(start, line.find('"', start) - start);
}

Outcome RunSearch(const std::vector<std::string>& args) {
  // FERNWICK_SEARCH_BINARY is the path of the program under test.
  return RunProgram(FERNWICK_SEARCH_BINARY, args);
}

// Starts a demo engine before each test, and a failed start fails the test at once.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine.Start()); }
  // Puts the options that point the program at the demo engine and its status document ahead of
  // the test's own arguments.
  std::vector<std::string> With(std::vector<std::string> args) {
    std::vector<std::string> all = {"--engine", engine.Host(), "--status-url",
                                    "http://" + engine.Host() + "/992.txt"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  // Two pages of three results, so each site searched gives six rows.
  tools::DemoEngine engine{{.pages = 2, .results = 3}};
};

TEST_F(CliTest, PrintsTheRowsOfEverySite) {
  const Outcome outcome =
      RunSearch(With({"--sites", "3,12", "--custom", "--custom-sites", "A.com;b.com", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  // One line per task, in the order the tasks ended.
  std::vector<std::string> said = Split(outcome.err, '\n');
  // Drops the empty piece after the last newline, and sorting takes away the order in which the
  // tasks ended.
  said.pop_back();
  std::sort(said.begin(), said.end());
  EXPECT_EQ(said, (std::vector<std::string>{"115.com ok 6 rows", "a.com ok 6 rows",
                                            "b.com ok 6 rows", "kuai.xunlei.com ok 6 rows"}));
  std::vector<std::string> lines = Split(outcome.out, '\n');
  ASSERT_EQ(lines.back(), "");
  lines.pop_back();
  ASSERT_EQ(lines.size(), 4u * 6u);  // 4 tasks, 2 pages of 3 results
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], '\t');
    ASSERT_EQ(cells.size(), 6u) << lines[i];
    // Serials run from 1 across all tasks' rows, not per task.
    EXPECT_EQ(cells[0], std::to_string(i + 1));
  }
  // A custom domain's row carries its address with the query string intact.
  EXPECT_NE(outcome.out.find("\thttp://a.com/s/1?from=share&id=1\t"), std::string::npos);
  EXPECT_NE(outcome.out.find("下载分享：电影 第3号文件，下载。\thttp://kuai.xunlei.com/s/3"),
            std::string::npos);
}

TEST_F(CliTest, TheProxyOptionOverridesTheEnvironments) {
  // Nothing listens on port 1: through the environment's proxy nothing is read.
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  // The child inherits the proxy variable through the shell.
  const Outcome proxied = RunSearch(With({"电影"}));
  // An empty --proxy overrides the environment and connects directly.
  const Outcome direct = RunSearch(With({"--proxy", "", "电影"}));
  ::unsetenv("http_proxy");
  // Exit 3 means no page could be read.
  EXPECT_EQ(proxied.exitCode, 3) << proxied.err;
  EXPECT_EQ(proxied.out, "");
  EXPECT_EQ(direct.exitCode, 0) << direct.err;
  EXPECT_EQ(Split(direct.out, '\n').size(), 7u);  // six rows
}

// The arguments of a search of `sites` alone (as custom sites) on the demo
// engine, `more` options, and the keyword.
std::vector<std::string> ShareSearch(const tools::DemoEngine& engine, const std::string& sites,
                                     const std::vector<std::string>& more) {
  // The site list "none" leaves only the custom domains to search.
  std::vector<std::string> args = {
      "--engine", engine.Host(), "--status-url", "http://" + engine.Host() + "/992.txt",
      "--sites",  "none",        "--custom",     "--custom-sites",
      sites};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("电影");
  return args;
}

TEST(CliShares, RowsCarryTheirShareAndTheNetdiskOptionKeepsSome) {
  // The shares layout: eleven results on each of two pages.
  tools::DemoEngine engine({.pages = 2, .results = 11, .layout = tools::PageLayout::Shares});
  ASSERT_TRUE(engine.Start());
  const auto run = [&](const std::vector<std::string>& more) {
    return RunSearch(ShareSearch(engine, "pan.baidu.com;cloud.189.cn", more));
  };
  const Outcome json = run({"--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::vector<tools::ServedShare> listed;
  for (const std::string& line : Split(json.out, '\n')) {
    const auto field = [&](const std::string& name) { return JsonField(line, name); };
    // Lines without a share key name no share and are skipped.
    if (line.empty() || field("key").empty()) continue;
    // Only the two netdisks searched can appear, so any key not starting with baidu: belongs to
    // Tianyi.
    const share::Netdisk netdisk =
        field("key").rfind("baidu:", 0) == 0 ? share::Netdisk::Baidu : share::Netdisk::Tianyi;
    EXPECT_EQ(field("netdisk"), share::ChineseName(netdisk));
    listed.push_back({netdisk, field("key"), field("code")});
    // 百度 opens with its code; 天翼 keeps the code beside the link.
    const std::string open = field("openUrl");
    // The open address carries pwd= and the code only for Baidu shares that have a code.
    EXPECT_EQ(open.find("pwd=" + field("code")) != std::string::npos,
              netdisk == share::Netdisk::Baidu && !field("code").empty())
        << open;
  }
  const auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
  // Sorted by key, the shares the rows name must equal those the demo engine serves for these two
  // domains and 22 results.
  std::sort(listed.begin(), listed.end(), byKey);
  std::vector<tools::ServedShare> served =
      tools::SharesOfSearch({"pan.baidu.com", "cloud.189.cn"}, 22);
  std::sort(served.begin(), served.end(), byKey);
  EXPECT_EQ(listed, served);

  // The rows as tab-separated cells, of 天翼 only: by its key name or its own.
  for (const char* netdisk : {"tianyi", "天翼云盘"}) {
    const Outcome tsv = run({"--netdisk", netdisk});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
    std::vector<std::string> lines = Split(tsv.out, '\n');
    lines.pop_back();
    // Only Tianyi rows remain, as many as the JSON listing held.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(
                                std::count_if(listed.begin(), listed.end(), [](const auto& s) {
                                  return s.netdisk == share::Netdisk::Tianyi;
                                })));
    for (const std::string& line : lines) {
      const std::vector<std::string> cells = Split(line, '\t');
      ASSERT_EQ(cells.size(), 6u) << line;
      // The fifth cell is the netdisk's Chinese name, whichever form the option used.
      EXPECT_EQ(cells[4], "天翼云盘");
    }
  }
  // An unknown netdisk name is bad usage, exit 2.
  EXPECT_EQ(run({"--netdisk", "nosuchdisk"}).exitCode, 2);
}

// What a check of a share of the demo netdisk says, by its kind and the
// code its row gives; the netdisk answers no limits here.
std::string ExpectedState(const std::string& key, const std::string& code) {
  using tools::DemoShareKind;
  if (key.empty()) return "";  // no share: nothing to check
  // The state follows from the share's demo kind; for shares that ask for a code it also depends
  // on the row's code being absent, the one DemoCodeOf gives, or another.
  switch (tools::DemoKindOf(key)) {
    case DemoShareKind::Dead: return "已失效";
    case DemoShareKind::Malformed: return "未知";
    case DemoShareKind::NeedsCode:
    case DemoShareKind::WrongCode:
      if (code.empty()) return "需提取码";
      return code == tools::DemoCodeOf(key) ? "有效" : "提取码错误";
    default: return "有效";
  }
}

TEST(CliShares, CheckGivesEachRowItsStateAndHideDeadLeavesTheDeadOut) {
  tools::DemoEngine engine({.pages = 2, .results = 11, .layout = tools::PageLayout::Shares});
  ASSERT_TRUE(engine.Start());
  // Answers after 100 ms and never with a limit, so every check ends in a real state.
  tools::DemoNetdisk netdisk({.slowMs = 100, .limits = false});
  ASSERT_TRUE(netdisk.Start());
  testing::TempDir cache;
  const auto run = [&](const std::vector<std::string>& more) {
    // env sets the netdisk address and the cache folder for the child alone, so both runs share
    // one cache.
    std::vector<std::string> args = {"FERNWICK_NETDISK_BASE=" + netdisk.Base(),
                                     "XDG_CACHE_HOME=" + cache.Str(), FERNWICK_SEARCH_BINARY};
    for (std::string& arg : ShareSearch(engine, "pan.baidu.com;pan.quark.cn", more))
      args.push_back(std::move(arg));
    return RunProgram("env", args);
  };
  const Outcome json = run({"--check", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::map<std::string, int> states;
  for (const std::string& line : Split(json.out, '\n')) {
    const auto field = [&](const std::string& name) { return JsonField(line, name); };
    if (line.empty()) continue;
    // Each row's state must be the one its demo kind and code imply, and rows without a share must
    // carry an empty state.
    EXPECT_EQ(field("state"), ExpectedState(field("key"), field("code"))) << line;
    ++states[field("state")];
  }
  EXPECT_GE(states.size(), 4u);  // 有效, 需提取码, 提取码错误 or 已失效, 未知 ...
  // Standard error ends with a summary whose valid count matches the rows.
  EXPECT_NE(json.err.find("检测完成：有效 " + std::to_string(states["有效"])), std::string::npos)
      << json.err;

  // As tab-separated cells the state is a last column; the dead rows can go.
  // Every answer was remembered in the cache folder: nothing is asked again.
  const std::size_t asked = netdisk.Requests().size();
  const Outcome tsv = run({"--check", "--hide-dead"});
  EXPECT_EQ(netdisk.Requests().size(), asked);
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  std::vector<std::string> lines = Split(tsv.out, '\n');
  lines.pop_back();
  int total = 0;
  for (const auto& [state, count] : states) total += count;
  // Hiding the dead leaves every other row: the total less the dead count.
  EXPECT_EQ(static_cast<int>(lines.size()), total - states["已失效"]);
  for (const std::string& line : lines) {
    const std::vector<std::string> cells = Split(line, '\t');
    // Seven cells: the check's state follows the six usual ones.
    ASSERT_EQ(cells.size(), 7u) << line;
    EXPECT_NE(cells[6], "已失效");
  }
  EXPECT_EQ(RunSearch({"--hide-dead", "电影"}).exitCode, 2);  // only with --check
}

TEST_F(CliTest, GbkOutputIsTheListsBytes) {
  const Outcome outcome = RunSearch(With({"--gbk", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0);
  // The row text arrives as GBK bytes, not UTF-8.
  EXPECT_NE(outcome.out.find(Gbk("合集分享：电影").bytes()), std::string::npos);
}

TEST_F(CliTest, MessagesGoToStandardError) {
  // An empty keyword is no error: exit 0, a prompt on standard error and no rows.
  Outcome outcome = RunSearch(With({""}));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "提示: 请输入关键字！\n");
  EXPECT_EQ(outcome.out, "");

  // An engine whose status document says 0.
  tools::DemoEngine broken({.status = "0"});
  ASSERT_TRUE(broken.Start());
  outcome = RunSearch(
      {"--engine", broken.Host(), "--status-url", "http://" + broken.Host() + "/992.txt", "电影"});
  EXPECT_EQ(outcome.exitCode, 3);  // the status document stopped the search
  EXPECT_EQ(outcome.err, "提示: 搜索系统出现故障，请联系官方QQ群解决!\n");
  EXPECT_EQ(outcome.out, "");
}

TEST_F(CliTest, FilterAndExportBesideTheProgram) {
  // A copy of the program in a folder of its own, where the export goes.
  testing::TempDir home;
  const std::string program = home.Str() + "/fernwick-search";
  // The export is written beside the program, so a copy in its own folder keeps the file inside
  // the test's folder.
  std::filesystem::copy_file(FERNWICK_SEARCH_BINARY, program);
  const Outcome outcome = RunProgram(program, With({"--filter", "第1", "--export", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0);
  // Of serials 1, 2, 3, 11, 12, 13, the names holding "第1" are those four.
  std::vector<std::string> lines = Split(outcome.out, '\n');
  lines.pop_back();
  ASSERT_EQ(lines.size(), 4u) << outcome.out;
  // Rows are renumbered after filtering, 1 to 4.
  EXPECT_EQ(lines[0].rfind("1\t", 0), 0u);
  EXPECT_EQ(lines[3].rfind("4\t", 0), 0u);
  // Standard error gives the export notice and the file's path, named after the keyword, before
  // the task's line.
  EXPECT_EQ(outcome.err,
            "提示: 导出成功！\n" + home.Str() + "/电影资源列表.txt\npan.baidu.com ok 6 rows\n");
  const std::string exported = home.Read("电影资源列表.txt");
  // The export is written in GBK and holds the heading for the filtered rows.
  EXPECT_NE(exported.find(Gbk("筛选后：").bytes()), std::string::npos);
}

TEST_F(CliTest, JsonRowsNameTheirSite) {
  const Outcome outcome =
      RunSearch(With({"--json", "--sites", "12", "--custom", "--custom-sites", "a.com", "电\"影"}));
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  std::vector<std::string> lines = Split(outcome.out, '\n');
  lines.pop_back();
  // Two sites of six rows each.
  ASSERT_EQ(lines.size(), 12u);
  int fromA = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Each line is one JSON object that opens with its serial and name.
    EXPECT_EQ(line.rfind("{\"serial\":" + std::to_string(i + 1) + ",\"name\":\"", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}');
    // The keyword's quote is escaped wherever the name carries it.
    EXPECT_EQ(line.find("电\"影"), std::string::npos) << line;
    // Custom domains are numbered after the built-in sites, and the first custom one here is site
    // 24.
    if (line.find("\"site\":24,\"domain\":\"a.com\",") != std::string::npos)
      ++fromA;
    else
      EXPECT_NE(line.find("\"site\":12,\"domain\":\"115.com\","), std::string::npos) << line;
  }
  EXPECT_EQ(fromA, 6);
}

TEST(CliSites, EachRowNamesTheSiteThatFoundIt) {
  // Every search gets the same page: two sites find one address.
  const std::string page =
      "<html><body><ol id=\"b_results\"><li class=\"b_algo\"><h2><a "
      "href=\"http://pan.baidu.com/s/1\">t</a></h2><div class=\"b_caption\"><p>d</p></div></li>"
      "</ol></body></html>";
  // Every search gets the same page with one Baidu result, and the status document gets 1.
  const testing::RawHttpServer engine(
      [&](const std::string& request, const testing::RawHttpServer::Send& send) {
        const std::string body = request.find("GET /992.txt") == 0 ? "1" : page;
        send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body);
      });
  const Outcome outcome = RunSearch({"--engine", engine.Base().substr(7), "--status-url",
                                     engine.Base() + "/992.txt", "--json", "--sites", "1",
                                     "--custom", "--custom-sites", "x.com;pan.baidu.com", "k"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  std::vector<std::string> lines = Split(outcome.out, '\n');
  lines.pop_back();
  // The same address found by two sites gives two rows, not one.
  ASSERT_EQ(lines.size(), 2u) << outcome.out;
  std::vector<std::string> sites;
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("\"address\":\"http://pan.baidu.com/s/1\""), std::string::npos) << line;
    const std::size_t site = line.find("\"site\":");
    // Cuts each line from "site": up to the netdisk field, leaving the site number and domain.
    sites.push_back(line.substr(site, line.find(",\"netdisk\"") - site));
  }
  std::sort(sites.begin(), sites.end());
  // Built-in site 1 and the second custom domain, numbered 25, are both pan.baidu.com.
  EXPECT_EQ(sites, (std::vector<std::string>{"\"site\":1,\"domain\":\"pan.baidu.com\"",
                                             "\"site\":25,\"domain\":\"pan.baidu.com\""}));
}

TEST(CliEngine, TheUserAgentCanBeNamedAndABotAnswerIsSaid) {
  // Today layout with three pages of two results; searches of yunpan.cn are answered as to a bot.
  tools::DemoEngine engine(
      {.pages = 3, .results = 2, .layout = tools::PageLayout::Today, .replay = {"yunpan.cn"}});
  ASSERT_TRUE(engine.Start());
  const std::vector<std::string> args = {"--engine",
                                         engine.Host(),
                                         "--status-url",
                                         "http://" + engine.Host() + "/992.txt",
                                         "--sites",
                                         "1,5",
                                         "k"};
  // The User-Agent of the last request the engine received.
  const auto lastAgent = [&] { return engine.HeaderOfEach("User-Agent").back(); };
  ::setenv("FERNWICK_USER_AGENT", "FromEnvironment/1", 1);
  // This first run's outcome is checked below, after the second run.
  Outcome outcome = RunSearch(args);
  EXPECT_EQ(lastAgent(), "FromEnvironment/1");
  std::vector<std::string> withOption = args;
  withOption.insert(withOption.begin(), {"--user-agent", "FromOption/2"});
  RunSearch(withOption);
  EXPECT_EQ(lastAgent(), "FromOption/2");  // the option over the environment
  ::unsetenv("FERNWICK_USER_AGENT");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  // The bot answer gives one page of two rows, against three pages and six rows for pan.baidu.com.
  EXPECT_NE(outcome.err.find("yunpan.cn ok 2 rows (the engine answered as to a bot: one page "
                             "only)\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("pan.baidu.com ok 6 rows\n"), std::string::npos) << outcome.err;
  // An empty user agent is refused as bad usage.
  EXPECT_EQ(RunSearch({"--user-agent", "", "k"}).exitCode, 2);
}

TEST_F(CliTest, ExitStatusSaysWhetherAnyPageWasRead) {
  // Nothing listens on port 1: every task is unreachable, and says why.
  Outcome outcome = RunSearch({"--engine", "127.0.0.1:1", "--status-url",
                               "http://" + engine.Host() + "/992.txt", "--sites", "1,3", "k"});
  // No page was read, so exit 3.
  EXPECT_EQ(outcome.exitCode, 3);
  EXPECT_NE(outcome.err.find("pan.baidu.com unreachable: "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("kuai.xunlei.com unreachable: "), std::string::npos) << outcome.err;
  // One reachable site is enough.
  outcome = RunSearch(With({"--sites", "1", "k"}));
  EXPECT_EQ(outcome.exitCode, 0);
}

// An engine that answers the status document with "1" and every search the
// way `answer` does, one connection after another.
testing::RawHttpServer HostileEngine(
    std::function<void(const testing::RawHttpServer::Send&)> answer) {
  // The status document is answered at once with 1 so the search goes ahead; every other request
  // gets `answer`.
  return testing::RawHttpServer(
      [answer](const std::string& request, const testing::RawHttpServer::Send& send) {
        if (request.find("GET /992.txt") == 0) {
          send("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n1");
          return;
        }
        answer(send);
      });
}

TEST(CliHostileEngines, EachEndsWithinItsDeadlineAndSaysHow) {
  const std::string page = "<html><body>nothing to read</body></html>";
  const std::string challenge = "<html><div class=\"captcha\">One last step</div></html>";
  // A complete 200 answer with its length, closing the connection.
  const auto ok = [](const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  struct Case {
    const char* what;
    std::function<void(const testing::RawHttpServer::Send&)> answer;
    std::string said;  // the task's line starts with it
  } cases[] = {
      {"drips a byte every half second",
       [](const testing::RawHttpServer::Send& send) {
         // Promises 100000 bytes but sends one every half second, and stops once sending fails;
         // the 2 s timeout ends the wait long before.
         if (!send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
         for (int i = 0; i < 100 && send("x"); ++i)
           std::this_thread::sleep_for(std::chrono::milliseconds(500));
       },
       "pan.baidu.com unreachable: the answer was not complete within 2 s"},
      {"sends trailer lines without end",
       [](const testing::RawHttpServer::Send& send) {
         // A chunked body that ends properly, followed by trailer lines of about a kilobyte each,
         // up to 50,000 of them.
         if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n"))
           return;
         const std::string line = "X-T: " + std::string(1000, 'x') + "\r\n";
         for (int i = 0; i < 50'000 && send(line); ++i) {
         }
       },
       "pan.baidu.com unreachable: the answer's header and trailer lines are larger than"},
      {"sends a body far over the cap",
       [](const testing::RawHttpServer::Send& send) {
         if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
         // Chunks of 0x100000 bytes, 1 MiB each; 64 of them offer 64 MiB against the 8 MiB cap.
         const std::string chunk = "100000\r\n" + std::string(0x100000, 'p') + "\r\n";
         for (int i = 0; i < 64 && send(chunk); ++i) {
         }
       },
       "pan.baidu.com unreachable: the answer is larger than 8 MiB"},
      {"shows a challenge", [&](const auto& send) { send(ok(challenge)); },
       "pan.baidu.com blocked"},
      {"answers something else", [&](const auto& send) { send(ok(page)); },
       "pan.baidu.com unreadable"},
      {"sends a compressed page cut short",
       [&](const testing::RawHttpServer::Send& send) {
         // The first 20 bytes of a gzip page, with a length that matches the cut, so the transfer
         // itself is complete.
         const std::string cut = testing::Gzip(page).substr(0, 20);
         send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
              std::to_string(cut.size()) + "\r\nConnection: close\r\n\r\n" + cut);
       },
       "pan.baidu.com unreadable: damaged compressed page"},
      {"sends a header line of a megabyte",
       [](const testing::RawHttpServer::Send& send) {
         // A single header line of 1 << 20 bytes.
         send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'h') + "\r\n\r\n");
       },
       "pan.baidu.com unreachable: header too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::RawHttpServer engine = HostileEngine(c.answer);
    const std::string host = engine.Base().substr(7);
    Outcome outcome;
    {
      // A watchdog named after the case, over the run, for 42 s in all.
      testing::Watchdog watchdog(c.what, std::chrono::seconds(2 + 10 + 30));
      // --timeout 2 is the deadline the first case's message names.
      outcome = RunSearch({"--engine", host, "--status-url", engine.Base() + "/992.txt",
                           "--timeout", "2", "--sites", "1", "k"});
    }
    EXPECT_EQ(outcome.exitCode, 3);  // no page could be read
    // Standard error starts with the case's line.
    EXPECT_EQ(outcome.err.rfind(c.said, 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  // Every run above stayed far below the bytes the engines offered.
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  // RUSAGE_CHILDREN gives the largest resident size of any waited-for child, in KiB; 200 MiB is
  // far below what the engines offered.
  EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "KiB";
}

// Runs fernwick-search with standard output and standard error on a
// terminal of its own; gives what the terminal received.
Outcome RunOnTerminal(const std::vector<std::string>& args) {
  int terminal = -1;
  int side = -1;
  // Without a terminal the outcome stays empty, with exit −1.
  if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return {};
  std::vector<std::string> all = {FERNWICK_SEARCH_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into all, which stays unchanged until execv.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // In the child: input from /dev/null and both outputs to the terminal's other side; exit 127
    // if the program cannot be started.
    const int input = ::open("/dev/null", O_RDONLY);
    ::dup2(input, 0);
    ::dup2(side, 1);
    ::dup2(side, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(side);
  Outcome outcome;
  char buffer[4096];
  ssize_t n;
  // The parent has closed its copy of the other side, so reading ends once the child's copies are
  // gone too.
  while ((n = ::read(terminal, buffer, sizeof buffer)) > 0)
    outcome.out.append(buffer, static_cast<std::size_t>(n));
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(CliHostileEngines, ControlCharactersNeverReachTheTerminalOrSplitARow) {
  // Names with escape sequences, a bell and line breaks; addresses with them.
  const auto block = [](const std::string& target, const std::string& title,
                        const std::string& description) {
    // One result item, its target passed through WrappedAddress.
    return "<li class=\"b_algo\"><h2><a href=\"" + tools::WrappedAddress(target) + "\">" + title +
           "</a></h2><div class=\"b_caption\"><p>" + description + "</p></div></li>";
  };
  // The first result's title and description carry escape, bell, carriage return, line feed and
  // tab as character references; the other two put a line break or an escape into the address.
  const std::string page =
      "<html><body><ol id=\"b_results\">" +
      block("http://pan.baidu.com/s/1", "t&#27;]0;pwned&#7;", "c&#13;&#10;d&#9;e&#27;[31mf") +
      block("http://pan.baidu.com/s/2\r\nX: y", "t2", "d2") +
      block("http://pan.baidu.com/s/3\x1b[31m", "t3", "d3") + "</ol></body></html>";
  const testing::RawHttpServer engine =
      HostileEngine([&](const testing::RawHttpServer::Send& send) {
        send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) +
             "\r\nConnection: close\r\n\r\n" + page);
      });
  const std::vector<std::string> base = {"--engine",     engine.Base().substr(7),
                                         "--status-url", engine.Base() + "/992.txt",
                                         "--sites",      "1"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = base;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The description's control characters each show as a space: the carriage return and line feed
  // together as one, then the tab and the escape.
  const std::string name = "c d e [31mf";
  Outcome outcome = RunSearch(with({"k"}));
  // Only the first result gives a row; the addresses with control characters give none.
  EXPECT_EQ(outcome.out, "1\t" + name + "\thttp://pan.baidu.com/s/1\t\t\t\n");
  outcome = RunSearch(with({"--json", "k"}));
  // The name appears once, and the output is one line.
  EXPECT_EQ(outcome.out.find(name), outcome.out.rfind(name)) << outcome.out;
  EXPECT_NE(outcome.out.find("\"name\":\"" + name + "\""), std::string::npos) << outcome.out;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1);
  // The export holds one line a row.
  testing::TempDir dir;
  const std::string copy = dir.Str() + "/fernwick-search";
  std::filesystem::copy_file(FERNWICK_SEARCH_BINARY, copy);
  outcome = RunProgram(copy, with({"--export", "k"}));
  // The export puts name and address on one line, padded with six spaces, with CR LF line ends.
  EXPECT_EQ(dir.Read("k资源列表.txt"),
            name + "      http://pan.baidu.com/s/1\r\n\r\n" + Gbk("筛选后：").bytes() + "\r\n\r\n");
  // On a terminal, a custom domain's escape sequence is shown, not obeyed.
  outcome = RunOnTerminal(with({"--custom", "--custom-sites", "x.com\x1b[0m\x07", "k"}));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.out.find(name), std::string::npos) << outcome.out;
  // The domain's escape and bell appear as the text \x1b and \x07.
  EXPECT_NE(outcome.out.find("x.com\\x1b[0m\\x07 ok 0 rows"), std::string::npos) << outcome.out;
  // No raw escape or bell reaches the terminal.
  EXPECT_EQ(outcome.out.find("\x1b[0m"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find('\x07'), std::string::npos) << outcome.out;
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  Outcome outcome = RunSearch({"--help"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "");
  // Every option is named in the help text.
  for (const char* option :
       {"--sites", "--custom", "--custom-sites", "--engine", "--status-url", "--filter", "--export",
        "--gbk", "--json", "--timeout", "--help", "--version"})
    EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
  outcome = RunSearch({"--version"});
  EXPECT_EQ(outcome.exitCode, 0);
  // The version line opens with the program's name.
  EXPECT_EQ(outcome.out.rfind("fernwick-search ", 0), 0u);
}

TEST_F(CliTest, BadUsageSaysHow) {
  // Each is refused with exit 2 and a usage line: no arguments, site 0, a site that is not a
  // number, an unknown option, two keywords, --gbk with --json, a zero timeout, and --engine
  // without a value.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--sites", "0", "k"},
                                               {"--sites", "1,x", "k"},
                                               {"--unknown", "k"},
                                               {"a", "b"},
                                               {"--gbk", "--json", "k"},
                                               {"--timeout", "0", "k"},
                                               {"--engine"}}) {
    const Outcome outcome = RunSearch(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err.rfind("usage: fernwick-search", 0), 0u) << outcome.err;
  }
}

}  // namespace
}  // namespace fernwick
