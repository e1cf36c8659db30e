// fernwick-search as a user runs it, against the demo engine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "text/codec.h"
#include "tools/demo_engine.h"

namespace fernwick {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Byte-wise split (the output is UTF-8, not GBK); keeps a trailing empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
  testing::TempDir dir;
  std::string command = Quote(program);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " >" + Quote(dir.Str() + "/out") + " 2>" + Quote(dir.Str() + "/err") + " </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("out"), dir.Read("err")};
}

Outcome RunSearch(const std::vector<std::string>& args) {
  return RunProgram(FERNWICK_SEARCH_BINARY, args);
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine.Start()); }
  std::vector<std::string> With(std::vector<std::string> args) {
    std::vector<std::string> all = {"--engine", engine.Host(), "--status-url",
                                    "http://" + engine.Host() + "/992.txt"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  tools::DemoEngine engine{{.pages = 2, .results = 3}};
};

TEST_F(CliTest, PrintsTheRowsOfEverySite) {
  const Outcome outcome =
      RunSearch(With({"--sites", "3,12", "--custom", "--custom-sites", "A.com;b.com", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  std::vector<std::string> lines = Split(outcome.out, '\n');
  ASSERT_EQ(lines.back(), "");
  lines.pop_back();
  ASSERT_EQ(lines.size(), 4u * 6u);  // 4 tasks, 2 pages of 3 results
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], '\t');
    ASSERT_EQ(cells.size(), 4u) << lines[i];
    EXPECT_EQ(cells[0], std::to_string(i + 1));
  }
  EXPECT_NE(outcome.out.find("\thttp://a.com/s/1?from=share&id=1\t"), std::string::npos);
  EXPECT_NE(outcome.out.find("下载分享：电影 第3号文件，下载。\thttp://kuai.xunlei.com/s/3"),
            std::string::npos);
}

TEST_F(CliTest, GbkOutputIsTheListsBytes) {
  const Outcome outcome = RunSearch(With({"--gbk", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.out.find(Gbk("合集分享：电影")), std::string::npos);
}

TEST_F(CliTest, MessagesGoToStandardError) {
  Outcome outcome = RunSearch(With({""}));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "提示: 请输入关键字！\n");
  EXPECT_EQ(outcome.out, "");

  tools::DemoEngine broken({.status = "0"});
  ASSERT_TRUE(broken.Start());
  outcome = RunSearch(
      {"--engine", broken.Host(), "--status-url", "http://" + broken.Host() + "/992.txt", "电影"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.err, "提示: 搜索系统出现故障，请联系官方QQ群解决!\n");
  EXPECT_EQ(outcome.out, "");
}

TEST_F(CliTest, FilterAndExportBesideTheProgram) {
  // A copy of the program in a folder of its own, where the export goes.
  testing::TempDir home;
  const std::string program = home.Str() + "/fernwick-search";
  std::filesystem::copy_file(FERNWICK_SEARCH_BINARY, program);
  const Outcome outcome = RunProgram(program, With({"--filter", "第1", "--export", "电影"}));
  EXPECT_EQ(outcome.exitCode, 0);
  // Of serials 1, 2, 3, 11, 12, 13, the names holding "第1" are those four.
  std::vector<std::string> lines = Split(outcome.out, '\n');
  lines.pop_back();
  ASSERT_EQ(lines.size(), 4u) << outcome.out;
  EXPECT_EQ(lines[0].rfind("1\t", 0), 0u);
  EXPECT_EQ(lines[3].rfind("4\t", 0), 0u);
  EXPECT_EQ(outcome.err, "提示: 导出成功！\n" + home.Str() + "/电影资源列表.txt\n");
  const std::string exported = home.Read("电影资源列表.txt");
  EXPECT_NE(exported.find(Gbk("筛选后：")), std::string::npos);
}

TEST_F(CliTest, BadUsageSaysHow) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--sites", "0", "k"},
                                               {"--sites", "1,x", "k"},
                                               {"--unknown", "k"},
                                               {"a", "b"},
                                               {"--engine"}}) {
    const Outcome outcome = RunSearch(args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err.rfind("usage: fernwick-search", 0), 0u) << outcome.err;
  }
}

}  // namespace
}  // namespace fernwick
