// CPU time of one result page through the worker's steps: UTF-8 to GBK, the
// block pattern, and cutting every block into its cells.
#include <benchmark/benchmark.h>

#include "search/search.h"
#include "text/codec.h"
#include "text/regex_matcher.h"
#include "tools/result_page.h"

namespace {

void BM_ResultPage(benchmark::State& state) {
  const std::string page =
      fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 10, true, 150000});
  const std::string pattern = "<li class=\"b_algo\"><h2>(.*?)<cite><strong>pan.baidu.com</strong>";
  fernwick::RegexMatcher matcher;
  std::size_t cells = 0;
  for (auto _ : state) {
    const fernwick::Text gbk = fernwick::Utf8ToGbk(page);
    matcher.Search(pattern, gbk);
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
      const fernwick::search::ResultBlock block =
          fernwick::search::CutBlock(matcher.SubmatchText(i, 1), "pan.baidu.com", 1);
      cells += block.name.size() + block.address.size();
    }
  }
  benchmark::DoNotOptimize(cells);
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB page, " +
                 std::to_string(matcher.MatchCount()) + " blocks");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ResultPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
