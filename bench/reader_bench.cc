// Reading one result page of about 150 KB: the reader of today's layout
// beside the worker's block pattern over a page of the older layout of the
// same size, alone and with the page's conversion to GBK that the worker
// does first (the reader converts only the texts it hands out).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "search/today_reader.h"
#include "text/codec.h"
#include "text/regex_matcher.h"
#include "tools/result_page.h"

namespace {

constexpr std::size_t kPadding = 150000;
const fernwick::tools::PageRequest kRequest{"pan.baidu.com", "电影", 1, 10, true, kPadding};

void BM_TodayReader(benchmark::State& state) {
  const std::string page = fernwick::tools::TodayResultPage(kRequest, 10);
  std::size_t found = 0;
  for (auto _ : state) {
    const fernwick::search::TodayPage read =
        fernwick::search::ReadTodayPage(page, "pan.baidu.com", "cn.bing.com");
    found = read.results.size();
    benchmark::DoNotOptimize(read.nextAddress.data());
  }
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB, " + std::to_string(found) +
                 " results");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TodayReader)->Unit(benchmark::kMicrosecond);

// The worker's reading of the older layout: the page to GBK, the block
// pattern, each block's capture taken out.
void BM_WorkerPatternReading(benchmark::State& state) {
  const std::string page = fernwick::tools::ResultPage(kRequest);
  const fernwick::Text pattern =
      "<li class=\"b_algo\"><h2>(.*?)<cite><strong>pan.baidu.com</strong>";
  fernwick::RegexMatcher matcher;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const fernwick::Text gbk = fernwick::Utf8ToGbk(page);
    matcher.Search(pattern, gbk);
    for (int i = 1; i <= matcher.MatchCount(); ++i) bytes += matcher.SubmatchText(i, 1).size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB, " +
                 std::to_string(matcher.MatchCount()) + " blocks");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_WorkerPatternReading)->Unit(benchmark::kMicrosecond);

// The pattern search alone, on the page already in GBK.
void BM_WorkerPatternSearch(benchmark::State& state) {
  const fernwick::Text gbk = fernwick::Utf8ToGbk(fernwick::tools::ResultPage(kRequest));
  const fernwick::Text pattern =
      "<li class=\"b_algo\"><h2>(.*?)<cite><strong>pan.baidu.com</strong>";
  fernwick::RegexMatcher matcher;
  for (auto _ : state) matcher.Search(pattern, gbk);
  state.SetLabel(std::to_string(gbk.size() / 1024) + " KiB, " +
                 std::to_string(matcher.MatchCount()) + " matches");
}
BENCHMARK(BM_WorkerPatternSearch)->Unit(benchmark::kMicrosecond);

// The reader over each real page kept in the fixtures folder.
void BM_TodayReaderRealPage(benchmark::State& state, const char* file) {
  const std::filesystem::path path = std::filesystem::path(FERNWICK_FIXTURES) / file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string page = bytes.str();
  if (page.empty()) {
    state.SkipWithError(("no fixture " + path.string()).c_str());
    return;
  }
  std::size_t found = 0;
  for (auto _ : state) {
    found = fernwick::search::ReadTodayPage(page, "", "cn.bing.com").results.size();
  }
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB, " + std::to_string(found) +
                 " results");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK_CAPTURE(BM_TodayReaderRealPage, ckredirect, "bing-2026-en-ckredirect.html")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TodayReaderRealPage, cnbing, "bing-2026-zhcn-cnbing-direct.html")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TodayReaderRealPage, btitle, "bing-2019-de-btitle.html")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
