// CPU time of one result page through the worker's steps: UTF-8 to GBK, the
// block pattern, cutting every block into its cells, and the search for the
// next-page marker; and that marker search on its own against memmem.
#include <benchmark/benchmark.h>

#include <cstring>

#include "search/cutting.h"
#include "text/codec.h"
#include "text/regex_matcher.h"
#include "tools/result_page.h"

namespace {

const std::string& Page() {
  static const std::string page =
      fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 10, true, 150000});
  return page;
}

const fernwick::Text& NextPageMarker() {
  static const fernwick::Text marker = fernwick::Gbk("<div class=\"sw_next\">下一页</div>");
  return marker;
}

void BM_ResultPage(benchmark::State& state) {
  const std::string& page = Page();
  const fernwick::Text pattern =
      "<li class=\"b_algo\"><h2>(.*?)<cite><strong>pan.baidu.com</strong>";
  fernwick::RegexMatcher matcher;
  std::size_t cells = 0;
  bool next = false;
  for (auto _ : state) {
    const fernwick::Text gbk = fernwick::Utf8ToGbk(page);
    matcher.Search(pattern, gbk);
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
      const fernwick::search::ResultBlock block =
          fernwick::search::CutBlock(matcher.SubmatchText(i, 1), "pan.baidu.com", 1);
      cells += block.name.size() + block.address.size();
    }
    next = fernwick::FindText(gbk, NextPageMarker()) > 0;
    benchmark::DoNotOptimize(next);
  }
  benchmark::DoNotOptimize(cells);
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB page, " +
                 std::to_string(matcher.MatchCount()) + " blocks" +
                 (next ? ", next page" : ", no next page"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ResultPage)->Unit(benchmark::kMicrosecond);

// The page as the worker holds it: GBK, the marker at its end.
const fernwick::Text& GbkPage() {
  static const fernwick::Text gbk = fernwick::Utf8ToGbk(Page());
  return gbk;
}

void MarkerBench(benchmark::State& state, long (*find)(fernwick::TextView, fernwick::TextView)) {
  const fernwick::Text& gbk = GbkPage();
  long at = 0;
  for (auto _ : state) {
    at = find(gbk, NextPageMarker());
    benchmark::DoNotOptimize(at);
  }
  state.SetLabel(std::to_string(gbk.size() / 1024) + " KiB page, marker at byte " +
                 std::to_string(at));
  // The bytes scanned: those before the marker, and the marker.
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>(at > 0 ? at - 1 + NextPageMarker().size() : gbk.size()));
}

void BM_NextMarker_FindText(benchmark::State& state) {
  MarkerBench(state, [](fernwick::TextView text, fernwick::TextView needle) -> long {
    return fernwick::FindText(text, needle);
  });
}
BENCHMARK(BM_NextMarker_FindText)->Unit(benchmark::kMicrosecond);

void BM_NextMarker_FindTextIgnoringCase(benchmark::State& state) {
  MarkerBench(state, [](fernwick::TextView text, fernwick::TextView needle) -> long {
    return fernwick::FindText(text, needle, 1, true);
  });
}
BENCHMARK(BM_NextMarker_FindTextIgnoringCase)->Unit(benchmark::kMicrosecond);

// The peer: a plain byte search that knows nothing of characters.
void BM_NextMarker_Memmem(benchmark::State& state) {
  MarkerBench(state, [](fernwick::TextView text, fernwick::TextView needle) -> long {
    const void* hit = memmem(text.data(), text.size(), needle.data(), needle.size());
    return hit ? static_cast<const char*>(hit) - text.data() + 1 : -1;
  });
}
BENCHMARK(BM_NextMarker_Memmem)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
